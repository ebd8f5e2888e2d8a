/*
 * Checks what fetchFirmwareList returns, what it leaves in the caller's tree and how many requests
 * it makes. A fetch first probes the server and then reads the document, so the tables expect no
 * request for a refused product code, one when the probe fails and two otherwise. Each test serves
 * a document as firmware.xml, passes in a tree and compares the entries left for the product. The
 * last test has no server and uses root addresses that cannot work.
 */
#include "text/OutsideXml.h"
#include "upgrader/catalogue/CatalogueServerFixture.h"
#include "upgrader/catalogue/FirmwareCatalogueClient.h"

#include <string>
#include <vector>

using namespace ordo::test;
namespace texts = orlo::catalogueTexts;

namespace
{
struct FetchCase
{
    const char* what;
    const char* servedDocument; // served as "firmware.xml"; nullptr: the server answers 404
    int productCode;
    const char* expectedError; // nullptr: success
    std::vector<std::string> expectedNames;
    // The caller's tree starts as "firmwares" and takes the document's root type, "catalogue",
    // once a document has been parsed. That holds even when no entry matches, so the type shows
    // how far the fetch got.
    const char* expectedListType;
    int expectedRequests; // every request is a GET of /firmware.xml
};

// Keeps the order of the children. An entry without a name adds an empty string, so the number of
// names still equals the number of entries.
std::vector<std::string> entryNames (const juce::ValueTree& list)
{
    std::vector<std::string> names;
    for (const auto& entry : list)
        names.push_back (entry.getProperty ("name").toString().toStdString());
    return names;
}
} // namespace

class FetchFirmwareList : public CatalogueServerTest
{
};

