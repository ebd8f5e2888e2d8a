#pragma once

#include "midi/MidiPortLayer.h"
#include "model/Karvo.h"
#include "model/MappingTree.h"
#include "model/SettingsStore.h"
#include "model/Sleeper.h"

#include <functional>
#include <memory>

namespace ordo::startup
{

/** Where the programs' start-ups differ. */
struct StartUpChoices
{
    /** The window program reads the port lists once before the model starts. */
    bool readPortListsFirst = false;

    /** The command-line tool and the benchmark leave the stored settings as they found them: the
        device link then writes them neither soon after a change nor at exit, and a damaged file
        is not moved aside either (the store only reads). */
    bool writeSettingsAtExit = true;
};

/**
    What one run of a program shares: its port layer, its settings store and its device link.
    Each program (the window program, the command-line tool, vint-ordo-sim's host, the tests and
    the benchmarks) builds one and hands its parts down; nothing below reaches them any other way.

    The port layer is made when first asked for, and the model started when the device link is
    first asked for, so that a command needing neither touches neither. The model's start, in this
    order: the "program" and "pitch" value labels; the port lists, when asked; the start-up map
    for Cubase; the settings store; then the device link over these ports and this sleeper, with
    the stored settings read in. From then on the parameter block is the device link's current
    map: after a restart it holds the stored mapping.
*/
class ProgramContext
{
public:
    using PortLayerMaker = std::function<std::unique_ptr<midi::MidiPortLayer>()>;

    explicit ProgramContext (PortLayerMaker makePorts, StartUpChoices choices = {}, Sleeper& sleeper = threadSleeper());

    /** Over a port layer made already. */
    explicit ProgramContext (std::unique_ptr<midi::MidiPortLayer> ports, StartUpChoices choices = {},
                             Sleeper& sleeper = threadSleeper());

    /** The device link goes first (it saves the settings), then the store (it writes them), then the ports. */
    ~ProgramContext();

    midi::MidiPortLayer& ports();

    /** The device link, the model started on first use. */
    Karvo& link();

    const MappingTree* getStartUpMap() const { return startUpMap.get(); }

    /**
        Ends the model as the program's shut-down does (the settings are written; a failure to
        write them is said on standard error); the next link() starts it again.
    */
    void stopModel();

private:
    PortLayerMaker makePorts;
    const StartUpChoices choices;
    Sleeper& sleeper;
    std::unique_ptr<midi::MidiPortLayer> portLayer;
    std::unique_ptr<MappingTree> startUpMap;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<Karvo> deviceLink;

    JUCE_DECLARE_NON_COPYABLE (ProgramContext)
};

} // namespace ordo::startup
