#include "cli/Commands.h"

namespace ordo::cli
{

int runUpgrade (const Arguments&)
{
    return fail ("not available yet");
}

} // namespace ordo::cli
