#pragma once

#include "Core/Models/TrackKind.h"
#include "Render/Frame/FrameLayer.h"

#include <QList>

namespace velotrine {

// What each track of the visual stack draws, back to front: the one table the export's lanes
// (ExportLayerPainters.h) and the editor canvas's stack (PreviewStackBuilder.h) are both made
// from, so an image and a video on one track stack alike in both. Within a kind the layers go
// by layer index, lowest furthest back. The screen plate stands at its place in both; a group
// draws no pixels of its own in the export's lanes. A track outside the visual stack draws
// nothing. The table is in TrackLayerOrder.cpp. Pure; any thread.
const QList<FrameLayerKind>& trackLayerKinds(TrackKind track);

} // namespace velotrine
