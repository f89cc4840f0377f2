#pragma once

#include "Core/Models/MediaReference.h"
#include "Render/Frame/ExportRenderSnapshot.h"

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

} // namespace velotrine
