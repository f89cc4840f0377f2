#pragma once

#include "Core/UI/Lucide.h"

#include <QString>

#include <array>

namespace velotrine {

// The pages of the library's sidebar, in their order.
enum class LibraryNav { projects, assets, screenshots };

inline constexpr std::array<LibraryNav, 3> kLibraryNavs
    = { LibraryNav::projects, LibraryNav::assets, LibraryNav::screenshots };

QString libraryNavLabel(LibraryNav nav);
Lucide::Icon libraryNavIcon(LibraryNav nav);

} // namespace velotrine
