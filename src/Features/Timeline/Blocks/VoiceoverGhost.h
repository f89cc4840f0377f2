#pragma once

#include "Core/Models/TimelineClip.h"
#include "Core/Models/TrackKind.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QRectF>

#include <cstdint>
#include <optional>

class QPainter;

namespace velotrine {

class TimelineLaneArea;
class TimelinePanelModel;
struct TimelineRowContext;

// The provisional block of a voiceover take being recorded: green, dashed, "Recording", from
// the take's timeline start and growing with the wall clock, on the microphone layer where
// the finished take will land. It takes no hits. Main thread.
namespace VoiceoverGhost {

// The seconds the block spans: the time since the take began, at least 0.08 s; 0.08 s without
// a start.
double shownSeconds(std::optional<double> elapsed);
// The microphone layer the take lands on so far.
std::int64_t layer(const QList<TimelineClip>& clips, double timelineStart, double seconds);
// The block in row coordinates, or none when `lane` shows no ghost.
std::optional<QRectF> rect(bool recording, std::optional<double> elapsed, double timelineStart,
    const QList<TimelineClip>& clips, const TimelineLane& lane, const TimelineRowContext& row);
// Over the model's inputs and wall clock.
std::optional<QRectF> rect(const TimelinePanelModel& model, const TimelineRowContext& row);
void paint(QPainter& painter, const QRectF& rect);
// The ghost of the row, if it has one.
void paintRow(QPainter& painter, const TimelinePanelModel& model, const TimelineRowContext& row);

inline constexpr double kShortestSeconds = 0.08;
inline constexpr double kNarrowest = 8;

} // namespace VoiceoverGhost

// Redraws the ghost on every display tick while a take is recorded, through a plain tick
// listener of the application's ticker (a frame clock would take the preview's play and pause
// actions). Each tick repaints only the ghost's old and new rectangles; when the take moves to
// another layer the lanes are laid out again. Main thread.
class VoiceoverGhostRedraw : public QObject {
public:
    VoiceoverGhostRedraw(TimelineLaneArea& area, TimelinePanelModel& model, QObject* parent = nullptr);
    ~VoiceoverGhostRedraw() override;

    // One tick (the ticker's; tests and benchmarks call it directly).
    void tick();
    // The viewport area the last tick asked to repaint.
    QRect lastRepaint() const { return m_lastRepaint; }
    bool isListening() const { return m_listener.has_value(); }

private:
    void follow();
    QRect ghostPaneRect();

    TimelineLaneArea& m_area;
    TimelinePanelModel& m_model;
    std::optional<int> m_listener;
    std::optional<std::int64_t> m_layer;
    QRect m_shown;
    QRect m_lastRepaint;
};

} // namespace velotrine
