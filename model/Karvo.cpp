#include "model/Karvo.h"

#include "midi/MidiPortLayer.h"
#include "model/Identifiers.h"
#include "model/MappingFile.h"
#include "model/MappingHistory.h"
#include "model/MappingTransmission.h"
#include "model/MappingTree.h"
#include "model/ParameterBlock.h"
#include "model/SettingsStore.h"
#include "model/Sleeper.h"

namespace
{
constexpr int initialProductCode = 141;
} // namespace

//==============================================================================
class Karvo::Impl : private juce::ValueTree::Listener
{
public:
    Impl (ordo::midi::MidiPortLayer& portLayer, ordo::Sleeper& sleeperToUse, ordo::SettingsStore& store)
        : ports (portLayer)
        , pause (sleeperToUse)
        , settings (store)
    {
        for (auto m : { ControlMode::nuendo, ControlMode::cubase, ControlMode::logic, ControlMode::samplitude })
            modesTree.appendChild (MappingTree (m).getTree(), nullptr);
        modesTree.addListener (this);
        setCurrentMode (ControlMode::nuendo);
        history.reset (modesTree);
    }

    ~Impl() override { modesTree.removeListener (this); }

    /** Hands the tree to the settings file, which writes itself whole a few seconds after the last change. */
    void storeModes() { settings.storeModes (modesTree); }

    /**
        From now on every change is stored as it happens, so that a crash or a killed session
        loses at most the last few seconds. Not before the stored settings have been read: a
        change made earlier would replace them.
    */
    void storeEveryChange() { storingChanges = true; }

    void setCurrentMode (ControlMode m)
    {
        currentMode = m;
        currentMap = modesTree.getChildWithProperty (ids::mode, modeKey (m));
        modesTree.setProperty (ids::current, modeKey (m), nullptr);
        followCurrentMap();
    }

    /**
        The parameter block is the current map as the controller reads it. Every change to the
        maps passes through here (an edit, a reset, a load, a mode switch, the settings read at
        start), so what the editor shows from the block, what is sent and what is saved never
        drift apart. A mode without a map gives the built-in bytes.
    */
    void followCurrentMap() { block = parameterBlockFor (currentMap); }

    void setPid (int productCode)
    {
        pid = productCode;
        modesTree.setProperty (ids::pid, productCode, nullptr);
    }

    /** Restores a step of the history; an invalid step (none to go to) changes nothing. */
    bool restore (const juce::ValueTree& step)
    {
        if (! step.isValid())
            return false;
        MappingHistory::restoreInto (modesTree, step);
        setCurrentMode (parseModeKey (modesTree[ids::current].toString()));
        return true;
    }

    /** A tree without a product code leaves the one we have: zero would name no controller at all. */
    void adoptPidOf (const juce::ValueTree& tree)
    {
        if (tree.hasProperty (ids::pid))
            setPid (static_cast<int> (tree[ids::pid]));
    }

