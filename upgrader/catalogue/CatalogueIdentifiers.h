#pragma once

#include <juce_core/juce_core.h>

/**
    The names in a firmware catalogue document, defined once for the client, the wizard and the
    command-line tool: the entries' attributes, and the type of the list the wizard keeps.
*/
namespace orlo::catalogueIds
{
#define ORLO_DECLARE_ID(name) inline const juce::Identifier name { #name };

ORLO_DECLARE_ID (firmwares) // an empty list, before the fetch replaces it with the document's root
ORLO_DECLARE_ID (pid)       // the product the image is for, decimal
ORLO_DECLARE_ID (name)      // shown to the user
ORLO_DECLARE_ID (version)   // shown to the user
ORLO_DECLARE_ID (fw)        // the image's path below the server's root
ORLO_DECLARE_ID (sha256)    // the image's checksum, when the entry gives one

#undef ORLO_DECLARE_ID
} // namespace orlo::catalogueIds
