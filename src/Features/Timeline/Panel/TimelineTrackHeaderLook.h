#pragma once

#include "Core/Models/TrackKind.h"
#include "Core/UI/Lucide.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>

namespace velotrine {

class TimelineClipIndex;
struct VelotrineProject;

// What one lane's header shows, derived afresh from the lane and the project on every paint:
// its label, its lock, eye and speaker buttons with their states, and where it sits in the
// reorderable stack. No widgets, no state.
namespace TimelineTrackHeaderLook {

// "Main", "Overlay 2", "Camera"; numbered tracks read "Music 1" only while the track's clips
// lie on two layers or more. `index` is built from the project's clips.
QString laneLabel(const TimelineLane& lane, const VelotrineProject* project, const TimelineClipIndex& index);
// The lane's own clips are all muted or at volume 0.0001 or less; an empty lane is not muted,
// and a volume that is not a number keeps the lane audible.
bool isLaneMuted(const TimelineLane& lane, const VelotrineProject* project, const TimelineClipIndex& index);

enum class Button { lock, eye, speaker };
enum class Tint { secondary, accent, danger };

struct ButtonLook {
    Button button = Button::lock;
    Lucide::Icon icon = Lucide::Icon::lockOpen;
    Tint tint = Tint::secondary;
    QString toolTip;
    // The state the button asks for: locked, hidden or muted.
    bool sends = true;
};

struct Look {
    TimelineLane lane;
    QString label;
    bool hidden = false;
    bool locked = false;
    bool muted = false;
    bool stacking = false;
    std::optional<int> reorderPosition;
    double height = 0;
    bool compact = false;
    double buttonSide = 18;
    double iconSize = 11;
    double labelPointSize = 11;
    double gripSize = 10;
    double gripColumn = 14;
    double leadingInset = 6;
    double spacing = 2;
    // Lock, eye, then the speaker when the track has one.
    QList<ButtonLook> buttons;
    // The name area can be dragged to reorder the stack.
    bool reorderable() const { return stacking && !locked; }
    const ButtonLook* buttonFor(Button button) const;
};

Look look(const TimelineLane& lane, const VelotrineProject* project, const TimelineClipIndex& index,
    const QList<TimelineLane>& reorderableLanes, double height);

// The header's parts within its rectangle (labelWidth wide, the lane's height high).
struct Geometry {
    QRectF grip;
    QRectF label;
    // The grip and the label: the click and drag target.
    QRectF nameArea;
    // Lock, eye, speaker; the speaker's square stays where a track has none.
    std::array<QRectF, 3> buttons;
};
Geometry geometry(const Look& look, const QRectF& header);

// The reorder target of a header drag: the lane's position moved by the drag in whole rows of
// its own pitch (halves away from zero), kept within the list.
int reorderTarget(int position, int count, double translationY, double rowPitch);

} // namespace TimelineTrackHeaderLook

} // namespace velotrine
