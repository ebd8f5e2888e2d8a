#pragma once

#include "cli/Arguments.h"
#include "startup/ModelStartUp.h"

namespace ordo::cli
{

// Each returns the exit status: 0 success, 1 failure (its text on standard error), 2 usage error.
// The program's context gives the ports and the device link to the commands that need them.
int runPorts (const Arguments& args, startup::ProgramContext& context);
int runSend (const Arguments& args, startup::ProgramContext& context);
int runUpgrade (const Arguments& args, startup::ProgramContext& context);
int runCatalogue (const Arguments& args, startup::ProgramContext& context);
int runDownload (const Arguments& args, startup::ProgramContext& context);
int runSettings (const Arguments& args, startup::ProgramContext& context);
int runMonitor (const Arguments& args, startup::ProgramContext& context);

} // namespace ordo::cli
