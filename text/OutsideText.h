#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/**
    Text that comes from outside (files, a server, stored settings, the command line) before the
    toolkit's text and XML classes see it. They assume well-formed UTF-8: on anything else they
    measure a text by one count and step through or copy it by another, and so write past their
    buffers or run in circles.
*/
namespace ordo::text
{

/** Strictly well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, nothing
    above U+10FFFF (the toolkit's own check lets overlong forms through). */
bool isWellFormedUtf8 (const char* bytes, size_t size);

/**
    Whether the toolkit's XML reader can safely be given this text: well-formed UTF-8, every
    hexadecimal character reference closed by ";" (one left open at the end makes the reader run
    past the text), and no processing instruction ("<?...?>") inside the root element, which the
    reader, when text follows it, steps back over and reads again for ever. Such text is refused rather than
    repaired: it is no document the program wrote or expects.
*/
bool isSafeToParse (const juce::String& text);

/** The same for a file that the toolkit reads as XML straight from its bytes (a property file not
    in binary form): UTF-16 with a byte-order mark, or UTF-8, up to its first zero byte. */
bool isSafeToParseFile (const juce::File& file);

/** Parses XML text that came from outside: nothing when it is not well-formed XML or not safe to
    parse (see isSafeToParse). */
std::unique_ptr<juce::XmlElement> parseOutsideXml (const juce::String& text);

} // namespace ordo::text
