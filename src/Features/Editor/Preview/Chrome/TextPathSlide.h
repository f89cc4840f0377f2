#pragma once

#include "Core/Models/TimelineClip.h"

#include <QList>
#include <QPointF>

#include <functional>
#include <optional>

class QPainter;

namespace velotrine {

// Sliding a text that follows a pen path along it: the horizontal travel in canvas points
// moves the style's path offset by travel / max(canvas width, 40), held to 0...1. Every step
// is reported live; the end commits once a live step went out, else it just clears, so a
// short click never leaves a live clip behind. Points are the stage's canvas points (the
// view zoom undone), so the text follows the pointer at any zoom. Main thread.
class TextPathSlide {
public:
    struct Callbacks {
        std::function<void(const TimelineClip& edited)> onLive;
        std::function<void(const TimelineClip& before, const TimelineClip& after)> onCommit;
    };

    bool isRunning() const { return m_baseline.has_value(); }
    std::optional<QUuid> clipID() const;
    // `shown` is the clip as the canvas shows it (its style at the time).
    void begin(const TimelineClip& shown, QPointF point, double canvasWidth, Callbacks callbacks);
    void step(QPointF point);
    // The release, a lost grab, the stage hiding or the layer leaving.
    void end();
    // Drops the gesture without reporting it.
    void cancel();

    static double slidOffset(double baselineOffset, double travel, double canvasWidth);
    // The guide of a selected text on a path: the polyline dashed 4 on 3 in the accent at 0.65.
    static void paintGuide(QPainter& painter, const QList<QPointF>& points);

    static constexpr double kMinimumWidth = 40; // points
    static constexpr double kGuideOpacity = 0.65;

private:
    std::optional<TimelineClip> m_baseline;
    std::optional<TimelineClip> m_live;
    QPointF m_start;
    double m_canvasWidth = 0;
    Callbacks m_callbacks;
};

} // namespace velotrine
