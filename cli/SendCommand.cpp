#include "cli/Commands.h"

namespace ordo::cli
{

int runSend (const Arguments&)
{
    return fail ("not available yet");
}

} // namespace ordo::cli
