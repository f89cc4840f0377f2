#pragma once

#include "Platform/Media/UnderlayNote.h"
#include "Render/Frame/ExportRenderSnapshot.h"
#include "Render/Frame/FramePixels.h"

#include <QImage>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace velotrine::ExportFrameRenderer {

// What a layer stack whose bottom layer is a resting screen plate holds below its other
// layers: the underlay with the plate drawn on it, kept between frames. A next frame whose plate
// rests alike (its underlay, place, pose and zoom) draws it again only on the rows its new
// picture changed and lays it under its layers, instead of laying the underlay and drawing the
// whole plate again: a stage playing a recording whose screen stands still.
struct RestingBottom {
    std::shared_ptr<const ExportRenderSnapshot> snapshot; // the render state it was drawn from
    QImage image; // null until a second frame rests alike
    // What `image` holds beyond its underlay (UnderlayNote.h): the plate's rows and rest, its
    // picture and the rows of that picture each row sampled. Only `rest` is set before `image`.
    UnderlayNote note;
    PixelRowSpans spans; // of image's pixels that are not 0
    std::optional<QRect> held; // where image may hold pixels other than 0; none: anywhere
    // Its plate was drawn otherwise than by rows (another road, a shadow of its own): frames of
    // this rest draw as they would without it.
    bool declines = false;
};

// The kept bottoms of a FrameCacheSet (KeptCacheKind::restingBottoms): one per canvas drawn with
// the set's caches, taken out for the drawing of one frame and given back after it, so that two
// frames drawn at once never share one. Thread-safe.
class RestingBottoms {
public:
    RestingBottoms(std::size_t count, std::size_t bytes);

    // The kept bottom, taken out; none when none is kept or another frame holds it.
    std::optional<RestingBottom> take();
    // Gives a bottom back, in place of any kept since; dropped when it is larger than the bound.
    void keep(RestingBottom bottom);
    void clear();
    std::size_t cost() const;
    void setMaxCost(std::size_t bytes);

private:
    mutable std::mutex m_mutex;
    std::optional<RestingBottom> m_kept; // guarded by m_mutex
    std::size_t m_maxCost; // guarded by m_mutex
};

// The calling thread's cache set's bottoms (FrameCacheScope).
RestingBottoms& restingBottoms();

// For tests and benchmarks: frames that laid a kept bottom, and of those, the frames that drew it
// again only on the rows their picture changed, in this process.
std::uint64_t restingBottomsLaid();
std::uint64_t restingBottomsRedrawnInPart();
void countRestingBottomLaid(bool inPart);

} // namespace velotrine::ExportFrameRenderer
