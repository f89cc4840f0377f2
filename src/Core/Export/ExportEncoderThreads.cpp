#include "Core/Export/ExportEncoderThreads.h"

#include <algorithm>

namespace velotrine {

namespace {

constexpr int kMostLookaheadThreads = 4; // its own serial part stays, however many share it
constexpr int kRowsPerLookaheadThread = 8 * 16;

} // namespace

ExportEncoderThreads exportEncoderThreads(int cores, int height, int encoderShare)
{
    cores = std::max(cores, 1);
    ExportEncoderThreads threads;
    threads.frames = std::min(cores * 3 / 2, ExportMemoryBudget::encoderThreads(encoderShare));
    threads.frames = std::max(threads.frames, 1);
    // Half the frame threads carry the analysis' share; only a machine with processors to
    // spare runs it beside them.
    const int wanted = std::min((threads.frames + 1) / 2, (cores + 2) / 4);
    const int byRows = std::max(height / kRowsPerLookaheadThread, 1);
    threads.lookahead = std::clamp(wanted, 1, std::min(kMostLookaheadThreads, byRows));
    return threads;
}

} // namespace velotrine
