#pragma once

#include "Core/Models/TimelineClip.h"
#include "Core/Models/TransitionRef.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

// What the renderers draw for the transitions of the main picture lane: the transition in
// progress at a time, with a sample of opacity, offset, scale, rotation and blur for each of
// its two clips. Pure functions; any thread.
namespace TransitionEffect {

// How one side of a transition is drawn; the defaults are the neutral values.
struct Sample {
    double opacity = 1; // multiplies the clip's opacity
    double offsetX = 0; // fraction of the width of the frame the clip is drawn into
    double offsetY = 0; // fraction of that frame's height
    double scale = 1; // about the frame's centre
    double rotation = 0; // degrees about the frame's centre
    double blur = 0; // radius
    bool operator==(const Sample&) const = default;
};

struct Pair {
    double progress = 0; // 0…1
    Sample outgoing; // the clip that ends (betweenClipA)
    Sample incoming; // the clip that begins (betweenClipB)
    QUuid outgoingClipID;
    QUuid incomingClipID;
};

struct Samples {
    Sample outgoing;
    Sample incoming;
};

// The transition in progress at the time, or nothing. A transition is centred on the cut
// (the outgoing clip's end) and lasts its duration, at least 0.08 s; the first one in list
// order that is in progress wins. Transitions of style none, or whose two clips are not both
// among `screenClips`, never play.
std::optional<Pair> pair(
    double seconds, const QList<TransitionRef>& transitions, const QList<TimelineClip>& screenClips);

// The two samples of a style at a progress (clamped to 0…1; NaN counts as 0).
Samples applyPair(TransitionRef::Style style, double progress);

// The menu sections: "Blend", "Swipe", "Lens", each with its styles in case order; none is in
// no group. Titles are displayName(style).
struct StyleGroup {
    QString group;
    QList<TransitionRef::Style> styles;
};
QList<StyleGroup> groupedStyles();

} // namespace TransitionEffect

} // namespace velotrine
