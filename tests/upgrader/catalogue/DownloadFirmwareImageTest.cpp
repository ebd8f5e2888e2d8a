/*
 * Checks that a firmware download yields the served bytes when size and checksum are accepted, and
 * otherwise an error text and no bytes. SetUp publishes images with sizes around the limits, and
 * the tests rebuild the same bytes with makeTestImage to compare. Two tests ask for an address
 * under "hold/", whose body waits until something is served as "release", to look at threading and
 * processor use. The last test counts requests to show that an entry without a file name causes no
 * traffic.
 */
#include "support/MessageLoop.h"
#include "upgrader/catalogue/CatalogueServerFixture.h"
#include "upgrader/catalogue/FirmwareCatalogueClient.h"

#include <atomic>
#include <juce_cryptography/juce_cryptography.h>
#include <juce_events/juce_events.h>

#include <optional>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

using namespace ordo::test;

namespace
{
juce::String sha256Of (const juce::MemoryBlock& bytes)
{
    return juce::SHA256 (bytes).toHexString();
}

struct Served
{
    const char* path;
    int size;
};

// Sizes around the transfer's limits: it takes 512 up to 63487 bytes.
const Served servedImages[] = { { "fw/good.bin", 1000 },     { "fw/smallest.bin", 512 },   { "fw/largest.bin", 63487 },
                                { "fw/one-short.bin", 511 }, { "fw/one-over.bin", 63488 }, { "fw/empty.bin", 0 },
                                { "fw/huge.bin", 400000 } };

/** Processor time the calling thread has used so far, in seconds. */
double threadCpuSeconds()
{
#ifdef _WIN32
    FILETIME created {}, ended {}, kernel {}, user {};
    ::GetThreadTimes (::GetCurrentThread(), &created, &ended, &kernel, &user);
    // A FILETIME holds its count in two 32-bit halves, joined here before adding. A high half of 1
    // with a low half of 0 is 4294967296 ticks, about 429.5 s.
    const auto ticks = [] (const FILETIME& t) { return ((juce::uint64) t.dwHighDateTime << 32) | t.dwLowDateTime; };
    return (double) (ticks (kernel) + ticks (user)) / 1.0e7; // in units of 100 ns
#else
    // RUSAGE_THREAD limits the figures to the calling thread, so the server's and the releaser's
    // work does not count.
    rusage usage {};
    ::getrusage (RUSAGE_THREAD, &usage);
    // User and system time are added, each as whole seconds plus microseconds: 250000 us of user
    // time and 50000 us of system time give 0.3 s.
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec +
           ((double) usage.ru_utime.tv_usec + (double) usage.ru_stime.tv_usec) / 1.0e6;
#endif
}

// Rebuilds the image from its size instead of storing it, so it relies on makeTestImage giving
// equal bytes for equal sizes. A path outside the table gives an empty block.
juce::MemoryBlock imageAt (const juce::String& path)
{
    for (const auto& s : servedImages)
        if (path == s.path)
            return makeTestImage (s.size);
    return {};
}
} // namespace

class DownloadFirmwareImage : public CatalogueServerTest
{
protected:
    void SetUp() override
    {
        // The base goes first because it is what checks that the server runs and points the client
        // at it.
        CatalogueServerTest::SetUp();
        for (const auto& s : servedImages)
            server.serve (s.path, makeTestImage (s.size));
    }
};

TEST_F (DownloadFirmwareImage, OnlyAnImageThatPassesEveryCheckCounts)
{
    const auto good = makeTestImage (1000);
    // Has the same size as the good image, so only its checksum can tell the two apart.
    const auto other = makeTestImage (1000, 2);

    struct Case
    {
        const char* what;
        const char* fw;
        // No value leaves the property off and the download goes unchecked. An empty string is a
        // value: the property is set, and the case expects a mismatch.
        std::optional<juce::String> sha256; // the entry's attribute, when it has one
        const char* expectedError;          // nullptr: success
    };
    const auto* failed = orlo::catalogueTexts::downloadFailed;
    const auto* mismatch = orlo::catalogueTexts::checksumMismatch;

    const Case cases[] = {
        { "plain entry", "fw/good.bin", std::nullopt, nullptr },
        { "matching checksum", "fw/good.bin", sha256Of (good), nullptr },
        { "checksum in capitals with blanks", "fw/good.bin", " " + sha256Of (good).toUpperCase() + "\n", nullptr },
        { "checksum of another image", "fw/good.bin", sha256Of (other), mismatch },
        { "blank checksum", "fw/good.bin", juce::String(), mismatch },
        { "smallest accepted size", "fw/smallest.bin", std::nullopt, nullptr },
        { "largest accepted size", "fw/largest.bin", std::nullopt, nullptr },
        { "one byte too short", "fw/one-short.bin", std::nullopt, failed },
        { "one byte too long", "fw/one-over.bin", std::nullopt, failed },
        { "empty file", "fw/empty.bin", std::nullopt, failed },
        { "far too large", "fw/huge.bin", std::nullopt, failed },
        // The server sends its error page with the 404; that page must not become an image.
        { "missing on the server", "fw/missing.bin", std::nullopt, failed },
        { "root address itself", nullptr, std::nullopt, failed },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::ValueTree entry ("firmware");
        if (c.fw != nullptr)
            entry.setProperty ("fw", c.fw, nullptr);
        // This tests whether the optional holds a value, not whether the string has text, so the
        // blank checksum does reach the entry.
        if (c.sha256)
            entry.setProperty ("sha256", *c.sha256, nullptr);

        const auto download = orlo::downloadFirmwareImage (entry);

        EXPECT_EQ (download.succeeded(), c.expectedError == nullptr);
        EXPECT_FALSE (download.cancelled);
        if (c.expectedError == nullptr)
        {
            // Compares the whole block, so a download with the right length but other bytes fails
            // too.
            EXPECT_TRUE (download.image == imageAt (c.fw));
        }
        else
        {
            EXPECT_EQ (download.result.getErrorMessage(), juce::String (c.expectedError));
            EXPECT_TRUE (download.image.isEmpty()) << "a refused download left bytes that could be loaded";
        }
    }
}

