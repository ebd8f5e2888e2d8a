/*
 * Checks that transfers end in bounded time and keep nothing when the server stalls, trickles,
 * floods, redirects in a loop or fails. A fault is chosen through the address that faultyAddress
 * builds, which is either downloaded directly or set as the catalogue root. Short limits replace
 * the defaults, except where a cancel from another thread has to end the transfer before any limit
 * does. The last test needs no server and checks the rule for redirect targets.
 */
#include "upgrader/catalogue/BoundedRequest.h"
#include "upgrader/catalogue/CatalogueServerFixture.h"
#include "upgrader/catalogue/FirmwareCatalogueClient.h"

#include <juce_cryptography/juce_cryptography.h>

#include <optional>
#include <thread>

using namespace ordo::test;
using Fault = LoopbackHttpServer::Fault;
namespace texts = orlo::catalogueTexts;

namespace
{
// Short bounds, so that each bad server is given up on within a few seconds. The first answer
// gets more: a server that floods the line keeps the toolkit's network code busy before its
// answer is seen, up to a second with the sanitizers.
const orlo::TransferLimits shortLimits { 3000, 1500, 6000 };
// Both parts of the catalogue limits get the short bounds, so neither falls back to a longer
// default.
const orlo::CatalogueLimits shortCatalogueLimits { shortLimits, shortLimits };
// Each case ends within a few times its overall limit, whatever the server does.
constexpr double boundSeconds = 25.0;

double secondsSince (double startMs)
{
    return (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;
}

/** Sets the cancel flag from another thread once the time has passed. */
class CancelLater
{
public:
    // The thread holds the flag by reference and starts at once, so the flag must be declared
    // before this object.
    CancelLater (orlo::TransferCancel& cancel, int afterMs)
        : thread (
              [&cancel, afterMs]
              {
                  juce::Thread::sleep (afterMs);
                  cancel.cancel();
              })
    {
    }
    // Waits for the thread even when the transfer ended early, so the flag is not destroyed while
    // the thread may still set it.
    ~CancelLater() { thread.join(); }

private:
    std::thread thread;
};
} // namespace

class MisbehavingServer : public CatalogueServerTest
{
protected:
    void SetUp() override
    {
        CatalogueServerTest::SetUp();
        // The image is a member with an initialiser, so it is ready before SetUp runs.
        server.serve ("fw/good.bin", image);
        server.serve ("firmware.xml",
                      "<catalogue><fw pid='143' name='Vint 5' version='2' fw='fw/good.bin'/></catalogue>");
    }

