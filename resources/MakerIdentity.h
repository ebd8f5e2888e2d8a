#pragma once

namespace ordo::identity
{
inline constexpr const char* makerName = "Orlotech Sound";

// Placeholder under a reserved example domain until the maker publishes its own address;
// the About box, the editor and the upgrade wizard all take it from here.
inline constexpr const char* makerWebSite = "https://www.example.com/orlotech-sound/";
} // namespace ordo::identity
