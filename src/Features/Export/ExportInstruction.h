#pragma once

#include "Core/Media/CompositionTime.h"
#include "Render/Frame/ExportRenderSnapshot.h"

#include <memory>
#include <optional>
#include <vector>

namespace velotrine {

// The one instruction of a video export: the frozen snapshot over the whole output, and the
// composition tracks whose frames every frame request must carry. Made once per export by
// the export pipeline, read-only afterwards and shared by every request (hold it in a
// shared_ptr to const); any thread.
struct ExportInstruction {
    CompositionTimeRange timeRange; // from 0 over the whole output
    bool enablePostProcessing = false;
    bool containsTweening = true;
    // The screen track (when not 0), then the tracks of the video pictures and of the webcam
    // items, each once and never 0; nothing when that list would be empty.
    std::optional<std::vector<int>> requiredSourceTrackIDs;
    int passthroughTrackID = 0; // 0: no pass-through
    ExportRenderSnapshot snapshot;

    ExportInstruction(CompositionTimeRange timeRange, ExportRenderSnapshot snapshot);

    static std::optional<std::vector<int>> requiredTracks(const ExportRenderSnapshot& snapshot);

    // The instruction's snapshot for frame requests, keeping the instruction alive.
    static std::shared_ptr<const ExportRenderSnapshot> sharedSnapshot(
        const std::shared_ptr<const ExportInstruction>& instruction)
    {
        return instruction ? std::shared_ptr<const ExportRenderSnapshot>(instruction, &instruction->snapshot) : nullptr;
    }
};

} // namespace velotrine
