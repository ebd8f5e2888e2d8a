/*
 * Follows a mapping transmission message by message through a small state machine and keeps the
 * result only once the closing message has arrived. Data gathers in a pending copy, so a broken
 * attempt never touches the last complete mapping. After an error the decoder skips input until
 * the next lead-in, so one broken transmission does not fill the log with follow-up errors. The
 * owner calls finish() when input ends, which reports a transmission that was still open.
 */
#include "simulator/TransmissionDecoder.h"

#include "midi/CaptureFormat.h"

namespace ordo::simulator
{

TransmissionDecoder::TransmissionDecoder (ErrorLog& errorLog)
    : errors (errorLog)
{
}

TransmissionDecoder::Outcome TransmissionDecoder::startAfterLeadIn()
{
    stage = Stage::awaitingModeSelect;
    pending = {};
    received = 0;
    return Outcome::accepted;
}

TransmissionDecoder::Outcome TransmissionDecoder::fail (const juce::String& text, RawMessage message)
{
    // At most 16 bytes are quoted, so a long message cannot swell the log entry.
    auto detail =
        message.size > 0 ? ": " + midi::toHexText (message.data, juce::jmin (message.size, 16)) : juce::String();
    errors.add ("Malformed transmission: " + text + detail);

    // A lead-in that broke the old transmission may start a new one.
    if (message.isLeadIn())
        startAfterLeadIn();
    else
        stage = Stage::discarding;
    return Outcome::failed;
}

TransmissionDecoder::Outcome TransmissionDecoder::feed (RawMessage message)
{
    // Realtime messages may fall between any two parts of a transmission, so they are dropped
    // before the stage can count them as errors.
    if (message.isRealtime() || message.size == 0)
        return Outcome::ignored;

    switch (stage)
    {
        case Stage::idle:
        case Stage::discarding:
            if (message.isLeadIn())
                return startAfterLeadIn();
            // While idle, only messages that look like part of a transmission are reported; other
            // traffic, such as ordinary notes, passes silently.
            if (stage == Stage::idle &&
                (message.isNibble() || message.isClosing() || (message.isSysex() && message[1] == 0x1D)))
                return fail ("no lead-in before", message);
            return Outcome::ignored;

        case Stage::awaitingModeSelect:
        {
            // Repeated lead-ins are harmless here: the decoder simply goes on waiting for the
            // mode-select message.
            if (message.isLeadIn())
                return Outcome::accepted;
            if (! message.isSysex())
                return fail ("expected the mode-select message", message);
            if (message.size != 9 || message[1] != 0x1D || message[2] != 0x03 || message[5] != 0x00 ||
                message[7] != 0x7F || message[3] > 0x7F || message[4] > 0x7F)
                return fail ("bad mode-select message", message);
            // Two seven-bit halves form the code: 0x01 and 0x0D give 128 + 13 = 141.
            pending.product = (message[3] << 7) | message[4];
            pending.controlMode = message[6];
            stage = Stage::awaitingDataLeadIn;
            return Outcome::accepted;
        }

        case Stage::awaitingDataLeadIn:
            if (! message.isLeadIn())
                return fail ("expected the lead-in after the mode-select message", message);
            stage = Stage::receivingData;
            return Outcome::accepted;

        case Stage::receivingData:
        {
            if (message.isLeadIn())
            {
                // A lead-in ends the data only after all 37 bytes. After 36 it is an error, and
                // fail() then takes the same lead-in as the start of a new transmission.
                if (received == MappingTransmission::dataSize)
                {
                    stage = Stage::awaitingClosing;
                    return Outcome::accepted;
                }
                return fail ("incomplete, " + juce::String (received) + " of 37 data bytes", message);
            }
            auto value = message.nibbleValue();
            if (! value)
                return fail ("expected a nibble message", message);
            // Checked before the write below, this keeps the index within 0 to 36.
            if (received == MappingTransmission::dataSize)
                return fail ("more than 37 data bytes", message);
            pending.data[(size_t) received++] = *value;
            return Outcome::accepted;
        }

        case Stage::awaitingClosing:
            if (! message.isClosing())
                return fail ("expected the closing message", message);
            lastComplete = pending;
            ++completeCount;
            stage = Stage::idle;
            return Outcome::completed;
    }
    return Outcome::ignored;
}

TransmissionDecoder::Outcome TransmissionDecoder::finish()
{
    // A lone lead-in is not a transmission yet.
    if (stage == Stage::idle || stage == Stage::discarding || stage == Stage::awaitingModeSelect)
    {
        // Leaving the discarding stage means that stray parts arriving later are reported again.
        stage = Stage::idle;
        return Outcome::ignored;
    }

    // The count shows how far it got: 0 before any data, and 37 of 37 when only the ending was
    // missing.
    errors.add ("Malformed transmission: incomplete, " + juce::String (received) + " of 37 data bytes");
    stage = Stage::idle;
    return Outcome::failed;
}

} // namespace ordo::simulator
