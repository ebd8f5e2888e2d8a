#include "upgrader/catalogue/CatalogueServerFixture.h"
#include "upgrader/catalogue/FirmwareCatalogueClient.h"

#include <juce_cryptography/juce_cryptography.h>

using namespace ordo::test;

// The client reaches the real server over HTTPS, so one case runs the whole fetch and download
// against a loopback HTTPS server whose certificate authority exists only for this test. The
// system's trust store is never touched: the test runs itself again in a private mount namespace
// where the authority's certificate is bound over the system bundle (the TLS library reads no
// environment variable for it).

namespace
{
const char* const innerRunVariable = "ORDO_TEST_TRUSTED_CATALOGUE_ROOT";
// An address on the trusted server that redirects to the image on a plain-text server.
const char* const toPlainTextVariable = "ORDO_TEST_REDIRECT_TO_PLAIN_TEXT";
const char* const systemBundle = "/etc/ssl/certs/ca-certificates.crt";

bool runQuietly (const juce::StringArray& command, juce::String* output = nullptr, int timeoutMs = 60000)
{
    juce::ChildProcess process;
    if (! process.start (command))
        return false;
    auto text = process.readAllProcessOutput();
    if (output != nullptr)
        *output = text;
    return process.waitForProcessToFinish (timeoutMs) && process.getExitCode() == 0;
}

/** A throw-away authority and a server certificate for 127.0.0.1 signed by it. */
struct TestCertificates
{
    explicit TestCertificates (const juce::File& folderToUse)
        : folder (folderToUse)
    {
        folder.createDirectory();
        folder.getChildFile ("server.ext")
            .replaceWithText ("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                              "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n");
        const auto script = "set -e; cd \"$1\"; "
                            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                            "  -subj '/CN=Ordo Test Authority' -addext 'basicConstraints=critical,CA:TRUE' "
                            "  -addext 'keyUsage=critical,keyCertSign,cRLSign' -keyout ca.key -out ca.crt; "
                            "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj '/CN=127.0.0.1' "
                            "  -keyout server.key -out server.csr; "
                            "openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 "
                            "  -extfile server.ext -out server.crt";
        made = runQuietly ({ "sh", "-c", script, "sh", folder.getFullPathName() }, &log);
    }

    juce::File authority() const { return folder.getChildFile ("ca.crt"); }
    LoopbackHttpServer::Tls serverFiles() const
    {
        return { folder.getChildFile ("server.crt"), folder.getChildFile ("server.key") };
    }

    juce::File folder;
    bool made = false;
    juce::String log;
};

/** Fetches and downloads as the wizard does; every expectation of the trusted case. */
void expectTrustedFetchAndDownload()
{
    juce::ValueTree firmwares ("firmwares");
    const auto fetched = orlo::fetchFirmwareList (143, firmwares);
    ASSERT_TRUE (fetched.wasOk()) << fetched.getErrorMessage();
    ASSERT_EQ (firmwares.getNumChildren(), 1);

    auto download = orlo::downloadFirmwareImage (firmwares.getChild (0));
    ASSERT_TRUE (download.succeeded());
    EXPECT_TRUE (download.image == makeTestImage (4096, 5));

    // Whoever can answer in plain text on the way must not be able to hand over an image.
    const auto toPlainText = juce::SystemStats::getEnvironmentVariable (toPlainTextVariable, {});
    ASSERT_TRUE (toPlainText.isNotEmpty());
    EXPECT_FALSE (orlo::downloadFirmwareImage (juce::URL (toPlainText)).succeeded());
}
} // namespace

TEST (SecureCatalogue, VerifiesTheServerCertificate)
{
    if (const auto root = juce::SystemStats::getEnvironmentVariable (innerRunVariable, {}); root.isNotEmpty())
    {
        // The run inside the private namespace, started below.
        ScopedEnvironmentVariable server (orlo::firmwareServerVariable, root);
        expectTrustedFetchAndDownload();
        return;
    }

    if (! runQuietly ({ "openssl", "version" }))
        GTEST_SKIP() << "openssl is not installed; it makes this test's certificates";

    juce::TemporaryFile scratch ("secure-catalogue");
    TestCertificates certificates (scratch.getFile().getChildFile ("pki"));
    ASSERT_TRUE (certificates.made) << certificates.log;

    LoopbackHttpServer server (certificates.serverFiles());
    ASSERT_TRUE (server.isRunning()) << server.problem();
    const auto image = makeTestImage (4096, 5);
    server.serve ("fw/vint5.bin", image);
    server.serve ("firmware.xml",
                  "<list><fw pid=\"143\" name=\"Vint 5\" version=\"3.0\" fw=\"fw/vint5.bin\" sha256=\"" +
                      juce::SHA256 (image).toHexString() + "\"/></list>");

    {
        // Not trusted here: neither the catalogue nor the image may be taken from this server.
        ScopedEnvironmentVariable root (orlo::firmwareServerVariable, server.rootAddress());
        juce::ValueTree firmwares ("firmwares");
        EXPECT_EQ (orlo::fetchFirmwareList (143, firmwares).getErrorMessage(),
                   juce::String (orlo::catalogueTexts::serverUnavailable));
        EXPECT_FALSE (orlo::downloadFirmwareImage (juce::URL (server.rootAddress() + "fw/vint5.bin")).succeeded());
    }

    if (! juce::File (systemBundle).existsAsFile() || ! runQuietly ({ "unshare", "-m", "true" }))
        GTEST_SKIP() << "no private mount namespace here (unshare -m is not permitted), so the test authority "
                        "cannot be trusted without touching the system's trust store";

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto filter = juce::String ("--gtest_filter=") + test->test_suite_name() + "." + test->name();

    LoopbackHttpServer plainText;
    ASSERT_TRUE (plainText.isRunning()) << plainText.problem();
    plainText.serve ("fw/vint5.bin", image);
    const auto toPlainText =
        server.faultyAddress (LoopbackHttpServer::Fault::redirectTo, plainText.rootAddress() + "fw/vint5.bin");

    ScopedEnvironmentVariable inner (innerRunVariable, server.rootAddress());
    ScopedEnvironmentVariable redirect (toPlainTextVariable, toPlainText);
    juce::String output;
    const bool passed =
        runQuietly ({ "unshare", "-m", "sh", "-c", "mount --bind \"$1\" \"$2\" && shift 2 && exec \"$@\"", "sh",
                      certificates.authority().getFullPathName(), systemBundle, self.getFullPathName(), filter },
                    &output, 120000);
    EXPECT_TRUE (passed) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
    juce::StringArray expected ({ "GET /firmware.xml", "GET /firmware.xml", "GET /fw/vint5.bin" });
    expected.add ("GET /" + toPlainText.fromFirstOccurrenceOf (server.rootAddress(), false, false));
    EXPECT_EQ (server.requests(), expected);
    EXPECT_TRUE (plainText.requests().isEmpty()) << "a redirect from https to http was followed";
}
