#include "cli/Commands.h"

namespace ordo::cli
{

int runCatalogue (const Arguments&)
{
    return fail ("not available yet");
}

int runDownload (const Arguments&)
{
    return fail ("not available yet");
}

} // namespace ordo::cli
