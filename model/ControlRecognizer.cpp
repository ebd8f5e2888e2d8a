#include "model/ControlRecognizer.h"

#include "model/ControlTables.h"

namespace
{
constexpr int noteOff = 0x8, noteOn = 0x9, controller = 0xB, pitchBend = 0xE;

/** Note, poly pressure and controller messages name a number; the others carry only a value. */
bool namesANumber (int type) noexcept
{
    return type >= noteOff && type <= controller;
}

bool isChannelMessage (int type) noexcept
{
    return type >= noteOff && type <= pitchBend;
}

/** A note-off belongs to the note that a note-on started. */
int sameKindAs (int type) noexcept
{
    return type == noteOff ? noteOn : type;
}
} // namespace

ControlRecognizer::ControlRecognizer (const ParameterBlock& block)
{
    // The keys send every note on their channel, whatever their record's high nibble says.
    sends[0] = { 1, (noteOn << 4) | (block.keysRecord[0] & 0x0F), -1 };

    for (int controlId = 2; controlId <= numControls; ++controlId)
    {
        const auto record = (size_t) recordIndexFor (controlId);
        const auto& bytes = kindOf (controlId) == ControlKind::pedalAndWheel ? block.pedalWheelRecords[record].data()
                                                                             : block.jogWheelRecords[record].data();
        const int status = bytes[1];
        // A data byte is seven bits: the keyboard sends a stored 0xC8 as 0x48.
        const int number = namesANumber (status >> 4) ? (bytes[2] & 0x7F) : -1;
        sends[(size_t) controlId - 1] = { controlId, status, number };
    }
}

int ControlRecognizer::controlIdOf (const juce::uint8* data, int size) const noexcept
{
    if (data == nullptr || size < 1)
        return noControl;

    const int status = data[0];
    const int type = status >> 4;
    if (! isChannelMessage (type) || (namesANumber (type) && size < 2))
        return noControl;
    const int number = namesANumber (type) ? data[1] : -1;

    auto gives = [&] (const Sends& s, bool exactNumber)
    {
        if (sameKindAs (s.status >> 4) != sameKindAs (type) || (s.status & 0x0F) != (status & 0x0F))
            return false;
        return exactNumber ? (s.number >= 0 && s.number == number) : s.number < 0;
    };

    for (bool exactNumber : { true, false })
        for (const auto& s : sends)
            if (gives (s, exactNumber))
                return s.controlId;
    return noControl;
}

int ControlRecognizer::controlIdOf (const juce::MidiMessage& message) const noexcept
{
    return controlIdOf (message.getRawData(), message.getRawDataSize());
}

juce::String ControlRecognizer::nameOf (const juce::MidiMessage& message) const
{
    return controlName (controlIdOf (message));
}

juce::String ControlRecognizer::controlName (int controlId)
{
    static const char* const names[] = { "Keys", "Sus", "Expr", "Pitch", "Mod", "Knob upper", "Knob lower" };
    return juce::isPositiveAndNotGreaterThan (controlId, numControls) && controlId != noControl
               ? juce::String (names[controlId - 1])
               : juce::String ("other");
}
