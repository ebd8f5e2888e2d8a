#pragma once

// The device link as the program has it right after start-up, with no stored settings: each fuzz
// input starts from it, so that no input leaves state behind for the next one.

#include "model/Karvo.h"

namespace ordo::fuzz
{

inline Karvo& freshDeviceLink()
{
    Karvo::deleteInstance();
    Karvo::allowNewInstanceForTesting();
    auto* link = Karvo::getInstance();
    link->setSavesSettingsOnDestruction (false);
    return *link;
}

} // namespace ordo::fuzz
