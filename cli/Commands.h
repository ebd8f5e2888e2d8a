#pragma once

#include "cli/Arguments.h"

namespace ordo::cli
{

// Each returns the exit status: 0 success, 1 failure (its text on standard error), 2 usage error.
int runPorts (const Arguments& args);
int runSend (const Arguments& args);
int runUpgrade (const Arguments& args);
int runCatalogue (const Arguments& args);
int runDownload (const Arguments& args);
int runSettings (const Arguments& args);
int runMonitor (const Arguments& args);

} // namespace ordo::cli