    // At 4000 bytes it lies within the accepted 512 to 63487, so a refusal comes from the server's
    // fault and not from the image.
    const juce::MemoryBlock image = makeTestImage (4000);
};

TEST_F (MisbehavingServer, ADownloadEndsWithinItsLimitsAndKeepsNothing)
{
    struct Case
    {
        const char* what;
        Fault fault;
        juce::String path;
    };
    const Case cases[] = {
        { "stall after the headers", Fault::stallAfterHeaders, "fw/good.bin" },
        { "stall in the middle of the body", Fault::stallMidBody, "fw/good.bin" },
        { "a byte now and then, past the overall limit", Fault::trickle, "fw/good.bin" },
        { "a body without end", Fault::endlessBody, "fw/good.bin" },
        { "a Content-Length of 200 MB", Fault::hugeLength, "fw/good.bin" },
        { "redirects in a loop", Fault::redirectLoop, "fw/good.bin" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        // No checksum is passed, so a mismatch cannot be what refuses these downloads.
        const auto download =
            orlo::downloadFirmwareImage (juce::URL (server.faultyAddress (c.fault, c.path)), std::nullopt, shortLimits);

        EXPECT_LT (secondsSince (start), boundSeconds);
        EXPECT_FALSE (download.succeeded());
        // Running into a limit is reported as a failure; the cancelled flag is kept for a cancel
        // by the caller.
        EXPECT_FALSE (download.cancelled);
        EXPECT_EQ (download.result.getErrorMessage(), juce::String (texts::downloadFailed));
        EXPECT_TRUE (download.image.isEmpty()) << "a refused download kept its bytes";
    }
}

TEST_F (MisbehavingServer, ABodyPastTheLargestImageIsNotReadOn)
{
    // Refused by its announced length, or after the first byte past the largest image: the
    // reply holds nothing, and the time taken is far from what 200 MB or 1 GB would need.
    for (const auto fault : { Fault::hugeLength, Fault::endlessBody })
    {
        SCOPED_TRACE (fault == Fault::hugeLength ? "200 MB announced" : "without end");
        // Calls the layer below the download, because downloadFirmwareImage reports just one text
        // for these failures. Here the outcome tells a body that is too large from one that ran
        // out of time.
        const auto reply = orlo::boundedGet (juce::URL (server.faultyAddress (fault, "fw/good.bin")), shortLimits,
                                             orlo::bootloader::largestImageSize, true);
        EXPECT_EQ (reply.outcome, orlo::BoundedReply::Outcome::tooLarge);
        EXPECT_TRUE (reply.body.isEmpty());
    }
}

TEST_F (MisbehavingServer, ARedirectOnTheSameSchemeIsFollowed)
{
    // The checksum of the served image is passed along, so the redirected bytes go through the
    // same check as a direct download.
    const auto download =
        orlo::downloadFirmwareImage (juce::URL (server.faultyAddress (Fault::redirectTo, "/fw/good.bin")),
                                     juce::SHA256 (image).toHexString(), shortLimits);

    EXPECT_TRUE (download.succeeded()) << download.result.getErrorMessage();
    EXPECT_TRUE (download.image == image);
    // The target starts with "/" and is appended after "redirect-to/", hence the double slash in
    // the first request. The second request shows that the client itself went on to the new
    // address.
    EXPECT_EQ (server.requests(), juce::StringArray ({ "GET /redirect-to//fw/good.bin", "GET /fw/good.bin" }));
}

TEST_F (MisbehavingServer, ACatalogueFetchEndsWithinItsLimitsWithTheFetchsTexts)
{
    struct Case
    {
        const char* what;
        Fault fault;
        const char* expectedError;
    };
    // The text tells which step failed: a fault that already spoils the probe gives
    // serverUnavailable, one that shows only while the document is read gives connectionError.
    const Case cases[] = {
        { "probe answered with headers only", Fault::stallAfterHeaders, texts::serverUnavailable },
        { "document stalls after 20 bytes", Fault::stallMidBody, texts::connectionError },
        { "document trickles on", Fault::trickle, texts::connectionError },
        { "document without end", Fault::endlessBody, texts::connectionError },
        { "document of 200 MB", Fault::hugeLength, texts::connectionError },
        { "redirects in a loop", Fault::redirectLoop, texts::serverUnavailable },
        // The probe is answered, the read of the document is not: its status counts too.
        { "document refused on the second request", Fault::secondFails, texts::connectionError },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The faulty address with an empty path becomes the root, so both the probe and the read
        // meet the fault. It covers the fixture's own value, which returns at the end of each
        // pass.
        const ScopedEnvironmentVariable root (orlo::firmwareServerVariable, server.faultyAddress (c.fault, {}));
        juce::ValueTree firmwares ("firmwares");
        const auto start = juce::Time::getMillisecondCounterHiRes();

        const auto result = orlo::fetchFirmwareList (143, firmwares, shortCatalogueLimits);

        EXPECT_LT (secondsSince (start), boundSeconds);
        EXPECT_EQ (result.getErrorMessage(), juce::String (c.expectedError));
        EXPECT_EQ (firmwares.getNumChildren(), 0);
    }
}

TEST_F (MisbehavingServer, AFetchOrDownloadCancelledFromAnotherThreadEndsAtOnce)
{
    // The server's stall outlasts the default limits by far; only the cancel can end these.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    {
        const ScopedEnvironmentVariable root (orlo::firmwareServerVariable,
                                              server.faultyAddress (Fault::stallMidBody, {}));
        orlo::TransferCancel cancel;
        // Declared after the flag and so destroyed first, which joins the thread while the flag
        // still exists.
        const CancelLater later (cancel, 300);
        juce::ValueTree firmwares ("firmwares");
        // A cancelled fetch is told by its text, whereas the download below has a flag of its own
        // for it.
        EXPECT_EQ (orlo::fetchFirmwareList (143, firmwares, {}, &cancel).getErrorMessage(),
                   juce::String (texts::cancelled));
    }
    {
        orlo::TransferCancel cancel;
        const CancelLater later (cancel, 300);
        const auto download =
            orlo::downloadFirmwareImage (juce::URL (server.faultyAddress (Fault::stallAfterHeaders, "fw/good.bin")),
                                         std::nullopt, orlo::CatalogueLimits().image, &cancel);
        EXPECT_TRUE (download.cancelled);
        EXPECT_FALSE (download.succeeded());
        EXPECT_TRUE (download.image.isEmpty());
    }
    // Two cancels at 300 ms each need about 0.6 s in all. The bound of 10 s leaves room for a slow
    // machine and still lies below a single default limit.
    EXPECT_LT (secondsSince (start), 10.0) << "a default limit (15 s) ended these, not the cancel";

    // A cancel set before the request starts it not at all.
    orlo::TransferCancel cancelled;
    cancelled.cancel();
    const auto requestsBefore = server.requests().size();
    EXPECT_TRUE (orlo::downloadFirmwareImage (juce::URL (server.rootAddress() + "fw/good.bin"), std::nullopt,
                                              shortLimits, &cancelled)
                     .cancelled);
    // The result alone could also come from a transfer that was started and then dropped; the
    // unchanged count rules that out.
    EXPECT_EQ (server.requests().size(), requestsBefore);
}

TEST (RedirectTarget, FollowsOnlyHttpAndNeverFromHttpsToPlainText)
{
    struct Case
    {
        const char* from;
        const char* location;
        const char* expected; // nullptr: not followed
    };
    const Case cases[] = {
        { "https://a.example/fw/x.bin", "https://b.example/y.bin", "https://b.example/y.bin" },
        { "https://a.example/fw/x.bin", "http://a.example/fw/x.bin", nullptr },
        { "https://a.example/fw/x.bin", "HTTP://a.example/fw/x.bin", nullptr },
        { "https://a.example/fw/x.bin", "//b.example/y.bin", "https://b.example/y.bin" },
        { "https://a.example:8443/fw/x.bin", "/other/y.bin", "https://a.example:8443/other/y.bin" },
        { "https://a.example/fw/x.bin?v=1", "y.bin", "https://a.example/fw/y.bin" },
        { "http://a.example/fw/x.bin", "https://a.example/fw/x.bin", "https://a.example/fw/x.bin" },
        { "http://a.example/fw/x.bin", "http://b.example/x.bin", "http://b.example/x.bin" },
        { "https://a.example/fw/x.bin", "ftp://a.example/x.bin", nullptr },
        { "http://a.example/fw/x.bin", "file:///etc/passwd", nullptr },
        { "https://a.example/fw/x.bin", "  ", nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " -> " + c.location);
        const auto target = orlo::redirectTarget (juce::URL (c.from), c.location);
        // Ends the whole test at the first wrong decision, so the cases after it are not run.
        ASSERT_EQ (target.has_value(), c.expected != nullptr);
        if (target)
        {
            // Passing true includes the query parameters, so a "?v=1" wrongly carried over would
            // show up here.
            EXPECT_EQ (target->toString (true), juce::String (c.expected));
        }
    }
}
