#pragma once

#include "Core/Timeline/TransitionEffect.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace velotrine {

// What one entry of an explicit layer stack draws. The editor's canvas orders its layers by
// its own stacking rules and names each one; the export walks its lanes instead.
enum class FrameLayerKind {
    screenPlate, // the active screen clip's plate, with its transition sides
    fallbackPlate, // the player's picture on the unposed plate while no screen clip is active
    image, // an image overlay, by clip id
    // A group's box: no pixels of its own (its members carry its opacity and clip). As a
    // request's ghost, the flattened picture of its members at the layer's time.
    group,
    video, // a video picture, by clip id
    webcam, // a webcam bubble, by clip id
    text, // a text or caption, by clip id
    shape, // a shape, pen path or privacy blur, by clip id
    keyDisplay, // the key chips
    pointer, // the enhanced pointer above every track
    // A still of a video file (stillPath at stillSeconds, grabbed at most stillMaxEdge pixels
    // long), posed and graded as its clip at `seconds`: a keyframe ghost's picture.
    videoStill,
};

struct FrameLayer {
    FrameLayerKind kind = FrameLayerKind::image;
    QUuid clipID; // the layer's clip; none for the fallback plate, key chips and pointer
    double seconds = 0; // the composition time the layer is posed at and shows
    double opacity = 1; // multiplies the layer's own
    bool backdrop = true; // its inverted-mask veil
    bool maskSourceShown = false; // a group's mask source drawn instead of left out
    bool privacyMark = false; // a privacy blur shape's eye mark, which the export never shows
    // Text, the editor's canvas only: the entrance and exit motion held at rest while the
    // layer is dragged or resized, and the faint backdrop of a selected text.
    bool motionHeld = false;
    bool selectionBackdrop = false;
    bool showFootage = true; // plates: false leaves the screen picture out
    // Screen plate: the pointer drawn inside the plate's tilted pose (no pointer layer then).
    bool pointerInPlate = false;
    // Pointer: the active plate's transition sample, whose offset, rotation and scale (not its
    // opacity or blur) it takes.
    TransitionEffect::Sample transition;
    // videoStill: the file, its time in seconds and the longest edge it is grabbed at.
    QString stillPath;
    double stillSeconds = 0;
    double stillMaxEdge = 0;
    bool operator==(const FrameLayer&) const = default;
};

// One line of the renderer's draw log: a layer of the explicit stack as it was reached.
struct FrameDrawEntry {
    FrameLayerKind kind = FrameLayerKind::image;
    QUuid clipID;
    bool operator==(const FrameDrawEntry&) const = default;
};

} // namespace velotrine
