#pragma once

#include "Platform/Media/UnderlayNote.h"
#include "Render/Frame/ExportRenderSnapshot.h"
#include "Render/Frame/FramePixels.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <memory>
#include <optional>

namespace velotrine::ExportFrameRenderer {

// What a playing canvas's stack holds below its other layers while its bottom layer is a resting
// screen plate: the underlay with the plate drawn on it, kept from frame to frame in the
// canvas's holder (FrameRequest::restingBottom). A next frame whose plate rests alike (its
// render state, underlay, place, pose and zoom) draws it again only on the pixels its new picture
// changed and lays it under its other layers, instead of laying the underlay and drawing the
// whole plate again: a stage playing a recording whose screen stands still. One drawing at a
// time.
struct RestingBottom {
    std::shared_ptr<const ExportRenderSnapshot> snapshot; // the render state it rests in
    QImage image; // allocated from the second frame that rests alike
    // What `image` holds beyond its underlay (UnderlayNote.h): the plate's rows and rest, its
    // picture and where in the picture each row sampled; only `rest` until `image` is drawn.
    UnderlayNote note;
    RowSpans spans; // of image's pixels that are not 0
    std::optional<QRect> held; // where image may hold pixels other than 0; none: anywhere
    // Its plate was drawn otherwise than by rows (another road, a turned plate): frames of this
    // rest draw as they would without it.
    bool declines = false;

    // Forgets what `image` holds, keeping only the rest for the next frame to compare.
    void restsAs(
        std::shared_ptr<const ExportRenderSnapshot> state, std::shared_ptr<const UnderlayRest> rest, bool declining)
    {
        note.forget();
        note.rest = std::move(rest);
        snapshot = std::move(state);
        spans.clear();
        held.reset();
        declines = declining;
    }
};

// For tests and benchmarks: frames that laid a kept bottom, and of those, the frames that drew it
// again only on the pixels their picture changed, in this process.
std::uint64_t restingBottomsLaid();
std::uint64_t restingBottomsRedrawnInPart();
void countRestingBottomLaid(bool inPart);

} // namespace velotrine::ExportFrameRenderer
