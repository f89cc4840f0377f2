#pragma once

#include "Core/Models/MediaReference.h"
#include "Render/Frame/ExportRenderSnapshot.h"
#include "Render/Frame/FrameLayer.h"

#include <QHash>
#include <QList>
#include <QSize>

namespace velotrine {

// The picture size the stage asks of each playing video overlay's composition track when it
// draws the canvas at `deviceSize` pixels at `time` (ExportFrameRenderer::
// videoOverlayTrackSize, with the size of the clip's media): only the tracks that need less
// than their own size are listed. Main thread; pure.
QHash<int, QSize> overlayTrackSizes(
    const ExportRenderSnapshot& snapshot, const QList<MediaReference>& media, double time, QSize deviceSize);

// The same bound for the stills of the video overlays the composition does not play (a reversed
// clip, a freeze frame): each video layer's still is asked no larger than it is shown, its
// stillMaxEdge lowered to that side. Ghosts' stills and overlays shown at their media's size
// keep theirs. Main thread.
void fitOverlayStills(QList<FrameLayer>& layers, const ExportRenderSnapshot& snapshot,
    const QList<MediaReference>& media, double time, QSize deviceSize);

} // namespace velotrine
