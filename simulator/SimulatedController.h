#pragma once

#include "simulator/ControlPlayer.h"
#include "simulator/SimulatedBootloader.h"
#include "simulator/TransmissionDecoder.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace ordo::simulator
{

/** What the controller asks of whoever carries its messages, in order. */
struct ControllerOutput
{
    enum class Kind
    {
        reply,               // send `message` from the controller's current port
        showNormalPorts,     // its normal-mode ports appear (the bootloader ports vanish)
        showBootloaderPorts, // the bootloader ports appear (the normal ports vanish)
        unplug,              // all its ports vanish for good
        reenumerate,         // its ports leave and come back under the same name; what is open on them is dead
        saveState            // a transmission or a firmware transfer completed
    };

    Kind kind = Kind::reply;
    juce::MidiMessage message;
    int delayMs = 0;
};

/**
    A Tastrobox Vint controller without hardware: in normal mode it receives mapping
    transmissions; on the upgrade-mode request for its product it turns into its bootloader;
    a reset there brings it back to normal mode with the written image installed.
*/
class SimulatedController
{
public:
    enum class Mode
    {
        normal,
        bootloader
    };

    static const juce::String bootloaderPortName;

    /** Starting in the bootloader stands for a keyboard left there by an upgrade that did not finish. */
    SimulatedController (juce::String normalPortName, FaultPlan faults, Mode startMode = Mode::normal);

    /** One message the host sent to the controller's current port. */
    std::vector<ControllerOutput> feed (const juce::MidiMessage& message);
    std::vector<ControllerOutput> feed (RawMessage message);

    /** Puts it in firmware-upgrade mode before anything is sent, as a keyboard a failed upgrade left there. */
    void startInBootloader();

    /**
        What moving a control sends at this position, following the last mapping it took (the
        factory settings before the first). In firmware-upgrade mode the controls send nothing.
    */
    PlayedControl play (int controlId, int position) const;

    /** The process ends: an unfinished transmission counts as an error. */
    void finish();

    /**
        Power comes back after the ports vanished: the controller starts again in the mode it was
        in, the bootloader with a fresh session (what was erased stays erased), normal mode
        without whatever transmission was under way.
    */
    void restart();

    Mode getMode() const { return mode; }
    int getProductCode() const { return productCode; }
    const juce::String& getNormalPortName() const { return normalPortName; }
    juce::String getCurrentPortName() const { return mode == Mode::normal ? normalPortName : bootloaderPortName; }

    const TransmissionDecoder& getTransmissions() const { return transmissions; }
    const SimulatedBootloader& getBootloader() const { return bootloader; }
    const juce::StringArray& getErrors() const { return errors.getTexts(); }
    const std::vector<juce::uint8>& getInstalledImage() const { return installedImage; }

    /** The state file's document. */
    juce::var toJson() const;

private:
    bool isUpgradeRequestForMe (RawMessage message) const;
    /** The last complete mapping's data bytes, or the factory ones before the first. */
    const ControlPlayer::Settings& settingsInForce() const;
    void install();

    const juce::String normalPortName;
    const int productCode;
    Mode mode = Mode::normal;
    ErrorLog errors;
    TransmissionDecoder transmissions { errors };
    SimulatedBootloader bootloader;
    std::vector<juce::uint8> installedImage;
};

} // namespace ordo::simulator
