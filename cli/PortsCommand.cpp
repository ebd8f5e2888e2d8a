#include "cli/Commands.h"

namespace ordo::cli
{

int runPorts (const Arguments&)
{
    return fail ("not available yet");
}

} // namespace ordo::cli
