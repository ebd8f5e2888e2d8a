#include "cli/CommandLineTool.h"

#include <iostream>

namespace ordo::cli
{

namespace
{
    int usage()
    {
        std::cerr << "usage: vint-ordo-cli ports\n"
                     "       vint-ordo-cli send <mapping.ordo> --port <name> [--product <code>]\n"
                     "       vint-ordo-cli upgrade <image.bin> --port <name> [--product <code>]\n"
                     "       vint-ordo-cli catalogue <product code>\n"
                     "       vint-ordo-cli download <product code> [--entry <index>] --out <file>\n";
        return 2;
    }
} // namespace

int run (const juce::StringArray& args)
{
    if (args.isEmpty())
        return usage();
    return usage();
}

} // namespace ordo::cli
