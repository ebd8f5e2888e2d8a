#pragma once

#include "model/EditMarks.h"
#include "modes/ControlMode.h"

#include <juce_data_structures/juce_data_structures.h>
#include <memory>

/**
    The device link: owns the maps of every control mode, the current mode, the product code and
    the output to send to, and keeps the parameter block equal to what the current map says
    (parameterBlockFor) through every edit, reset, load, mode switch and restart. One per process,
    used on the message thread.
*/
class Karvo
{
public:
    virtual ~Karvo();

    /** Creates the instance on first use; nullptr once it has been deleted. */
    static Karvo* getInstance();

    /** Destroys the instance, which saves the settings first (unless told not to). */
    static void deleteInstance();

    /** Lets a later getInstance create a new instance after deleteInstance. Tests only. */
    static void allowNewInstanceForTesting();

    juce::ValueTree getCurrentMap() const;
    ControlMode getCurrentMode() const;
    void setCurrentMode (ControlMode m);

    int getPid() const;
    void setPid (int productCode);

    void setOutputDeviceName (const juce::String& name);
    juce::String getOutputDeviceName() const;

    /** The `modes` node with every map. */
    juce::ValueTree getModesTree() const;

    juce::Result loadMapping (const juce::File& file);
    juce::Result saveMapping (const juce::File& file);
    juce::Result sendMapping();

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

    /**
        Whether the link writes the settings at all: a few seconds after each change (once they
        have been loaded) and when the instance is destroyed. The command-line tool turns it off.
    */
    void setSavesSettingsOnDestruction (bool shouldSave);

private:
    Karvo();

    class Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (Karvo)
};

/** The current mode of the device link, or Cubase when there is no device link. */
ControlMode currentControlMode();
