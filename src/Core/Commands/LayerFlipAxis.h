#pragma once

#include "Core/Utilities/EnumNames.h"

namespace velotrine {

// Which mirror flag of a layer's pose a flip turns: flipHorizontal or flipVertical.
enum class LayerFlipAxis { horizontal, vertical };

template <> struct EnumNames<LayerFlipAxis> {
    static constexpr std::string_view typeName = "LayerFlipAxis";
    static constexpr EnumCase<LayerFlipAxis> cases[] = {
        { LayerFlipAxis::horizontal, "horizontal" },
        { LayerFlipAxis::vertical, "vertical" },
    };
};

} // namespace velotrine
