#pragma once

namespace ordo::identity
{
inline constexpr const char* applicationName = "Tastrobox Vint Ordo";
inline constexpr const char* versionNumber = "1.18";
inline constexpr const char* buildNumber = "35";
} // namespace ordo::identity
