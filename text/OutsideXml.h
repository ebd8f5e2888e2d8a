#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <memory>

/**
    XML that came from outside (the server's catalogue, mapping files, the settings file), read by a
    parser built for hostile input. The toolkit's own reader assumes text the toolkit wrote: on other
    text it has read past its buffers and looped for ever. It never sees such text; the toolkit's
    element tree is built here from the parser's events instead, and its writer stays in use.
*/
namespace ordo::text
{

/** Limits that no catalogue, mapping or settings file comes near (they hold a few kilobytes, at
    most six levels deep, a dozen attributes to an element). A document beyond them is refused as
    one that is not XML, before it can take much time or memory. */
namespace xmlLimits
{
    inline constexpr size_t maxBytes = 1024 * 1024;
    inline constexpr int maxDepth = 256;
    inline constexpr int maxAttributesPerElement = 256;
    /** Start tags that name an attribute twice (see parseOutsideXml). */
    inline constexpr int maxTagsWithRepeatedAttributes = 32;
} // namespace xmlLimits

/**
    Parses a document from its bytes, decoded as the toolkit decodes text it reads: UTF-16 when it
    starts with a byte-order mark, UTF-8 (with or without a mark) when the bytes are well-formed
    UTF-8, one character per byte (Windows-1252) otherwise. A declared encoding is not looked at.

    Gives the root element as the toolkit's reader made it: texts become text elements (text that is
    only white space is left out; a CDATA section is one of its own), comments and processing
    instructions are dropped. Nothing when the document is not well-formed XML or goes beyond
    xmlLimits. Only the five predefined entities and character references are known: a document
    type with an internal subset or an external identifier (which could declare entities, expand
    them exponentially or name files) is refused; a bare "<!DOCTYPE name>" is accepted.

    One leniency is kept for hand-edited files: an attribute named twice in one start tag, which
    is not well-formed, counts once with its first value, as it always has here.
*/
std::unique_ptr<juce::XmlElement> parseOutsideXml (const void* data, size_t size);

inline std::unique_ptr<juce::XmlElement> parseOutsideXml (const juce::MemoryBlock& bytes)
{
    return parseOutsideXml (bytes.getData(), bytes.getSize());
}

/**
    The tree of a parsed element as the toolkit converts one (attributes become properties, a
    "base64:" attribute binary data, child elements children), except that text elements are left
    out, which a tree has no place for, and that a property named twice (an attribute "x" beside a
    "base64:x") counts once, with the first value: the toolkit would keep both, every reader would
    see the first, and writing the tree back would keep the last.
*/
juce::ValueTree treeFromOutsideXml (const juce::XmlElement& xml);

} // namespace ordo::text
