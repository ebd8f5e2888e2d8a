#pragma once

#include "simulator/ErrorLog.h"
#include "simulator/WireMessages.h"

#include <array>

namespace ordo::simulator
{

/** What a complete mapping transmission tells the controller. */
struct MappingTransmission
{
    static constexpr int dataSize = 37;

    int product = 0;
    int controlMode = 0;
    std::array<juce::uint8, dataSize> data {};
};

/**
    The normal-mode receiver of a mapping transmission: lead-in, mode-select message, lead-in,
    37 nibble messages, lead-in, closing message. Only a complete, well-formed transmission is
    kept; anything else is recorded as an error and dropped.
*/
class TransmissionDecoder
{
public:
    explicit TransmissionDecoder (ErrorLog& errorLog);

    enum class Outcome
    {
        ignored,
        accepted,
        completed,
        failed
    };

    Outcome feed (RawMessage message);

    /** No more input is coming (the controller leaves normal mode or the process ends). */
    Outcome finish();

    bool hasComplete() const { return completeCount > 0; }
    int getCompleteCount() const { return completeCount; }
    const MappingTransmission& getLastComplete() const { return lastComplete; }

private:
    enum class Stage
    {
        idle,
        discarding,
        awaitingModeSelect,
        awaitingDataLeadIn,
        receivingData,
        awaitingClosing
    };

    Outcome fail (const juce::String& text, RawMessage message);
    Outcome startAfterLeadIn();

    ErrorLog& errors;
    Stage stage = Stage::idle;
    MappingTransmission pending;
    int received = 0;
    MappingTransmission lastComplete;
    int completeCount = 0;
};

} // namespace ordo::simulator
