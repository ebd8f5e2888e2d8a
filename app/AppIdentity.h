/*
 * Compile-time strings for the program's name, version and build; the version comes from
 * ordo::version.
 */
#pragma once

#include "ProgramVersion.h"

namespace ordo::identity
{
inline constexpr const char* applicationName = "Tastrobox Vint Ordo";
inline constexpr const char* versionNumber = ordo::version::number;
inline constexpr const char* buildNumber = "35";
} // namespace ordo::identity
