#pragma once

#include "Render/Frame/ExportRenderSnapshot.h"
#include "Render/Frame/FrameLayer.h"

#include <QList>

namespace velotrine::test {

// The stack of the snapshot's first screen plate and its image overlays at `seconds`, with the
// first picture under the plate when `pictureUnder`.
inline QList<FrameLayer> plateAndPictureLayers(const ExportRenderSnapshot& snapshot, double seconds, bool pictureUnder)
{
    FrameLayer plate;
    plate.kind = FrameLayerKind::screenPlate;
    plate.clipID = snapshot.screenClips.value(0).id;
    plate.seconds = seconds;
    QList<FrameLayer> layers { plate };
    for (const OverlayExportItem& item : snapshot.overlays) {
        FrameLayer picture;
        picture.kind = FrameLayerKind::image;
        picture.clipID = item.clipID;
        picture.seconds = seconds;
        if (pictureUnder && layers.size() == 1)
            layers.prepend(picture);
        else
            layers.append(picture);
    }
    return layers;
}

} // namespace velotrine::test
