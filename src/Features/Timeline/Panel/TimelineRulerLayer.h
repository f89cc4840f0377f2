#pragma once

#include "Features/Timeline/Panel/TimelineViewportLayer.h"

#include <QHash>
#include <QRectF>
#include <QStaticText>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace velotrine {

class TimelinePanelModel;

// Something laid over the ruler's ticks (the bookmarks): painted over the play area, hit
// between the playhead handle and the play area.
class TimelineRulerOverlay {
public:
    virtual ~TimelineRulerOverlay() = default;
    // Clipped to the ruler right of the corner.
    virtual void paint(QPainter& painter, const TimelinePaintContext& context) = 0;
    // Only called for pointers over the ruler right of the corner.
    virtual void hitTest(const TimelinePointer& pointer, const TimelinePaintContext& context, TimelineHitList& hits)
        = 0;
};

// The ruler row across the top of the lane viewport, over every lane layer: the corner above
// the header column, the time ticks with their labels, the bookmarks, and a handle under the
// playhead. A press on the ruler or the handle moves the playhead and a drag scrubs.
class TimelineRulerLayer : public TimelineViewportLayer {
public:
    explicit TimelineRulerLayer(TimelinePanelModel& model);

    static constexpr int kZ = 20;
    int z() const override { return kZ; }
    void paint(QPainter& painter, const TimelinePaintContext& context) override;
    void hitTest(const TimelinePointer& pointer, const TimelinePaintContext& context, TimelineHitList& hits) override;

    // Overlays paint in the order added and hit-test in reverse.
    void addOverlay(std::shared_ptr<TimelineRulerOverlay> overlay);

    // The play area on the ruler in pane coordinates, at least 18 points wide; none without one.
    std::optional<QRectF> playAreaRect(const TimelinePaintContext& context) const;

    static constexpr double kHandleWidth = 14;
    static constexpr double kMinimumAreaWidth = 18;

private:
    void paintPlayArea(QPainter& painter, const TimelinePaintContext& context);
    const QStaticText& labelText(const QString& text);

    TimelinePanelModel& m_model;
    QHash<QString, QStaticText> m_labels;
    std::vector<std::shared_ptr<TimelineRulerOverlay>> m_overlays;
};

} // namespace velotrine
