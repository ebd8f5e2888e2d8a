/*
 * Runs the catalogue and download commands against a loopback server and checks the exit status,
 * both output streams and the file written. The fixture serves a catalogue with two images and
 * sets outFile to a path where nothing exists yet, so its presence shows whether a download wrote
 * anything. Status 1 stands for a request that failed, status 2 for arguments that could not be
 * read. The signal test also needs a second thread, because the command blocks the first one.
 */
#include "cli/CommandLineTool.h"
#include "cli/ToolContext.h"
#include "upgrader/catalogue/CatalogueServerFixture.h"
#include "upgrader/catalogue/FirmwareCatalogueClient.h"

#include <juce_cryptography/juce_cryptography.h>

#include <thread>

#ifndef _WIN32
#include <csignal>
#include <unistd.h>
#endif

using namespace ordo::test;

namespace
{
using Run = ToolOutput;
} // namespace

// Product 141 has three entries, but only the images of the first and the last are served. The
// failure table relies on the gap: entry 1 is listed and cannot be fetched.
class CatalogueCommands : public CatalogueServerTest
{
protected:
    void SetUp() override
    {
        CatalogueServerTest::SetUp();
        serveCatalogue ("mixed-products.xml");
        // DownloadWritesTheChosenEntry builds the images again with the same arguments to compare
        // them, so both places must change together.
        server.serve ("fw/vint3-2.1.bin", makeTestImage (2000, 1));
        server.serve ("fw/vint3-3.0b.bin", makeTestImage (3000, 2));
        outFile = outFolder.getFile().getChildFile ("image.bin");
        // TemporaryFile only picks a name, so the folder has to be made.
        outFolder.getFile().createDirectory();
    }

    // TemporaryFile's own clean-up cannot remove a folder that still holds files, so the contents
    // are deleted here first.
    void TearDown() override { outFolder.getFile().deleteRecursively(); }

    juce::TemporaryFile outFolder;
    juce::File outFile;
};

TEST_F (CatalogueCommands, CatalogueListsEntriesInDocumentOrder)
{
    const auto root = server.rootAddress();
    const auto run = runToolAlone ({ "catalogue", "141" });
    EXPECT_EQ (run.status, 0) << run.err;
    // Each line is name, tab, version, tab, address. The versions come as 2.1, 1.9, 3.0b, which no
    // sorting by version would give.
    EXPECT_EQ (juce::String (run.out), "Vint 3 current\t2.1\t" + root +
                                           "fw/vint3-2.1.bin\n"
                                           "Vint 3 older\t1.9\t" +
                                           root +
                                           "fw/vint3-1.9.bin\n"
                                           "Vint 3 beta\t3.0b\t" +
                                           root + "fw/vint3-3.0b.bin\n");
}

TEST_F (CatalogueCommands, FailuresAndUsageErrors)
{
    struct Case
    {
        juce::StringArray args;
        int status;
        const char* errorContains;
    };
    const auto out = outFile.getFullPathName();
    // Entries count from 0, so with three of them 3 is the first number too high. -1 is a whole
    // number without an entry and gives status 1, while "first" is no number and gives status 2.
    const Case cases[] = {
        { { "catalogue", "144" }, 1, orlo::catalogueTexts::noMatches },
        { { "catalogue", "2000" }, 1, orlo::catalogueTexts::unknownProduct },
        { { "catalogue", "vint" }, 2, "whole number" },
        { { "download", "141", "--entry", "3", "--out", out }, 1, "no entry 3" },
        { { "download", "141", "--entry", "-1", "--out", out }, 1, "no entry -1" },
        { { "download", "141", "--entry", "first", "--out", out }, 2, "whole number" },
        // The older image is listed but not on the server.
        { { "download", "141", "--entry", "1", "--out", out }, 1, orlo::catalogueTexts::downloadFailed },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto run = runToolAlone (c.args);
        EXPECT_EQ (run.status, c.status);
        EXPECT_TRUE (juce::String (run.err).contains (c.errorContains)) << run.err;
        EXPECT_TRUE (run.out.empty()) << run.out;
        // A failed download must not leave a file behind, not even an empty one.
        EXPECT_FALSE (outFile.exists());
    }
}

