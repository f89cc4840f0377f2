#pragma once

#include "Render/Frame/ExportRenderSnapshot.h"

#include <QString>

#include <optional>

namespace velotrine::ExportFrameRenderer {

// The key under which a frame may be reused, or nothing when the frame may change.
//
// A key exists only while the active screen clip is a freeze frame and nothing moves: no text
// or shape item is active, no screen transition runs, the background is not a video, and no
// active item (the freeze clip itself, webcam items, video pictures, image overlays) has
// keyframes, sits in a group that has keyframes, or is in its webcam entrance or exit motion
// at the time. Within that, the key holds the clip id, the zoom values ("%.3f|%.3f|%.3f|%.3f|
// %.2f": scale, window origin, window size, motion blur) and, when any is active, "|v:" with
// the sorted "ID:source time" of the active webcam items and video pictures and "|i:" with
// the sorted ids of the active image overlays. Numbers are locale-free. Pure; any thread.
std::optional<QString> staticFreezeCacheKey(double time, const ExportRenderSnapshot& snapshot);

} // namespace velotrine::ExportFrameRenderer
