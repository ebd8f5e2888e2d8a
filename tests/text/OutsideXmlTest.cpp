/*
 * Pins down which bytes from outside become an XML tree and which are refused with a null result.
 * Small helpers build the input (hex dumps, UTF-16 text, documents that just reach a limit) and
 * hand it with its length to one parse function. The tests then compare the tree with the
 * toolkit's own, or look for null, at the exact limits too. The last test goes one step further,
 * turning the parsed elements into a value tree and back. Nothing is shared between tests, so
 * their order does not matter.
 */
#include "text/OutsideXml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace limits = ordo::text::xmlLimits;

namespace
{
// Passes the length on with the pointer, so a zero byte is part of the input and does not end it.
// Null means the document was refused.
std::unique_ptr<juce::XmlElement> parse (const std::string& bytes)
{
    return ordo::text::parseOutsideXml (bytes.data(), bytes.size());
}

// Takes the size from the decoded block, since arbitrary bytes may contain zeros that would cut a
// string built from the pointer alone.
std::string fromHex (const char* hex)
{
    juce::MemoryBlock bytes;
    bytes.loadFromHexString (hex);
    return std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
}

/** The text with a byte-order mark, as UTF-16 in either byte order. */
std::string utf16 (const juce::String& text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
    // The pointer leads into storage that belongs to the string, so it is good only while `text`
    // lives unchanged. The loop ends at the terminating zero unit, which is not written out.
    const auto* units = text.toUTF16().getAddress();
    for (; *units != 0; ++units)
    {
        // Splits a unit by value, whatever the machine's own byte order: 0xD834 gives D8 and 34,
        // written 34 D8 with the little end first. The cast keeps eight bits, so a sign bit spread
        // by the shift does no harm.
        const char high = (char) (*units >> 8), low = (char) (*units & 0xff);
        bytes += bigEndian ? std::string { high, low } : std::string { low, high };
    }
    return bytes;
}

std::string repeated (const std::string& part, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

/** A document of exactly `size` bytes: an element and a comment that fills the rest. */
std::string documentOfSize (size_t size)
{
    const std::string start = "<a/><!--", end = "-->";
    // The size must be at least 11, the 8 bytes of the start and the 3 of the end; below that the
    // unsigned subtraction wraps round to a huge count.
    return start + std::string (size - start.size() - end.size(), 'x') + end;
}

// The depth counts the root as well: 2 gives <a><a></a></a>.
std::string nested (int depth)
{
    return repeated ("<a>", depth) + repeated ("</a>", depth);
}

// The names are numbered, n0, n1 and so on, so that no attribute repeats and the count alone
// decides whether the document is refused.
std::string withAttributes (int count)
{
    std::string document = "<a";
    for (int i = 0; i < count; ++i)
        document += " n" + std::to_string (i) + "=\"\"";
    return document + "/>";
}
} // namespace

// For documents the program itself writes and the ones people edit by hand, the tree is the one the
// toolkit's reader made (the tests may still use that reader on text of their own).
TEST (OutsideXml, BuildsTheElementsAttributesAndTextsTheToolkitsReaderBuilt)
{
    const char* const documents[] = {
        R"(<map mode="Logic" name="a &amp; b &lt;&gt; &quot;&apos; &#65;&#x42;&#x1F3B9;"><controls/></map>)",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c --><?style x?><!DOCTYPE map><map/>\n<!-- after -->\n",
        "<a>one<b/>two<!-- not a division -->three<c>\n  \n</c>  </a>",
        "<a>  padded  <b x='single \"quoted\"'/></a>",
        "<a>x<![CDATA[ <raw> & ]]>y<![CDATA[  ]]></a>",
        "<a>one\r\ntwo</a>",
        "<e n=\"caf\xc3\xa9\">\xc3\xbc</e>",
        "<x:a xmlns:x=\"urn:x\" x:b=\"1\"><x:c/></x:a>",
    };
    for (const auto* document : documents)
    {
        SCOPED_TRACE (document);
        const auto expected = juce::parseXML (juce::String::fromUTF8 (document));
        ASSERT_NE (expected, nullptr);
        const auto parsed = parse (document);
        ASSERT_NE (parsed, nullptr);
        // With false the order of the attributes has to match too, not just their names and
        // values.
        EXPECT_TRUE (parsed->isEquivalentTo (expected.get(), false))
            << parsed->toString().toStdString() << "\ninstead of\n"
            << expected->toString().toStdString();
    }

    // An instruction followed by text inside an element kept the toolkit's reader busy for ever, so
    // this one is spelt out: the instruction is dropped and the text does not end at it.
    const auto parsed = parse ("<controls>left <?editor note?>by a tool<control id=\"1\"/></controls>");
    ASSERT_NE (parsed, nullptr);
    // Two children, not three: the text before the instruction and the text after it have become a
    // single text element.
    ASSERT_EQ (parsed->getNumChildElements(), 2);
    EXPECT_EQ (parsed->getChildElement (0)->getText(), "left by a tool");
    EXPECT_TRUE (parsed->getChildElement (1)->hasTagName ("control"));
}

TEST (OutsideXml, RefusesWhatIsNotWellFormedXmlOrReachesBeyondTheDocument)
{
    struct Case
    {
        const char* what;
        // A string with a length of its own, because some cases contain zero bytes. "<a/>\0<b" is
        // given as 7 bytes; without that number it would end at the zero and be the well-formed
        // "<a/>".
        std::string bytes;
    };
    const Case cases[] = {
        // The catalogue the fuzzer found: it made the toolkit's reader read past its buffer.
        { "an entity running past the end",
          fromHex (
              "3c633e666920da3c63ffffffffffff673e666920da3c6320b9263c6b3c633e7e26235839393b3bda3cc810923c633e7e2623"
              "5839393b01723b6320b9263c6320263b20b9263cffffffff4c2f3b3b3b3bff67ce3e6699df25c39cdf46c366ff20b926"
              "3c6320263b3b4c2f3b3b3b3b3c3c") },
        { "a hex reference open at the end", "<c><f>&#X131" },
        { "an entity nobody declared", "<a>&nbsp;</a>" },
        { "a predefined entity in capitals", "<a>&AMP;</a>" },
        { "a reference to a character XML does not allow", "<a>&#1;</a>" },
        { "an ampersand on its own", "<a>x & y</a>" },
        { "an entity declared in the document", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>" },
        { "entities that expand exponentially", "<!DOCTYPE a [<!ENTITY a0 \"xxxxxxxxxx\">" +
                                                    []
                                                    {
                                                        std::string declarations;
                                                        // Declares a1 to a9, each as ten references to the
                                                        // one before. With the ten letters of a0, &a9; would
                                                        // stand for 10 to the power of 10 letters, from a
                                                        // document of well under a thousand bytes.
                                                        for (int i = 1; i < 10; ++i)
                                                            declarations +=
                                                                "<!ENTITY a" + std::to_string (i) + " \"" +
                                                                repeated ("&a" + std::to_string (i - 1) + ";", 10) +
                                                                "\">";
                                                        return declarations;
                                                    }() +
                                                    "]><a>&a9;</a>" },
        { "an entity that names a file", "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>" },
        { "an outside document type", "<!DOCTYPE a SYSTEM \"types.dtd\"><a>&e;</a>" },
        { "a public document type", "<!DOCTYPE a PUBLIC \"-//x//y\" \"types.dtd\"><a/>" },
        { "an internal subset even without entities", "<!DOCTYPE a [<!ATTLIST a b CDATA \"default\">]><a/>" },
        { "text after the root", "<a/>trailing" },
        { "a second root", "<a/><b/>" },
        { "a zero byte after the root", std::string ("<a/>\0<b", 7) },
        { "tags that do not match", "<a><b></a>" },
        { "a tag left open", "<a" },
        { "an unquoted attribute", "<a b=1/>" },
        { "a surrogate spelt out in UTF-8", "<a>\xed\xa0\x80</a>" },
        { "a lone surrogate in UTF-16", std::string ("\xff\xfe<\0a\0>\0\x00\xd8<\0/\0a\0>\0", 18) },
        { "not XML at all", "hello" },
        { "nothing", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // An expectation and not an assertion, so that one document wrongly accepted does not hide
        // the cases after it.
        EXPECT_EQ (parse (c.bytes), nullptr);
    }
}

TEST (OutsideXml, LimitsAreFarAboveRealFilesAndRefusedBeyond)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool parsed;
    };
    // Each limit is tried from both sides: the value itself still parses and one more is refused.
    // The sizes come from the reader's own constants, so the cases follow when a limit changes.
    const Case cases[] = {
        { "the largest document", documentOfSize (limits::maxBytes), true },
        { "one byte more", documentOfSize (limits::maxBytes + 1), false },
        { "the deepest nesting", nested (limits::maxDepth), true },
        { "one level more", nested (limits::maxDepth + 1), false },
        { "the most attributes", withAttributes (limits::maxAttributesPerElement), true },
        { "one attribute more", withAttributes (limits::maxAttributesPerElement + 1), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (parse (c.bytes) != nullptr, c.parsed);
    }
}

TEST (OutsideXml, DecodesAsTheToolkitDecodesWhatItReadsWhateverTheDeclarationSays)
{
    const auto cafe = juce::String::fromUTF8 ("caf\xc3\xa9");
    const auto clef = juce::String::fromUTF8 ("\xf0\x9d\x84\x9e"); // outside the basic plane: two UTF-16 units
    struct Case
    {
        const char* what;
        std::string bytes;
        juce::String name;
    };
    // A byte-order mark or the bytes themselves settle the encoding, never the declaration. Bytes
    // that are not valid UTF-8 are expected to be read singly as Windows-1252: 80 becomes the euro
    // sign, and C0 AE becomes two characters, U+00C0 and U+00AE, not the full stop its bits would
    // spell.
    const Case cases[] = {
        { "UTF-8", "<a n=\"caf\xc3\xa9\"/>", cafe },
        { "UTF-8 with a byte-order mark", "\xef\xbb\xbf<a n=\"caf\xc3\xa9\"/>", cafe },
        { "UTF-8 declared as Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a n=\"caf\xc3\xa9\"/>", cafe },
        { "UTF-16, little end first", utf16 ("<a n=\"" + cafe + clef + "\"/>", false), cafe + clef },
        { "UTF-16, big end first, declared as UTF-8",
          utf16 ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a n=\"" + clef + "\"/>", true), clef },
        { "Latin-1, declared as UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a n=\"caf\xe9\"/>", cafe },
        { "Windows-1252", "<a n=\"\x80\"/>", juce::String::fromUTF8 ("\xe2\x82\xac") },
        { "an overlong form, which is no UTF-8", "<a n=\"\xc0\xae\"/>", juce::String::fromUTF8 ("\xc3\x80\xc2\xae") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto parsed = parse (c.bytes);
        // Ends the whole test on a refused document, since the next line uses the pointer.
        ASSERT_NE (parsed, nullptr);
        EXPECT_EQ (parsed->getStringAttribute ("n"), c.name);
    }
}

// A hand-edited file may name an attribute twice, which XML does not allow. The first has always
// been the one that counts here, and it still is.
TEST (OutsideXml, AnAttributeNamedTwiceCountsOnceWithItsFirstValue)
{
    // The values 'a > b' and '/>' hold what looks like the end of a tag, so finding the real end
    // means minding the quotes. The last control puts a line break, a tab and spaces around its
    // names and equals sign, and its second id must still be recognised as a repeat.
    const auto parsed = parse ("<map mode=\"Logic\" name='a > b' mode=\"Nonsense\">\n"
                               "  <control id=\"2\" chan=\"3\" type='cc' chan=\"9\" chan='/>' type=\"note\"/>\n"
                               "  <control\n id=\"3\"\tid = \"4\"/>\n"
                               "</map>");
    ASSERT_NE (parsed, nullptr);
    EXPECT_EQ (parsed->getNumAttributes(), 2);
    EXPECT_EQ (parsed->getStringAttribute ("mode"), "Logic");
    EXPECT_EQ (parsed->getStringAttribute ("name"), "a > b");

    // Index 0 is the first control: the line break and indentation before it do not count as a
    // child.
    const auto* second = parsed->getChildElement (0);
    ASSERT_NE (second, nullptr);
    // Left are id, chan and type: of the three values for chan the first, 3, stays, and of the two
    // for type, cc.
    EXPECT_EQ (second->getNumAttributes(), 3);
    EXPECT_EQ (second->getStringAttribute ("chan"), "3");
    EXPECT_EQ (second->getStringAttribute ("type"), "cc");
    const auto* third = parsed->getChildElement (1);
    ASSERT_NE (third, nullptr);
    EXPECT_EQ (third->getNumAttributes(), 1);
    EXPECT_EQ (third->getStringAttribute ("id"), "3");

    // Each start tag that needs it costs one more reading of the document; there is a limit to those.
    const auto tags = [] (int count) { return "<a>" + repeated ("<b x=\"1\" x=\"2\"/>", count) + "</a>"; };
    // The tags are siblings inside one root, so the nesting stays at two levels and only the
    // number of tags with a repeat grows. Exactly the limit is still accepted.
    EXPECT_NE (parse (tags (limits::maxTagsWithRepeatedAttributes)), nullptr);
    EXPECT_EQ (parse (tags (limits::maxTagsWithRepeatedAttributes + 1)), nullptr);
}

TEST (OutsideXml, TheTreeLeavesTextOutAndKeepsTheFirstOfTwoEqualProperties)
{
    // The toolkit writes binary properties as "base64:" attributes, in its own form of base64.
    const auto binary = juce::MemoryBlock ("2", 1).toBase64Encoding();
    // To XML, id and base64:id are two different attributes, so the reader keeps both. They meet
    // only in the tree, where the prefix goes and both name the property id.
    const auto parsed = parse (
        ("<map mode=\"Logic\"> a note <controls>text<control id=\"1\" base64:id=\"" + binary + "\"/></controls></map>")
            .toStdString());
    ASSERT_NE (parsed, nullptr);

    const auto tree = ordo::text::treeFromOutsideXml (*parsed);
    // The map element has two children, the note and controls, but the tree has just the second;
    // the text inside controls is dropped in the same way.
    ASSERT_EQ (tree.getNumChildren(), 1);
    const auto controls = tree.getChild (0);
    ASSERT_EQ (controls.getNumChildren(), 1);
    const auto control = controls.getChild (0);
    EXPECT_EQ (control.getNumProperties(), 1);
    EXPECT_EQ (control["id"].toString(), "1");

    // Written back and read again, it is the same tree.
    const auto written = tree.createXml()->toString();
    const auto again = parse (written.toStdString());
    ASSERT_NE (again, nullptr);
    // Compares types, properties and children all the way down, so anything lost or added in
    // writing would show.
    EXPECT_TRUE (ordo::text::treeFromOutsideXml (*again).isEquivalentTo (tree));
}
