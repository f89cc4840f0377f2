#pragma once

#include <QList>
#include <QMargins>
#include <QRectF>
#include <QSize>

#include <cstdint>

namespace velotrine {

// What the stage's kept canvas picture was rendered from. The picture is rendered again only
// when one of these moved: the stage's frame epoch (every evaluation, clock tick and arrived
// picture), the device size, the framing, the player's decoded pictures or the clock. Guides, rulers,
// handles, snap lines, the marquee and tooltips are painted over the kept picture, so a change
// of them alone renders nothing.
struct CanvasPictureKey {
    std::uint64_t frameEpoch = 0;
    QSize deviceSize;
    QRectF imageRect; // stage points, unzoomed
    bool clipsToCanvasFrame = false;
    QMargins bleed;
    // Track id and QImage::cacheKey of each decoded picture handed to the renderer.
    QList<qint64> sourcePictures;
    // The live zoom camera follows the clock, without motion blur while playing or scrubbing.
    double clockSeconds = 0;
    bool liveCamera = false;

    bool operator==(const CanvasPictureKey&) const = default;
    // Differs only in how the picture maps onto the screen (the view zoom and pan moved it).
    bool sameContent(const CanvasPictureKey& other) const
    {
        return frameEpoch == other.frameEpoch && sourcePictures == other.sourcePictures
            && clockSeconds == other.clockSeconds && liveCamera == other.liveCamera;
    }
};

} // namespace velotrine
