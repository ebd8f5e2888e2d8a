/*
 * Walks the bytes one sequence at a time: the lead byte gives the number of continuation bytes,
 * and the assembled code point shows whether the form was too long or too large. Empty input
 * counts as well-formed.
 */
#include "text/OutsideText.h"

namespace ordo::text
{

bool isWellFormedUtf8 (const char* bytes, size_t size)
{
    const auto* s = reinterpret_cast<const unsigned char*> (bytes);
    for (size_t i = 0; i < size;)
    {
        const unsigned lead = s[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
            extra = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
            extra = 2;
        else if (lead >= 0xF0 && lead <= 0xF4)
            extra = 3;
        else
            return false; // a continuation byte, an overlong lead (C0, C1) or beyond U+10FFFF

        // i is below size here, so the subtraction cannot wrap, and the reads below stay inside
        // the buffer.
        if (size - i <= extra)
            return false;

        // Keeps the lead's payload bits: masks 0x1F, 0x0F and 0x07 for one, two and three extra
        // bytes.
        unsigned codePoint = lead & (0x3Fu >> extra);
        for (size_t k = 1; k <= extra; ++k)
        {
            const unsigned next = s[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }

        if ((extra == 2 && codePoint < 0x800) || (extra == 3 && (codePoint < 0x10000 || codePoint > 0x10FFFF)))
            return false; // overlong, or too large

        i += extra + 1;
    }
    return true;
}

} // namespace ordo::text
