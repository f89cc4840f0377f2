#pragma once

#include "Core/Utilities/EnumNames.h"

namespace velotrine {

// How a generated caption set is placed: replacing the existing captions, or stacked above
// them. Stored by case name.
enum class CaptionApplyMode { replaceExisting, addAbove };

template <> struct EnumNames<CaptionApplyMode> {
    static constexpr std::string_view typeName = "CaptionApplyMode";
    static constexpr EnumCase<CaptionApplyMode> cases[] = {
        { CaptionApplyMode::replaceExisting, "replaceExisting" },
        { CaptionApplyMode::addAbove, "addAbove" },
    };
};

} // namespace velotrine