TEST_F (CatalogueCommands, DownloadWritesTheChosenEntry)
{
    struct Case
    {
        juce::StringArray extra;
        juce::MemoryBlock expected;
    };
    // Without --entry the first entry is taken; --entry 2 picks the third, version 3.0b.
    const Case cases[] = {
        { {}, makeTestImage (2000, 1) },
        { { "--entry", "2" }, makeTestImage (3000, 2) },
    };
    for (const auto& c : cases)
    {
        juce::StringArray args { "download", "141", "--out", outFile.getFullPathName() };
        args.addArray (c.extra);
        SCOPED_TRACE (args.joinIntoString (" "));
        const auto run = runToolAlone (args);
        ASSERT_EQ (run.status, 0) << run.err;
        juce::MemoryBlock written;
        ASSERT_TRUE (outFile.loadFileAsData (written));
        EXPECT_TRUE (written == c.expected);
        // Removed so that the next row cannot pass on the file of this one.
        outFile.deleteFile();
    }
}

TEST (CatalogueCommandsWithoutServer, RejectedRootIsNamed)
{
    // The root lacks its closing slash. The message must name that, not a failed connection, so
    // the address has to be checked before it is used.
    ScopedEnvironmentVariable root (orlo::firmwareServerVariable, "http://127.0.0.1:1");
    const auto run = runToolAlone ({ "catalogue", "141" });
    EXPECT_EQ (run.status, 1);
    EXPECT_TRUE (juce::String (run.err).contains ("must end in \"/\"")) << run.err;
}

TEST_F (CatalogueCommands, DownloadRefusesAnEntryThatNamesNoFile)
{
    // What a new user's server may look like: a welcome page at the root, an entry without "fw".
    server.serve ("index.html", "<html><body>" + juce::String::repeatedString ("Welcome! ", 340) + "</body></html>");
    // Resolved against the root, an entry without a file gives the root itself, where the welcome
    // page would answer as if it were the image.
    server.serve ("firmware.xml",
                  juce::String ("<catalogue><firmware pid='141' name='Vint 3' version='2.2'/></catalogue>"));

    const auto run = runToolAlone ({ "download", "141", "--out", outFile.getFullPathName() });

    EXPECT_EQ (run.status, 1);
    EXPECT_TRUE (juce::String (run.err).contains (orlo::catalogueTexts::downloadFailed)) << run.err;
    EXPECT_FALSE (outFile.exists()) << "the root page was saved as the image";
    // The page must not even be asked for, whatever would be done with the answer.
    EXPECT_FALSE (server.requests().contains ("GET /"));
}

TEST_F (CatalogueCommands, AnEndSignalCancelsAWaitForTheServer)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no such signals; Ctrl+C goes through a console, which a test run under ctest lacks";
#else
    // The document stalls after its first bytes for longer than the default limits allow.
    const ScopedEnvironmentVariable stalled (orlo::firmwareServerVariable,
                                             server.faultyAddress (LoopbackHttpServer::Fault::stallMidBody, {}));
    for (const int signal : { SIGINT, SIGTERM })
    {
        SCOPED_TRACE (signal);
        // The server's list of requests keeps growing over both rounds, so each round counts from
        // its own start.
        const auto before = server.requests().size();
        std::thread sender (
            [this, before, signal]
            {
                // Only once the tool waits for the document: then its handler is in place.
                for (int i = 0; i < 1000 && server.requests().size() < before + 2; ++i)
                    juce::Thread::sleep (10);
                // Without the tool's handler the signal would end the whole test process. If the
                // requests do not come within about ten seconds, none is sent and the checks below
                // fail instead.
                if (server.requests().size() < before + 2)
                    return;
                // The server sees a request a little before the tool settles into waiting for the
                // answer.
                juce::Thread::sleep (200);
                ::kill (::getpid(), signal);
            });
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto run = runToolAlone ({ "catalogue", "141" });
        // A std::thread that is still joinable when destroyed terminates the program, so it is
        // joined before the checks.
        sender.join();

        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 10000.0);
        EXPECT_EQ (run.status, 1);
        // This text tells an end by the signal from a request that merely ran out of time.
        EXPECT_TRUE (juce::String (run.err).contains (orlo::catalogueTexts::cancelled)) << run.err;
        EXPECT_TRUE (run.out.empty()) << run.out;
    }
#endif
}
