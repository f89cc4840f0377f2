#pragma once

#include "Core/Export/ExportMemoryBudget.h"

namespace velotrine {

// How the export's video encoder spreads over the machine. Frame threads each encode a picture
// of their own and hold pictures for it, so the memory budget bounds them; look-ahead threads
// share the analysis of the pictures to come, which on one thread alone takes two fifths of the
// frame threads' work and, beside four of them, paces the whole export. They hold no pictures,
// so the processors alone bound them.
struct ExportEncoderThreads {
    int frames = 1;
    int lookahead = 1;

    bool operator==(const ExportEncoderThreads&) const = default;
};

// For `cores` processors and pictures `height` rows high, with `encoderShare` pictures of the
// memory budget for the encoder. Frame threads: one and a half a processor, as x264 takes by
// itself, up to what the share holds. Look-ahead threads: one for two frame threads and at
// most one per four processors (each split of the analysis costs a hundredth more work), at
// most four, and at least 8 rows of macroblocks each (x264's own bound for the analysis to
// stay as accurate).
ExportEncoderThreads exportEncoderThreads(int cores, int height, int encoderShare = ExportMemoryBudget::kEncoderShare);

} // namespace velotrine
