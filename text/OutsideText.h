#pragma once

#include <cstddef>

/**
    Bytes that come from outside (files, a server, stored settings, the command line) before the
    toolkit's text classes see them. Those assume well-formed UTF-8: on anything else they measure a
    text by one count and step through or copy it by another, and so write past their buffers or run
    in circles. XML from outside goes through text/OutsideXml.h instead, which decodes it itself.
*/
namespace ordo::text
{

/** Strictly well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, nothing
    above U+10FFFF (the toolkit's own check lets overlong forms through). */
bool isWellFormedUtf8 (const char* bytes, size_t size);

} // namespace ordo::text
