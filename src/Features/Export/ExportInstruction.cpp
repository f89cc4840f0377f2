#include "Features/Export/ExportInstruction.h"

#include <algorithm>

namespace velotrine {

ExportInstruction::ExportInstruction(CompositionTimeRange range, ExportRenderSnapshot frozen)
    : timeRange(range)
    , requiredSourceTrackIDs(requiredTracks(frozen))
    , snapshot(std::move(frozen))
{
}

std::optional<std::vector<int>> ExportInstruction::requiredTracks(const ExportRenderSnapshot& snapshot)
{
    std::vector<int> tracks;
    const auto add = [&](int id) {
        if (id != 0 && std::find(tracks.begin(), tracks.end(), id) == tracks.end())
            tracks.push_back(id);
    };
    add(snapshot.sourceTrackID);
    for (const CameraExportItem& item : snapshot.videoOverlays)
        add(item.compositionTrackID);
    for (const CameraExportItem& item : snapshot.cameraOverlays)
        add(item.compositionTrackID);
    if (tracks.empty())
        return std::nullopt;
    return tracks;
}

} // namespace velotrine
