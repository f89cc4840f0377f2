#pragma once

#include "Features/Recording/RecordBar/RecordPanelScreens.h"

namespace velotrine {

// Two 1920x1080 screens side by side, the left one primary, usable areas equal to frames.
inline RecordPanelScreens twoTestScreens()
{
    RecordPanelScreens screens;
    screens.screens.append({ QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080) });
    screens.screens.append({ QRectF(1920, 0, 1920, 1080), QRectF(1920, 0, 1920, 1080) });
    screens.primary = 0;
    return screens;
}

} // namespace velotrine
