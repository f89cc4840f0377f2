#pragma once

#include "Core/Models/TransitionRef.h"
#include "Core/Timeline/TimelineClipIndex.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

class QPainter;

namespace velotrine {

class TimelinePanelModel;
struct TimelinePanelState;
struct TimelineRowContext;
struct VelotrineProject;

// One cut between adjacent main picture clips A and B, and the transition stored from A to B
// (none when absent, of style `none`, or stored the other way round).
struct TransitionCutPair {
    int index = 0;
    QUuid clipA;
    QUuid clipB;
    // A's end, in timeline seconds.
    double cutSeconds = 0;
    std::optional<TransitionRef> transition;
    bool operator==(const TransitionCutPair&) const = default;
};

// The handles on the cuts of the main recording: which pairs form cuts, where each handle sits
// in a screen lane's row, how it is drawn, and the edits it makes. Main thread.
namespace TransitionCutHandles {

inline constexpr double kSmallestGap = -0.002; // inclusive
inline constexpr double kGapBelow = 0.08; // exclusive
inline constexpr double kAddedSeconds = 0.4;
inline constexpr double kEmptyWidth = 22;
inline constexpr double kSmallestBarWidth = 28;
inline constexpr double kShortestSeconds = 0.12;
inline constexpr double kLongestSeconds = 2.0;
inline constexpr double kDragDistance = 2;
inline constexpr double kRowHeight = 44;
inline constexpr double kEmptyRestingSeconds = 0.35;

// Whether a gap B.start − A.end makes a cut (not-a-number makes none).
bool isCut(double gap);

// One entry per adjacent pair of main picture clips sorted stably by start: a pair when it
// forms a cut, none otherwise.
QList<std::optional<TransitionCutPair>> pairs(const VelotrineProject* project);

// The pairs of the project, recomputed only when its clips or transitions change.
class PairCache {
public:
    const QList<std::optional<TransitionCutPair>>& resolve(const VelotrineProject* project, std::uint64_t clipsPrint);

private:
    bool m_built = false;
    const VelotrineProject* m_project = nullptr;
    std::uint64_t m_clipsPrint = 0;
    QList<TransitionRef> m_transitions;
    QList<std::optional<TransitionCutPair>> m_pairs;
};

// The live duration of a drag on this pair, else the transition's, else 0.35 s.
double durationSeconds(const TransitionCutPair& pair, const TimelinePanelState& state);
// 22 without a transition; else max(28, duration × pps).
double barWidth(const TransitionCutPair& pair, const TimelinePanelState& state, double pixelsPerSecond);
// The handle's frame in row coordinates: centred on the cut, rowHeight − 14 high, 4 pt below
// the row's vertical centre.
QRectF frame(const TransitionCutPair& pair, const TimelinePanelState& state, const TimelineRowContext& row);
// "Hover to add transition", or "<style> · 0.40s — drag to resize".
QString toolTip(const TransitionCutPair& pair, const TimelinePanelState& state);
// A drag's duration: base + the translation in seconds, kept within 0.12...2 s.
double draggedDuration(double baseSeconds, double translationPoints, double pixelsPerSecond);

// Draws the handle in `frame` (row coordinates): a dashed box with a plus when `hovered` and
// empty, the gradient bar with the style's title when holding a transition, nothing otherwise.
void paint(QPainter& painter, const TransitionCutPair& pair, const QRectF& frame, bool selected, bool hovered);

// The handle's edits, through the panel's callbacks.
// Selects the transition alone: clip and zoom selections and focus cleared.
void select(TimelinePanelModel& model, const QUuid& transitionID);
// A fresh 0.4 s transition of `style` from A to B, sent and then selected.
void add(TimelinePanelModel& model, const TransitionCutPair& pair, TransitionRef::Style style);
// Replaces the transition (same id) and makes it the selected one.
void update(TimelinePanelModel& model, const TransitionRef& transition);
// Removes it; clears the selected transition only when it was this one.
void remove(TimelinePanelModel& model, const QUuid& transitionID);

} // namespace TransitionCutHandles

} // namespace velotrine
