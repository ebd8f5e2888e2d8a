#pragma once

#include "model/MappingTree.h"

#include <memory>

namespace ordo::startup
{

/** Where the programs' start-ups differ. */
struct StartUpChoices
{
    /** The window program reads the port lists once before the model starts. */
    bool readPortListsFirst = false;

    /** The command-line tool and the benchmark leave the stored settings as they found them: the
        device link then writes them neither soon after a change nor at exit. */
    bool writeSettingsAtExit = true;
};

/**
    The model's start-up, shared by the window program, the command-line tool, the tests and the
    benchmark, so that the parameter block holds the same bytes in each. In this order: the
    "program" and "pitch" value labels; the port lists, when asked; the start-up map for Cubase;
    then the device link, with the stored settings read in. From then on the parameter block is
    the device link's current map: after a restart it holds the stored mapping.

    Returns the start-up map, which the caller keeps for as long as it runs. The device link is
    Karvo::getInstance() afterwards (nullptr once it has been deleted).
*/
std::unique_ptr<MappingTree> startModel (StartUpChoices choices = {});

} // namespace ordo::startup
