#pragma once

#include "Core/Utilities/EnumNames.h"

namespace velotrine {

// The appearance of the application's chrome: follow the system, light or dark. Stored by
// case name ("system", "light", "dark").
enum class AppearanceMode { system, light, dark };

template <> struct EnumNames<AppearanceMode> {
    static constexpr std::string_view typeName = "AppearanceMode";
    static constexpr EnumCase<AppearanceMode> cases[] = {
        { AppearanceMode::system, "system" },
        { AppearanceMode::light, "light" },
        { AppearanceMode::dark, "dark" },
    };
};

} // namespace velotrine
