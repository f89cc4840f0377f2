#pragma once

#include "Core/Utilities/EnumNames.h"

#include <QSize>

namespace velotrine {

// Output size and bit-rate class of a screen recording, stored by case name. The order is
// part of the contract: the H.264 bit rate is pixels × (position + 2) per second.
enum class CaptureQuality { compact, balanced, max };

template <> struct EnumNames<CaptureQuality> {
    static constexpr std::string_view typeName = "CaptureQuality";
    static constexpr EnumCase<CaptureQuality> cases[] = {
        { CaptureQuality::compact, "compact" },
        { CaptureQuality::balanced, "balanced" },
        { CaptureQuality::max, "max" },
    };
};

// 0 for compact, 1 for balanced, 2 for max.
int captureQualityPosition(CaptureQuality quality);

// The longest edge a capture is written at: 1920 for compact, 3840 otherwise.
int captureQualityLongEdge(CaptureQuality quality);

// The pixel size a capture of width × height is written at: each side made even and at
// least 2 (a side below 3 becomes 2, any other loses its lowest bit); a longer side above the
// quality's long edge scales both down by long edge / longer side (in double precision,
// floored) and makes them even and at least 2 again, so the long edge may end two pixels
// under the cap. Pure.
QSize cappedSize(CaptureQuality quality, int width, int height);

} // namespace velotrine
