#pragma once

#include "Core/Models/ZoomBlock.h"

namespace velotrine {

// Zoom-block geometry of the zoom camera. Pure functions of their arguments; any thread.
struct ZoomLayout {
    struct TransitionDurations {
        double entry = 0; // seconds
        double exit = 0; // seconds
    };

    // Entry and exit of a block as drawn: each at least 0.05 s, both scaled down together
    // so that at least 8 % of the block (never more than 0.12 s) is left as hold.
    static TransitionDurations effectiveTransitionDurations(const ZoomBlock& zoom);

    // 0 outside [start, end] (and for an empty range), rising linearly over the effective
    // entry, 1 in the hold, falling linearly over the effective exit; within 0…1.
    static double linearProgress(double timeSeconds, const ZoomBlock& zoom);
};

} // namespace velotrine
