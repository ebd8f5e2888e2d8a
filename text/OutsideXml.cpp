/*
 * Turns bytes from outside into the toolkit's elements in stages: a size check, decoding to UTF-8,
 * then an expat parse whose events ElementBuilder assembles into a tree. When expat stops at an
 * attribute named twice, the later one is overwritten with spaces in the decoded copy and a new
 * parser starts again from the beginning, up to a fixed number of times. Any other error, or
 * anything the builder refuses, ends in a null result. Converting the elements to a ValueTree is a
 * separate step for the caller.
 */
#include "text/OutsideXml.h"

#include "text/OutsideText.h"

#include <expat.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ordo::text
{

namespace
{
    void appendUtf8 (std::string& out, juce::juce_wchar c)
    {
        // Four bytes hold the longest UTF-8 form. The length comes from how far write() moved the
        // pointer, not from a terminator, so U+0000 is kept as one byte.
        char buffer[4] = {};
        juce::CharPointer_UTF8 end (buffer);
        end.write (c);
        out.append (buffer, (size_t) (end.getAddress() - buffer));
    }

    /** Code units to UTF-8; nothing when a surrogate stands alone. A last odd byte is left out,
        as the toolkit leaves it out. */
    std::optional<std::string> utf8FromUtf16 (const unsigned char* bytes, size_t count, bool bigEndian)
    {
        // Takes an index in 16-bit units, not bytes, and does not check it; callers keep it below
        // count.
        auto unit = [&] (size_t i)
        {
            const unsigned a = bytes[2 * i], b = bytes[2 * i + 1];
            return bigEndian ? (a << 8) | b : (b << 8) | a;
        };

        std::string out;
        out.reserve (count * 2);
        for (size_t i = 0; i < count; ++i)
        {
            auto c = unit (i);
            // A valid pair is consumed as a whole further down, so a low surrogate met here has no
            // partner.
            if (c >= 0xDC00 && c <= 0xDFFF)
                return std::nullopt;
            if (c >= 0xD800 && c <= 0xDBFF)
            {
                if (i + 1 >= count || unit (i + 1) < 0xDC00 || unit (i + 1) > 0xDFFF)
                    return std::nullopt;
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The increment also
                // steps over the second unit of the pair.
                c = 0x10000 + ((c - 0xD800) << 10) + (unit (++i) - 0xDC00);
            }
            appendUtf8 (out, (juce::juce_wchar) c);
        }
        return out;
    }

    /** The document as UTF-8, decoded as the toolkit decodes what it reads; nothing when it cannot be. */
    std::optional<std::string> decode (const unsigned char* bytes, size_t size)
    {
        // A UTF-16 mark settles the matter: if a surrogate then stands alone, the document is
        // refused and not tried in another encoding.
        if (size >= 2 && ((bytes[0] == 0xFE && bytes[1] == 0xFF) || (bytes[0] == 0xFF && bytes[1] == 0xFE)))
            return utf8FromUtf16 (bytes + 2, (size - 2) / 2, bytes[0] == 0xFE);

        // The mark goes before the check below, so it is dropped even when the rest turns out not
        // to be UTF-8.
        if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        {
            bytes += 3;
            size -= 3;
        }

        if (isWellFormedUtf8 (reinterpret_cast<const char*> (bytes), size))
            return std::string (reinterpret_cast<const char*> (bytes), size);

        // A single malformed sequence makes the whole document be read this way. Byte 0xE9 becomes
        // the two bytes C3 A9, and some characters need three, so the reserved size is only an
        // estimate.
        std::string out;
        out.reserve (size * 2);
        for (size_t i = 0; i < size; ++i)
            appendUtf8 (out, juce::CharacterFunctions::getUnicodeCharFromWindows1252Codepage (bytes[i]));
        return out;
    }

    bool isXmlSpace (char c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    /**
        Blanks out the later of every two attributes of one name in the start tag the parser stopped
        in, so that the first counts. The parser has read the whole tag before it looks for names
        given twice, so the tag is known to be well-formed but for that: its attribute values hold no
        "<", and the last "<" before the place of the error opens it. False when nothing was blanked.
    */
    bool blankRepeatedAttributes (std::string& document, size_t errorPosition)
    {
        const auto size = document.size();
        const auto tagStart = document.rfind ('<', std::min (errorPosition, size - 1));
        if (tagStart == std::string::npos)
            return false;

        auto i = tagStart + 1;
        while (i < size && ! isXmlSpace (document[i]) && document[i] != '>' && document[i] != '/')
            ++i;

        // In <a x="1" y="2" x="3"> the second x and its value become five spaces. One pass handles
        // all repeats in the tag, so a tag costs at most one new parse.
        std::set<std::string> names;
        bool blanked = false;
        for (;;)
        {
            while (i < size && isXmlSpace (document[i]))
                ++i;
            if (i >= size)
                return false;
            // The end of the tag. False when no name was repeated makes the caller give up instead
            // of parsing the same text again.
            if (document[i] == '>' || document[i] == '/')
                return blanked;

            const auto nameStart = i;
            while (i < size && ! isXmlSpace (document[i]) && document[i] != '=')
                ++i;
            const auto name = document.substr (nameStart, i - nameStart);
            while (i < size && isXmlSpace (document[i]))
                ++i;
            if (i >= size || document[i] != '=')
                return false;
            ++i;
            while (i < size && isXmlSpace (document[i]))
                ++i;
            if (i >= size || (document[i] != '"' && document[i] != '\''))
                return false;
            // Looks for the same kind of quote that opened the value, so the other kind, or a ">"
            // inside it, does not end it.
            const auto closingQuote = document.find (document[i], i + 1);
            if (closingQuote == std::string::npos)
                return false;
            i = closingQuote + 1;

            if (! names.insert (name).second)
            {
                // Overwriting instead of erasing keeps the length, so i, already past the closing
                // quote, stays valid.
                std::fill (document.begin() + (std::ptrdiff_t) nameStart, document.begin() + (std::ptrdiff_t) i, ' ');
                blanked = true;
            }
        }
    }

    /** Builds the toolkit's elements from the parser's events, the way the toolkit's reader builds them. */
    class ElementBuilder
    {
    public:
        // The parser is given this object's address, so the builder must not move and must live
        // until parsing ends.
        explicit ElementBuilder (XML_Parser parserToUse)
            : parser (parserToUse)
        {
            XML_SetUserData (parser, this);
            XML_SetElementHandler (parser, startElement, endElement);
            XML_SetCharacterDataHandler (parser, characters);
            XML_SetCdataSectionHandler (parser, startCdata, endCdata);
            XML_SetStartDoctypeDeclHandler (parser, startDoctype);
            XML_SetEntityDeclHandler (parser, entityDeclaration);
            XML_SetSkippedEntityHandler (parser, skippedEntity);
        }

        /** The root, once the whole document has been read and nothing was refused. */
        std::unique_ptr<juce::XmlElement> takeRoot() { return refused ? nullptr : std::move (root); }

    private:
        struct OpenElement
        {
            std::unique_ptr<juce::XmlElement> element;
            std::vector<std::unique_ptr<juce::XmlElement>> children;
        };

        static ElementBuilder& of (void* userData) { return *static_cast<ElementBuilder*> (userData); }

        static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
        {
            auto& b = of (userData);
            // Expat may still deliver some events after it has been told to stop, so handlers
            // check the flag themselves.
            if (b.refused)
                return;
            // Text before this tag belongs to the parent and must be added before the new element
            // is opened, or it would end up inside it.
            b.finishText();

            // Expat passes names and values alternately, ended by a null pointer.
            int attributeCount = 0;
            while (attributes[2 * attributeCount] != nullptr)
                ++attributeCount;
            // Checked before the element is added: 256 may be open at once, and the 257th is
            // refused.
            if ((int) b.open.size() >= xmlLimits::maxDepth || attributeCount > xmlLimits::maxAttributesPerElement)
                return b.refuse();

            auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));
            for (int i = 0; i < attributeCount; ++i)
                element->setAttribute (juce::Identifier (juce::String::fromUTF8 (attributes[2 * i])),
                                       juce::String::fromUTF8 (attributes[2 * i + 1]));
            b.open.push_back ({ std::move (element), {} });
        }

        static void XMLCALL endElement (void* userData, const XML_Char*)
        {
            auto& b = of (userData);
            if (b.refused || b.open.empty())
                return;
            // Trailing text has to be added while this element is still on top of the stack.
            b.finishText();

            auto finished = std::move (b.open.back());
            b.open.pop_back();
            // Added from the last, each at the front: appending walks the whole list every time.
            for (auto child = finished.children.rbegin(); child != finished.children.rend(); ++child)
                finished.element->prependChildElement (child->release());

            // With no element left open, this was the root; otherwise it waits in its parent's
            // list until the parent closes.
            if (b.open.empty())
                b.root = std::move (finished.element);
            else
                b.open.back().children.push_back (std::move (finished.element));
        }

        static void XMLCALL characters (void* userData, const XML_Char* chars, int length)
        {
            // Expat may hand over one text in several pieces, so they are only collected here and
            // turned into an element later.
            auto& b = of (userData);
            if (! b.refused)
                (b.inCdata ? b.cdata : b.text).append (chars, (size_t) length);
        }

        static void XMLCALL startCdata (void* userData)
        {
            auto& b = of (userData);
            // Closes the text before the section, so that the two stay separate and in order.
            b.finishText();
            b.inCdata = true;
            b.cdata.clear();
        }

        // A CDATA section is a text element of its own, white space or not.
        static void XMLCALL endCdata (void* userData)
        {
            auto& b = of (userData);
            b.inCdata = false;
            if (! b.refused && ! b.open.empty())
                b.addText (juce::String::fromUTF8 (b.cdata.data(), (int) b.cdata.size()));
        }

        static void XMLCALL startDoctype (void* userData, const XML_Char*, const XML_Char* systemId,
                                          const XML_Char* publicId, int hasInternalSubset)
        {
            // Expat reports the document type before it reads the internal subset, so the refusal
            // comes ahead of any declaration in it.
            if (systemId != nullptr || publicId != nullptr || hasInternalSubset != 0)
                of (userData).refuse();
        }

        static void XMLCALL entityDeclaration (void* userData, const XML_Char*, int, const XML_Char*, int,
                                               const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
        {
            of (userData).refuse();
        }

        static void XMLCALL skippedEntity (void* userData, const XML_Char*, int) { of (userData).refuse(); }

        // XML_FALSE stops the parser for good, so XML_Parse reports an error; the flag keeps
        // takeRoot from giving out a partial tree.
        void refuse()
        {
            refused = true;
            XML_StopParser (parser, XML_FALSE);
        }

        /** Text between two tags counts only when it is more than white space (comments and
            instructions inside it do not divide it). */
        void finishText()
        {
            if (text.empty())
                return;
            // Text that is kept is kept whole, with its surrounding white space: "  a " stays as
            // it is.
            const auto content = juce::String::fromUTF8 (text.data(), (int) text.size());
            text.clear();
            if (! refused && ! open.empty() && content.containsNonWhitespaceChars())
                addText (content);
        }

        // An element must be open; both callers check that first.
        void addText (const juce::String& content)
        {
            open.back().children.emplace_back (juce::XmlElement::createTextElement (content));
        }

        // Not owned; parseOnce frees it.
        XML_Parser parser;
        // The elements around the current position, outermost first; its size is the nesting
        // depth.
        std::vector<OpenElement> open;
        std::unique_ptr<juce::XmlElement> root;
        std::string text, cdata;
        bool inCdata = false;
        bool refused = false;
    };

    // Only repeatedAttribute is worth another try; refused is final.
    enum class Outcome
    {
        parsed,
        repeatedAttribute,
        refused
    };

    // Sets root only for parsed and errorPosition only for repeatedAttribute. The position is a
    // byte offset into document, since the parser reads that very string as UTF-8.
    Outcome parseOnce (const std::string& document, std::unique_ptr<juce::XmlElement>& root, size_t& errorPosition)
    {
        // The encoding is fixed: the text was decoded to UTF-8 above, whatever the declaration says.
        const std::unique_ptr<XML_ParserStruct, decltype (&XML_ParserFree)> parser (XML_ParserCreate ("UTF-8"),
                                                                                    &XML_ParserFree);
        if (parser == nullptr)
            return Outcome::refused;

        // Declared after the parser, so it is destroyed before it. The cast to int below cannot
        // overflow: input is at most 1 MiB, and decoding makes it at most three times as long.
        ElementBuilder builder (parser.get());
        if (XML_Parse (parser.get(), document.data(), (int) document.size(), XML_TRUE) == XML_STATUS_OK)
        {
            root = builder.takeRoot();
            return root != nullptr ? Outcome::parsed : Outcome::refused;
        }

        if (XML_GetErrorCode (parser.get()) == XML_ERROR_DUPLICATE_ATTRIBUTE)
        {
            // Expat gives a negative index when it has no position; without one the tag cannot be
            // found, so the document is refused.
            const auto position = XML_GetCurrentByteIndex (parser.get());
            if (position >= 0)
            {
                errorPosition = (size_t) position;
                return Outcome::repeatedAttribute;
            }
        }
        return Outcome::refused;
    }
} // namespace

std::unique_ptr<juce::XmlElement> parseOutsideXml (const void* data, size_t size)
{
    // The limit applies to the bytes as received, before decoding can lengthen them.
    if (data == nullptr || size == 0 || size > xmlLimits::maxBytes)
        return nullptr;

    auto document = decode (static_cast<const unsigned char*> (data), size);
    if (! document.has_value())
        return nullptr;

    // Each round needs a new parser, as one that has met an error cannot continue. Up to 32 tags
    // are repaired; a 33rd ends in a null result, which bounds the work to 33 parses.
    for (int blankedTags = 0;; ++blankedTags)
    {
        std::unique_ptr<juce::XmlElement> root;
        size_t errorPosition = 0;
        switch (parseOnce (*document, root, errorPosition))
        {
            case Outcome::parsed:
                return root;
            case Outcome::refused:
                return nullptr;
            case Outcome::repeatedAttribute:
                if (blankedTags >= xmlLimits::maxTagsWithRepeatedAttributes ||
                    ! blankRepeatedAttributes (*document, errorPosition))
                    return nullptr;
                // Leaves the switch only; the loop goes on with the altered document.
                break;
        }
    }
}

juce::ValueTree treeFromOutsideXml (const juce::XmlElement& xml)
{
    juce::ValueTree tree (xml.getTagName());

    // The toolkit's own reading of attributes, "base64:" names included.
    juce::NamedValueSet properties;
    properties.setFromXmlAttributes (xml);
    // Attributes are taken in order and a name already present is skipped, which is what lets the
    // first value win. No undo manager is involved, hence the null pointers.
    for (const auto& property : properties)
        if (! tree.hasProperty (property.name))
            tree.setProperty (property.name, property.value, nullptr);

    // Recurses once per level, so the depth limit of parseOutsideXml also bounds the call stack
    // for elements that come from it.
    for (const auto* child : xml.getChildIterator())
        if (! child->isTextElement())
            tree.appendChild (treeFromOutsideXml (*child), nullptr);
    return tree;
}

} // namespace ordo::text
