#pragma once

#include "Core/Models/TrackKind.h"
#include "Features/Timeline/Panel/TimelineLaneLayout.h"

#include <QAbstractScrollArea>

#include <memory>
#include <optional>

namespace velotrine {

class PlayheadScrubOverlay;
class TimelineDropTarget;
class TimelineGestureRouter;
class TimelineLaneRowDelegate;
class TimelineLaneRowsLayer;
class TimelinePanelModel;
struct TimelinePaintContext;
struct TimelineZoomScrollRequest;

// The timeline's lane area: one painted viewport that scrolls both ways, assembled from
// layers (the lane rows, the play-area band, the track headers, the ruler) under the playhead
// line. It keeps the scroll bars and ranges, the layout and the playhead line's inputs, and
// hands the viewport's events to the gesture router and the drop target; Ctrl or Alt with the
// wheel zooms around the pointer. Everything it changes goes through the model. Main thread.
class TimelineLaneArea : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TimelineLaneArea(TimelinePanelModel& model, QWidget* parent = nullptr);
    ~TimelineLaneArea() override;

    const TimelineLaneLayout& layout() const { return m_layout; }
    // How many times the layout was rebuilt.
    int relayoutCount() const { return m_relayoutCount; }
    // Pane x of a time at the current scroll.
    double paneX(double seconds) const;
    PlayheadScrubOverlay* playheadLine() const { return m_playhead; }
    TimelineGestureRouter& router() const { return *m_router; }
    TimelineLaneRowsLayer& rowsLayer() const { return *m_rows; }
    // The last delegate added that handles a lane draws its row.
    void addRowDelegate(std::shared_ptr<TimelineLaneRowDelegate> delegate);
    // The paint context of the current scroll values.
    TimelinePaintContext paintContext(QRectF exposed) const;
    // The one paint of the viewport, for paintEvent, the screenshot tool and the benchmark.
    void paintViewport(QPainter& painter, QRect exposed);

    static constexpr double kRulerHeight = 22;

protected:
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    // Ignores every key but Escape during a drag: the arrows are the editor's.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void relayout();
    void syncScrollRanges();
    void reportScroll();
    void syncPlayhead();
    // The playhead line and the whole viewport, after a change of what the lanes show.
    void syncAll();
    void applyScrollRequest(const TimelineZoomScrollRequest& request);
    void repaintLane(std::optional<TimelineLane> lane);
    void zoomBy(double travel, QPointF pane);

    TimelinePanelModel& m_model;
    PlayheadScrubOverlay* m_playhead; // child of the viewport
    std::unique_ptr<TimelineGestureRouter> m_router;
    std::unique_ptr<TimelineDropTarget> m_drops;
    std::shared_ptr<TimelineLaneRowsLayer> m_rows;
    TimelineLaneLayout m_layout;
    int m_relayoutCount = 0;
};

} // namespace velotrine
