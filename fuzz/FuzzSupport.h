#pragma once

// Shared by the fuzz targets: reading structured values from the fuzzer's bytes, turning bytes into
// MIDI messages the way an input port delivers them, and a check that stops the run when broken.

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

/** A property that must hold for every input: when it does not, the run stops and keeps the input. */
#define ORDO_FUZZ_CHECK(condition)                                                                                     \
    do                                                                                                                 \
    {                                                                                                                  \
        if (! (condition))                                                                                             \
        {                                                                                                              \
            std::fprintf (stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, #condition);                   \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

namespace ordo::fuzz
{

/** Takes values off the front of the fuzzer's bytes; what is left over stays for the body. */
class ByteReader
{
public:
    ByteReader (const uint8_t* dataToUse, size_t sizeToUse)
        : data (dataToUse)
        , size (sizeToUse)
    {
    }

    uint8_t byte() { return size > 0 ? (--size, *data++) : 0; }

    int int16()
    {
        const int high = byte();
        return (int) (int16_t) (uint16_t) ((high << 8) | byte());
    }

    const uint8_t* rest() const { return data; }
    size_t restSize() const { return size; }

private:
    const uint8_t* data;
    size_t size;
};

/** One raw message: a length byte (0 to 31) and that many bytes, whatever they are. */
struct RawChunk
{
    const uint8_t* data;
    int size;
};

inline std::vector<RawChunk> rawChunks (const uint8_t* data, size_t size)
{
    std::vector<RawChunk> chunks;
    size_t position = 0;
    while (position < size)
    {
        const auto length = (size_t) (data[position++] & 0x1F);
        const auto available = std::min (length, size - position);
        chunks.push_back ({ data + position, (int) available });
        position += available;
    }
    return chunks;
}

/**
    The messages a MIDI input makes of a byte stream: running status, system-exclusive messages
    from F0 to F7 (a status byte other than a real-time one ends an unfinished one, which is lost),
    real-time bytes as messages of their own wherever they fall, stray data bytes dropped.
*/
inline std::vector<juce::MidiMessage> midiMessagesFromStream (const uint8_t* data, size_t size)
{
    constexpr size_t longestSysex = 4096;
    std::vector<juce::MidiMessage> messages;
    std::vector<uint8_t> pending, sysex;
    uint8_t runningStatus = 0;
    int needed = 0;
    bool inSysex = false;

    for (size_t i = 0; i < size; ++i)
    {
        const auto b = data[i];
        if (b >= 0xF8)
        {
            messages.emplace_back ((int) b);
            continue;
        }

        if (inSysex)
        {
            if (b < 0x80)
            {
                if (sysex.size() < longestSysex)
                    sysex.push_back (b);
                continue;
            }
            inSysex = false;
            if (b == 0xF7)
            {
                sysex.push_back (b);
                messages.emplace_back (sysex.data(), (int) sysex.size());
                continue;
            }
        }

        if (b == 0xF0)
        {
            inSysex = true;
            sysex.assign (1, b);
            runningStatus = 0;
            pending.clear();
        }
        else if (b >= 0x80)
        {
            runningStatus = b < 0xF0 ? b : 0;
            needed = juce::MidiMessage::getMessageLengthFromFirstByte (b) - 1;
            pending.assign (1, b);
            if (needed == 0)
            {
                if (b != 0xF7) // an end of exclusive without a start is nothing
                    messages.emplace_back ((int) b);
                pending.clear();
            }
        }
        else
        {
            if (pending.empty() && runningStatus != 0)
            {
                pending.assign (1, runningStatus);
                needed = juce::MidiMessage::getMessageLengthFromFirstByte (runningStatus) - 1;
            }
            if (pending.empty())
                continue;
            pending.push_back (b);
            if (--needed == 0)
            {
                messages.emplace_back (pending.data(), (int) pending.size());
                pending.clear();
            }
        }
    }
    return messages;
}

/** A folder of this process's own, made on first use; for files a target writes and reads back. */
juce::File scratchFolder();

} // namespace ordo::fuzz

namespace ordo::fuzz
{
/** Starts the toolkit once for the whole run, with this thread as its message thread. */
void startToolkit();
} // namespace ordo::fuzz