TEST_F (FetchFirmwareList, OutcomesAndListState)
{
    const FetchCase cases[] = {
        { "unknown product: no traffic", "mixed-products.xml", 2000, texts::unknownProduct, {}, "firmwares", 0 },
        { "negative code: no traffic", "mixed-products.xml", -1, texts::unknownProduct, {}, "firmwares", 0 },
        { "probe answered 404", nullptr, 141, texts::serverUnavailable, {}, "firmwares", 1 },
        { "document is not XML", "not-xml.txt", 141, texts::connectionError, {}, "firmwares", 2 },
        { "document cut short", "truncated.xml", 141, texts::connectionError, {}, "firmwares", 2 },
        // Once made the toolkit's XML reader read past its buffer.
        { "entity running past the end", "entity-past-end.xml", 142, texts::connectionError, {}, "firmwares", 2 },
        // " 141" and "141abc" read as 141; document order stands whatever the versions say.
        { "pid filter keeps order",
          "mixed-products.xml",
          141,
          nullptr,
          { "Vint 3 current", "Vint 3 older", "Vint 3 beta" },
          "catalogue",
          2 },
        // A missing or wordy pid reads as 0.
        { "pid without digits is 0",
          "mixed-products.xml",
          0,
          nullptr,
          { "No product", "Garbage pid" },
          "catalogue",
          2 },
        { "code outside the table uses firmware.xml",
          "mixed-products.xml",
          77,
          nullptr,
          { "Other product" },
          "catalogue",
          2 },
        { "only other products", "mixed-products.xml", 144, texts::noMatches, {}, "catalogue", 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Without this the document of the case before would still be served, and the 404 case
        // would find it.
        server.clearServedFiles();
        if (c.servedDocument != nullptr)
            serveCatalogue (c.servedDocument);
        const auto requestsBefore = server.requests().size();

        // A fresh tree for each case, so a failed fetch cannot show entries left by an earlier
        // one.
        juce::ValueTree firmwares ("firmwares");
        const auto result = orlo::fetchFirmwareList (c.productCode, firmwares);

        EXPECT_EQ (result.wasOk(), c.expectedError == nullptr);
        if (c.expectedError != nullptr)
        {
            EXPECT_EQ (result.getErrorMessage(), juce::String (c.expectedError));
        }
        EXPECT_EQ (firmwares.getType().toString(), juce::String (c.expectedListType));
        EXPECT_EQ (entryNames (firmwares), c.expectedNames);

        // The server's log runs on through the cases. With 5 requests before the call and 7 after,
        // dropping the first 5 leaves the 2 this case made.
        auto requests = server.requests();
        requests.removeRange (0, requestsBefore);
        EXPECT_EQ (requests.size(), c.expectedRequests) << requests.joinIntoString (", ");
        for (const auto& request : requests)
            EXPECT_EQ (request, "GET /firmware.xml");
    }
}

TEST_F (FetchFirmwareList, KeepsTheDocumentAsATree)
{
    serveCatalogue ("mixed-products.xml");
    juce::ValueTree firmwares ("firmwares");
    ASSERT_TRUE (orlo::fetchFirmwareList (141, firmwares).wasOk());

    EXPECT_EQ (firmwares.getProperty ("edition").toString(), "7");
    // The second entry kept for 141, "Vint 3 older" in the table above. Its element is called
    // "image", so the product filter goes by the pid and not by the element's name.
    const auto older = firmwares.getChild (1);
    EXPECT_EQ (older.getType().toString(), "image");
    // The blank is still there: the filter reads the number but does not rewrite the attribute.
    EXPECT_EQ (older.getProperty ("pid").toString(), " 141");
    EXPECT_EQ (older.getProperty ("fw").toString(), "fw/vint3-1.9.bin");
    // Stops here if the count differs, since the next line reads the first child.
    ASSERT_EQ (older.getNumChildren(), 1);
    EXPECT_EQ (older.getChild (0).getProperty ("lang").toString(), "en");
}

TEST_F (FetchFirmwareList, ADocumentLongerThanAnyCatalogueIsRefused)
{
    const auto entry = juce::String ("<firmware pid=\"141\" name=\"V\" version=\"1\" fw=\"a.bin\"/>");
    const auto longest = (int) ordo::text::xmlLimits::maxBytes;
    auto document = "<catalogue>" + entry;
    // The closing tag has 12 characters. The root tag (11) and the entry (53) make 64, so longest
    // - 76 blanks bring the document to exactly the limit. All of it is ASCII, so characters and
    // bytes count the same.
    document << juce::String::repeatedString (" ", longest - document.length() - 12) << "</catalogue>";
    ASSERT_EQ (document.length(), longest);

    // One blank after the closing tag leaves the XML well formed, so the second document can only
    // be refused for its length.
    for (const auto& served : { document, document + " " })
    {
        SCOPED_TRACE (served.length());
        server.serve ("firmware.xml", served);
        juce::ValueTree firmwares ("firmwares");
        const auto result = orlo::fetchFirmwareList (141, firmwares);
        if (served.length() == longest)
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        else
            EXPECT_EQ (result.getErrorMessage(), juce::String (texts::connectionError));
    }
}

TEST_F (FetchFirmwareList, InvalidListIsRefusedAndLeftInvalid)
{
    serveCatalogue ("mixed-products.xml");
    // A default-constructed tree is invalid: it has no type and cannot hold children, so there is
    // nowhere to put the list.
    juce::ValueTree firmwares;
    const auto result = orlo::fetchFirmwareList (141, firmwares);
    EXPECT_EQ (result.getErrorMessage(), juce::String (texts::unreadableResponse));
    EXPECT_FALSE (firmwares.isValid());
}

TEST (FetchFirmwareListWithoutServer, UnreachableOrRejectedRootIsUnavailable)
{
    // Port 1 on loopback has no listener; the second root lacks its trailing "/".
    for (const char* root : { "http://127.0.0.1:1/", "http://127.0.0.1:1" })
    {
        SCOPED_TRACE (root);
        // Lives for one pass of the loop, so the old value is back before the next root is set.
        ScopedEnvironmentVariable server (orlo::firmwareServerVariable, root);
        juce::ValueTree firmwares ("firmwares");
        EXPECT_EQ (orlo::fetchFirmwareList (141, firmwares).getErrorMessage(), juce::String (texts::serverUnavailable));
        EXPECT_EQ (firmwares.getNumChildren(), 0);
    }
}
