#include "Render/Text/TextBoxSprites.h"

#include "Render/Frame/FrameCaches.h"

namespace velotrine::TextBoxSprites {

bool Inputs::operator==(const Inputs& other) const
{
    // QTransform compares fuzzily: the same pixels need the same numbers.
    const auto same = [](const QTransform& a, const QTransform& b) {
        return a.m11() == b.m11() && a.m12() == b.m12() && a.m21() == b.m21() && a.m22() == b.m22() && a.dx() == b.dx()
            && a.dy() == b.dy();
    };
    return style == other.style && wordIndex == other.wordIndex && x == other.x && y == other.y && width == other.width
        && height == other.height && canvasHeight == other.canvasHeight && same(transform, other.transform)
        && visible == other.visible;
}

std::size_t InputsHash::operator()(const Inputs& in) const
{
    return qHashMulti(0, in.style.text, in.wordIndex, in.x, in.y, in.width, in.height, in.transform.m11(),
        in.transform.m12(), in.transform.dx(), in.transform.dy());
}

RecentlyComputed<Inputs, Place, InputsHash>& places()
{
    // More than a frame holds: with fewer, each text pushed out the next and none was found.
    static RecentlyComputed<Inputs, Place, InputsHash> kept(256);
    return kept;
}

LruCache<QByteArray, QImage, KeyHash>& sprites()
{
    return ExportFrameRenderer::FrameCacheScope::caches().kept<LruCache<QByteArray, QImage, KeyHash>>(
        ExportFrameRenderer::KeptCacheKind::textSprites, 64);
}

} // namespace velotrine::TextBoxSprites
