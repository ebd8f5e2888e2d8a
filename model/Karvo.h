#pragma once

#include "midi/MidiPortLayer.h"
#include "model/EditMarks.h"
#include "model/ParameterBlock.h"
#include "model/SettingsStore.h"
#include "model/Sleeper.h"
#include "modes/ControlMode.h"

#include <functional>
#include <juce_data_structures/juce_data_structures.h>
#include <memory>

/** What an edit of one control changes (see Karvo::editControl). */
enum class ControlSetting
{
    channel,
    curve,         // the keyboard only
    octave,        // the keyboard only: the octave code
    transposition, // the keyboard only: the index in the transposition list
    value,         // every control but the keyboard
    sustain        // the sustain pedal only: its polarity
};

/**
    The device link: owns the maps of every control mode, the current mode, the product code, the
    chosen output and the parameter block, and keeps the block equal to what the current map says
    (parameterBlockFor) through every edit, reset, load, mode switch and restart. Reaches MIDI,
    its pauses and the settings file only through what it is given. Used on the message thread.
*/
class Karvo
{
public:
    /** Reads the maps the store holds once loadSettings is called; all three must outlive the link. */
    Karvo (ordo::midi::MidiPortLayer& ports, ordo::Sleeper& sleeper, ordo::SettingsStore& settings);

    /** Saves the settings first (unless told not to). */
    ~Karvo();

    juce::ValueTree getCurrentMap() const;
    ControlMode getCurrentMode() const;
    void setCurrentMode (ControlMode m);

    int getPid() const;
    void setPid (int productCode);

    /** The port the user chose or the editor detected; kept for the whole run, never stored. */
    void setOutputDeviceName (const juce::String& name);
    juce::String getOutputDeviceName() const;

    /** What the current map says, as the controller reads it: what the editor shows and "Send Data" sends. */
    const ParameterBlock& getParameterBlock() const;

    /**
        One edit of the current map: the control's setting takes the value, and the parameter
        block follows. A setting the control does not have, a control the map lacks or a mode
        without a map leave everything as it is.
    */
    void editControl (int controlId, ControlSetting setting, int value);

    /** Puts the current map back to its mode's defaults (see MappingTree::fillDefaults). */
    void resetCurrentMap();

    /** The `modes` node with every map. */
    juce::ValueTree getModesTree() const;

    juce::Result loadMapping (const juce::File& file);
    juce::Result saveMapping (const juce::File& file);

    /**
        Sends the current mapping to the output of this name, looked up and opened now. It
        succeeds, and the keyboard counts as up to date, only when the port took every message
        and saw them all off; it stops at the first the port refuses.
    */
    juce::Result sendMapping (const juce::String& portName);

    /**
        Ends an action of the user on the maps (an edit, a reset): what changed since the last
        action becomes one step that undo takes back. A mode switch and a load record themselves.
    */
    void recordChange();

    /** Takes the maps and the current mode back one step, or forward again; false when there is none. */
    bool undo();
    bool redo();
    bool canUndo() const;
    bool canRedo() const;

    /** Whether the current map differs from the last file saved or loaded, and from what was last sent. */
    EditMarks::Mark fileMark() const;
    EditMarks::Mark keyboardMark() const;

    /** Reads the stored settings; from then on every change reaches the settings file a few seconds later. */
    void loadSettings();
    void saveSettings();

    /** Who tells the user when the settings file cannot be read or written (see SettingsStore::tellProblemsTo). */
    void tellSettingsProblemsTo (std::function<void (const juce::String& text)> teller);

    /**
        Whether the link writes the settings at all: a few seconds after each change (once they
        have been loaded) and when the link is destroyed. The command-line tool turns it off.
    */
    void setSavesSettingsOnDestruction (bool shouldSave);

private:
    class Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (Karvo)
};