    ordo::midi::MidiPortLayer& ports;
    ordo::Sleeper& pause;
    ordo::SettingsStore& settings;
    ParameterBlock block;
    juce::String outputDeviceName;
    int pid = initialProductCode;
    juce::ValueTree modesTree { ids::modes };
    juce::ValueTree currentMap;
    ControlMode currentMode = ControlMode::cubase;
    bool savesSettingsOnDestruction = true;
    MappingHistory history;
    EditMarks marks;

private:
    void changed()
    {
        followCurrentMap();
        if (storingChanges && savesSettingsOnDestruction)
            storeModes();
    }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { changed(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { changed(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { changed(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { changed(); }
    void valueTreeRedirected (juce::ValueTree&) override { changed(); }

    bool storingChanges = false;
};

//==============================================================================
Karvo::Karvo (ordo::midi::MidiPortLayer& ports, ordo::Sleeper& sleeper, ordo::SettingsStore& settings)
    : impl (std::make_unique<Impl> (ports, sleeper, settings))
{
}

Karvo::~Karvo()
{
    if (impl->savesSettingsOnDestruction)
        saveSettings();
}

juce::ValueTree Karvo::getCurrentMap() const
{
    return impl->currentMap;
}

ControlMode Karvo::getCurrentMode() const
{
    return MappingTree (impl->currentMap).getMode();
}

void Karvo::setCurrentMode (ControlMode m)
{
    impl->setCurrentMode (m);
    recordChange();
}
int Karvo::getPid() const
{
    return impl->pid;
}
void Karvo::setPid (int productCode)
{
    impl->setPid (productCode);
}
void Karvo::setOutputDeviceName (const juce::String& name)
{
    impl->outputDeviceName = name;
}
juce::String Karvo::getOutputDeviceName() const
{
    return impl->outputDeviceName;
}
const ParameterBlock& Karvo::getParameterBlock() const
{
    return impl->block;
}
juce::ValueTree Karvo::getModesTree() const
{
    return impl->modesTree;
}
void Karvo::setSavesSettingsOnDestruction (bool shouldSave)
{
    impl->savesSettingsOnDestruction = shouldSave;
}

//==============================================================================
void Karvo::editControl (int controlId, ControlSetting setting, int value)
{
    auto control = MappingTree (impl->currentMap).getControlById (controlId);
    if (! control.isValid())
        return; // a mode without a map, or a map without the control: the edit reaches no map

    const bool keyboard = controlId == 1;
    switch (setting)
    {
        case ControlSetting::channel:
            control.setProperty (ids::chan, value, nullptr);
            break;
        case ControlSetting::curve:
            if (keyboard)
                control.setProperty (ids::curve, value, nullptr);
            break;
        case ControlSetting::octave:
            if (keyboard)
                control.setProperty (ids::octave, value, nullptr);
            break;
        case ControlSetting::transposition:
            // The stored code counts from the fourth entry of the list.
            if (keyboard)
                control.setProperty (ids::transposition, value + 4, nullptr);
            break;
        case ControlSetting::value:
            if (! keyboard)
                control.setProperty (ids::value, value, nullptr);
            break;
        case ControlSetting::sustain:
            if (controlId == 2)
                control.setProperty (ids::sustain, value, nullptr);
            break;
    }
}

void Karvo::resetCurrentMap()
{
    if (impl->currentMap.isValid())
        MappingTree (impl->currentMap).fillDefaults();
}

juce::Result Karvo::loadMapping (const juce::File& file)
{
    auto loaded = readMappingFile (file);
    if (! loaded)
        return juce::Result::fail ("Could not load mapping data");

    const auto m = MappingTree (*loaded).getMode();

    // The map is found by its exact key from now on; a missing or untidy key would leave the
    // loaded map unreachable while it has already replaced the mode's map.
    loaded->setProperty (ids::mode, modeKey (m), nullptr);

    auto& modes = impl->modesTree;
    const int index = modes.indexOf (modes.getChildWithProperty (ids::mode, modeKey (m)));
    if (index >= 0)
        modes.removeChild (index, nullptr);
    modes.addChild (*loaded, index, nullptr);

    impl->setCurrentMode (m);
    impl->adoptPidOf (modes);
    recordChange();
    impl->marks.savedOrLoaded (impl->currentMap);
    return juce::Result::ok();
}

juce::Result Karvo::saveMapping (const juce::File& file)
{
    auto xml = impl->currentMap.createXml();
    if (xml == nullptr)
        return juce::Result::fail ("Could not save current mapping to disk");
    if (! writeMappingFile (*xml, file))
        return juce::Result::fail ("Failed to write mapping file");
    impl->marks.savedOrLoaded (impl->currentMap);
    return juce::Result::ok();
}

juce::Result Karvo::sendMapping (const juce::String& name)
{
    // Without a MIDI system, "no device" would send the musician looking for the wrong fault.
    auto& layer = impl->ports;
    if (const auto unavailable = ordo::midi::describeUnavailableMidiSystem (layer); unavailable.isNotEmpty())
        return juce::Result::fail (unavailable);

    if (name.isEmpty())
        return juce::Result::fail ("No device selected");

    if (! layer.getOutputNames().contains (name))
        return juce::Result::fail (name + ": device does not exist");

    // By name again: a port that went since the list was read fails to open, never another one.
    auto output = layer.openOutput (name);
    if (output == nullptr)
        return juce::Result::fail (name + ": could not open device");

    // A port that did not take the whole mapping leaves the keyboard with part of it or none:
    // the port could not be used after all, and the keyboard is not up to date.
    const auto notTaken = juce::Result::fail (name + ": could not open device");
    auto& pause = impl->pause;
    juce::MidiBuffer buffer;
    for (const auto& step : mappingTransmission (impl->block, impl->pid, getCurrentMode()))
    {
        bool taken = false;
        if (step.send == TransmissionStep::Send::asBlock)
        {
            buffer.addEvent (step.message, 0);
            taken = output->sendBlockOfMessagesNow (buffer);
            buffer.clear();
        }
        else
        {
            taken = output->sendMessageNow (step.message);
        }
        if (! taken)
            return notTaken;

        if (step.pauseAfterMs > 0)
            pause.sleepMilliseconds (step.pauseAfterMs);
    }
    if (! output->finishSending())
        return notTaken;

    impl->marks.sent (impl->currentMap);
    return juce::Result::ok();
}

//==============================================================================
void Karvo::recordChange()
{
    impl->history.record (impl->modesTree);
}

bool Karvo::undo()
{
    // A change that no action recorded yet is a step of its own: undo takes that back first.
    recordChange();
    return impl->restore (impl->history.undo());
}

bool Karvo::redo()
{
    return impl->restore (impl->history.redo());
}

bool Karvo::canUndo() const
{
    return impl->history.canUndo();
}

bool Karvo::canRedo() const
{
    return impl->history.canRedo();
}

EditMarks::Mark Karvo::fileMark() const
{
    return impl->marks.fileMark (impl->currentMap);
}

EditMarks::Mark Karvo::keyboardMark() const
{
    return impl->marks.keyboardMark (impl->currentMap);
}

//==============================================================================
void Karvo::loadSettings()
{
    if (auto tree = impl->settings.storedModes(); tree.isValid())
    {
        impl->modesTree = tree;
        impl->setCurrentMode (parseModeKey (tree[ids::current].toString()));
        impl->adoptPidOf (tree);
    }

    // What was stored is where undo stops: the maps of an earlier run are not this run's edits.
    impl->history.reset (impl->modesTree);
    impl->storeEveryChange();
}

void Karvo::saveSettings()
{
    impl->storeModes();
}

void Karvo::tellSettingsProblemsTo (std::function<void (const juce::String& text)> teller)
{
    impl->settings.tellProblemsTo (std::move (teller));
}