TEST_F (DownloadFirmwareImage, RunsOffTheMessageThreadWhileThatThreadGoesOn)
{
    // The server holds the body back until a message posted before the download has been
    // delivered: the download can only end if the message thread went on meanwhile.
    bool delivered = false;
    // The callback runs inside runMessageLoop below, on the same thread as the test body, so a
    // plain bool is enough for the flag. Serving "release" is what lets the held download end.
    juce::MessageManager::callAsync (
        [this, &delivered]
        {
            delivered = true;
            server.serve ("release", juce::String ("go"));
        });

    // Shared between the two threads while both run, hence atomic. The download object is not: the
    // step writes it before setting this flag, and the test reads it only after the join.
    std::atomic<bool> finished { false };
    orlo::FirmwareDownload download;
    std::thread step (
        [&]
        {
            download = orlo::downloadFirmwareImage (juce::URL (server.rootAddress() + "hold/fw/good.bin"));
            finished = true;
        });
    // Stops early once the download is done, and after 1000 turns at the latest. Without these
    // turns the posted message would not be delivered and the body would stay held back.
    for (int i = 0; i < 1000 && ! finished; ++i)
        ordo::test::runMessageLoop (10);
    // Must come before the download is read and before the locals captured by reference go out of
    // scope.
    step.join();

    EXPECT_TRUE (delivered);
    EXPECT_TRUE (download.succeeded());
}

TEST_F (DownloadFirmwareImage, WaitsWithoutSpinning)
{
    // The server holds the body back for a second.
    std::thread releaser (
        [this]
        {
            juce::Thread::sleep (1000);
            server.serve ("release", juce::String ("go"));
        });
    // The releaser is already running when the clock starts, so the measured wait can be slightly
    // under its 1000 ms. The lower bound below is therefore 0.9 s and not 1 s.
    const auto wallStart = juce::Time::getMillisecondCounterHiRes();
    const auto cpuStart = threadCpuSeconds();

    // Runs on this thread on purpose, since threadCpuSeconds measures only its caller.
    auto download = orlo::downloadFirmwareImage (juce::URL (server.rootAddress() + "hold/fw/good.bin"));

    const auto cpuSeconds = threadCpuSeconds() - cpuStart;
    const auto wallSeconds = (juce::Time::getMillisecondCounterHiRes() - wallStart) / 1000.0;
    releaser.join();

    EXPECT_TRUE (download.succeeded());
    EXPECT_GE (wallSeconds, 0.9);
    // The bound scales with the wait: 1.0 s of waiting allows 0.2 s of processor time, while a
    // loop that polls without sleeping would use close to the full second.
    EXPECT_LT (cpuSeconds, 0.2 * wallSeconds)
        << "the waiting thread was busy for " << cpuSeconds << " s of " << wallSeconds << " s";
}

TEST (DownloadFirmwareImageWithoutServer, NoConnectionFails)
{
    // Covers a transfer that gets no reply at all, unlike the 404 case above, and expects the same
    // error text.
    auto download = orlo::downloadFirmwareImage (juce::URL ("http://127.0.0.1:1/fw/x.bin"));
    EXPECT_FALSE (download.succeeded());
    EXPECT_EQ (download.result.getErrorMessage(), juce::String (orlo::catalogueTexts::downloadFailed));
    EXPECT_TRUE (download.image.isEmpty());
}

TEST_F (DownloadFirmwareImage, AnEntryThatNamesNoFileNeverTakesTheRootPage)
{
    // A welcome page at the root, of a size the transfer would accept as an image.
    const auto page = "<!DOCTYPE html><html><body><h1>Welcome</h1><p>" + juce::String::repeatedString ("x", 3000) +
                      "</p></body></html>";
    // The page is 46 + 3000 + 18 = 3064 bytes, well inside the accepted 512 to 63487. Asking for
    // the bare root returns it, as the assertion below proves.
    server.serve ("index.html", page);
    ASSERT_TRUE (orlo::downloadFirmwareImage (juce::URL (server.rootAddress())).succeeded())
        << "the page must pass every check an image address gets, or this test shows nothing";

    struct Case
    {
        const char* what;
        const char* fw; // nullptr: no attribute
    };
    const Case cases[] = { { "no fw attribute", nullptr }, { "empty fw", "" }, { "blank fw", " \t" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::ValueTree entry ("firmware");
        // Gives the entry a product but no file, so that the file name is the one thing lacking.
        entry.setProperty ("pid", 143, nullptr);
        if (c.fw != nullptr)
            entry.setProperty ("fw", c.fw, nullptr);

        // The root page was already requested above, so the count is compared with its value
        // before the call and not with zero.
        const auto requestsBefore = server.requests().size();
        auto download = orlo::downloadFirmwareImage (entry);

        EXPECT_FALSE (download.succeeded());
        EXPECT_EQ (download.result.getErrorMessage(), juce::String (orlo::catalogueTexts::downloadFailed));
        EXPECT_TRUE (download.image.isEmpty());
        EXPECT_EQ (server.requests().size(), requestsBefore) << "nothing is asked of the server";
    }
}
