#pragma once

#include "Core/Models/TextClipStyle.h"
#include "Core/Utilities/LruCache.h"
#include "Render/Text/RecentlyComputed.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QTransform>

#include <cstddef>

namespace velotrine {

// The kept pictures of drawn text boxes (StyledTextPainter): a box's text drawn once into a
// bitmap of the device pixels it covers and drawn from there again while nothing that decides
// its pixels changes. Shared by every thread that draws.
namespace TextBoxSprites {

// What names a text box's sprite and where it lies: laying the text out and writing its style
// out again for every frame of a still caption cost more than drawing the kept sprite.
struct Inputs {
    TextClipStyle style;
    int wordIndex = -1;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double canvasHeight = 0;
    QTransform transform; // the painter's, affine
    QRect visible; // the target's pixels, or none
    bool operator==(const Inputs& other) const;
};

struct Place {
    QRect pixels; // device pixels
    bool fits = false; // small enough to keep
    bool unseen = false; // wholly outside the target
    QByteArray key; // names the sprite in sprites()
};

struct InputsHash {
    std::size_t operator()(const Inputs& in) const;
};

struct KeyHash {
    std::size_t operator()(const QByteArray& key) const { return qHash(key); }
};

// The places of the inputs drawn lately.
RecentlyComputed<Inputs, Place, InputsHash>& places();

// The sprites by their key: captions redraw the same words for many frames. Kept in the frame
// caches of the drawing thread's scope.
LruCache<QByteArray, QImage, KeyHash>& sprites();

} // namespace TextBoxSprites

} // namespace velotrine
