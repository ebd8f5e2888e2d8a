#include "KarvoFixture.h"

#include "model/Identifiers.h"
#include "model/MappingTree.h"
#include "model/SettingsFile.h"
#include "support/Fixtures.h"
#include "text/OutsideXml.h"

namespace
{
juce::MemoryBlock fixtureBytes (const char* name)
{
    juce::MemoryBlock bytes;
    ordo::test::modelFixture (name).loadFileAsData (bytes);
    return bytes;
}

juce::MemoryBlock bytesOf (const std::string& text)
{
    return { text.data(), text.size() };
}

/** A compressed settings file whose "modes" entry unpacks to more than any settings file holds. */
juce::MemoryBlock compressedBeyondTheLimit()
{
    juce::MemoryBlock data;
    {
        juce::MemoryOutputStream out (data, false);
        out.write ("CPRP", 4);
        juce::GZIPCompressorOutputStream compressed (out, 9);
        compressed.writeInt (1);
        compressed.writeString ("modes");
        compressed.writeString ("<modes>" + juce::String::repeatedString (" ", (int) ordo::text::xmlLimits::maxBytes) +
                                "</modes>");
    }
    return data;
}
} // namespace

// The mapping file the fuzzer found made the toolkit's reader read past its buffer on "Load"; a
// file larger than any mapping is not even read. Both are refused, and nothing changes.
TEST_F (KarvoFixture, AMappingFileThatIsNotXmlOrTooLargeIsRefused)
{
    const auto large = file ("large.ordo");
    ASSERT_TRUE (large.replaceWithText ("<map mode=\"Logic\"/><!--" +
                                        juce::String::repeatedString ("x", (int) ordo::text::xmlLimits::maxBytes) +
                                        "-->"));
    auto& k = link();
    const auto modesBefore = k.getModesTree().createCopy();

    for (const auto& mapping : { ordo::test::modelFixture ("entity-past-end.ordo"), large })
    {
        SCOPED_TRACE (mapping.getFileName());
        EXPECT_EQ (k.loadMapping (mapping).getErrorMessage(), "Could not load mapping data");
        EXPECT_TRUE (k.getModesTree().isEquivalentTo (modesBefore));
    }
}

// A processing instruction followed by text inside the map kept the toolkit's reader busy for ever.
// It is well-formed XML: the instruction and the text mean nothing to the map, which loads.
TEST_F (KarvoFixture, AMappingFileWithAnInstructionAndTextInsideLoads)
{
    auto& k = link();
    ASSERT_TRUE (k.loadMapping (ordo::test::modelFixture ("instruction-in-content.ordo")).wasOk());
    EXPECT_EQ (k.getCurrentMode(), ControlMode::logic);
    EXPECT_EQ (k.getCurrentMap().getChild (0).getNumChildren(), 1);
    EXPECT_EQ ((int) MappingTree (k.getCurrentMap()).getControlById (1)[ids::octave], 8);
}

// Bytes that are not UTF-8 made the reader step past what it had measured. They are taken as the
// toolkit takes any such text (one character per byte).
TEST_F (KarvoFixture, AMappingFileInAnotherEncodingLoadsAsText)
{
    auto& k = link();
    ASSERT_TRUE (k.loadMapping (ordo::test::modelFixture ("latin1.ordo")).wasOk());
    EXPECT_EQ (k.getCurrentMode(), ControlMode::logic);
    EXPECT_EQ (k.getCurrentMap()[ids::name].toString(), juce::String::fromUTF8 ("caf\xc3\xa9"));
}

// A few words inside a map in a hand-edited settings file made the program crash at every start
// (the toolkit's property file wrote the entry back to text with them, and its writer failed).
// The file is read, the words mean nothing, and the next save writes the mappings as they were.
TEST_F (KarvoFixture, AHandEditedSettingsFileWithTextInAMapIsRead)
{
    ASSERT_TRUE (ordo::test::modelFixture ("text-in-map.conf").copyFileTo (settingsFile()));
    auto expectTheEditedMap = [this] (const char* when)
    {
        SCOPED_TRACE (when);
        auto& k = link();
        k.loadSettings();
        EXPECT_EQ (k.getCurrentMode(), ControlMode::logic);
        EXPECT_EQ (k.getPid(), 142);
        const MappingTree logic (k.getCurrentMap());
        EXPECT_EQ ((int) logic.getControlById (1)[ids::chan], 3);
        EXPECT_EQ (logic.getTree().getNumChildren(), 1);
        EXPECT_FALSE (settingsFile().getSiblingFile ("Qrel.conf.damaged").exists());
    };

    expectTheEditedMap ("as edited");
    restart();
    expectTheEditedMap ("as saved by the program");
}

// A settings file that cannot be read is moved aside: the program starts with its defaults, the old
// file is kept beside the new one, and the next save writes a good file.
TEST_F (KarvoFixture, ASettingsFileThatCannotBeReadIsSetAsideAndTheDefaultsUsed)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };
    const Case cases[] = {
        { "not XML", fixtureBytes ("entity-past-end.ordo") },
        { "XML, but no property file", bytesOf ("<modes current=\"Logic\"/>") },
        { "more than any settings file holds once unpacked", compressedBeyondTheLimit() },
        { "larger than any settings file",
          bytesOf ("<PROPERTIES><!--" + std::string (ordo::text::xmlLimits::maxBytes, 'x') + "--></PROPERTIES>") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto setAside = settingsFile().getSiblingFile ("Qrel.conf.damaged");
        setAside.deleteFile();
        ASSERT_TRUE (settingsFile().replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        {
            auto& k = link();
            k.loadSettings();
            EXPECT_EQ (k.getModesTree().getNumChildren(), 4);
            EXPECT_EQ (k.getCurrentMode(), ControlMode::nuendo);
            k.setPid (144);
        }
        restart();

        juce::MemoryBlock kept;
        ASSERT_TRUE (setAside.loadFileAsData (kept));
        EXPECT_EQ (kept, c.bytes);
        const auto read = ordo::readSettingsFile (settingsFile());
        ASSERT_EQ (read.outcome, ordo::SettingsFileRead::Outcome::read);
        ASSERT_NE (read.stored.modes, nullptr);
        EXPECT_EQ (read.stored.modes->getStringAttribute ("pid"), "144");
        restart (false);
    }
}
