#pragma once

#include "Core/Models/TrackKind.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QRectF>
#include <QUuid>

#include <optional>

namespace velotrine {

class PlayheadScrubOverlay;
class TimelinePanelModel;
struct TimelineClip;
struct TimelineZoomScrollRequest;

// The timeline's lane area: the ruler with its bookmarks across the top, the track headers
// down the left, the lanes with their clip and zoom blocks and the play area, painted in one
// viewport that scrolls both ways, under the playhead line. A press on the ruler or on empty lane space
// moves the playhead (a drag scrubs); a press on a block selects it (Shift or Ctrl adds or
// takes away); a double click opens a compound; Ctrl or Alt with the wheel zooms around the
// pointer; files and media-bin items dropped on a lane go to the editor. Everything it changes
// goes through the model's bindings and callbacks. Main thread.
class TimelineLaneArea : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TimelineLaneArea(TimelinePanelModel& model, QWidget* parent = nullptr);

    // One lane row as laid out: pane y of its top (scrolled), its height.
    struct Row {
        TimelineLane lane;
        double top = 0;
        double height = 0;
    };
    // The rows top to bottom, as last laid out.
    const QList<Row>& rows() const { return m_rows; }
    // Pane x of a time at the current scroll.
    double paneX(double seconds) const;
    PlayheadScrubOverlay* playheadLine() const { return m_playhead; }
    // The clip or zoom block under a pane point; none over empty space.
    std::optional<QUuid> clipAt(QPointF point) const;
    std::optional<QUuid> zoomAt(QPointF point) const;
    // The lane under a pane y; none above the lanes or below the last one.
    std::optional<TimelineLane> laneAt(double y) const;

    // The lane's height: 22 for a lane of only text, shape and path clips and for an empty
    // captions lane, else 44.
    double laneHeight(const TimelineLane& lane);

    static constexpr double kRulerHeight = 22;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Ignores every key: the scroll area would scroll on the arrows, and they are the editor's.
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void relayout();
    void syncScrollRanges();
    void reportScroll();
    void syncPlayhead();
    void applyScrollRequest(const TimelineZoomScrollRequest& request);
    double timeAtPaneX(double x) const;
    void scrubTo(double paneX);
    void endScrub(double paneX);
    void selectClip(const QUuid& id, Qt::KeyboardModifiers modifiers);
    void selectZoom(const QUuid& id, Qt::KeyboardModifiers modifiers);
    void clearSelection();
    bool isShown(const TimelineClip& clip) const;
    QRectF clipRect(const TimelineClip& clip, const Row& row) const;
    const Row* rowFor(const TimelineLane& lane) const;

    void paintRuler(QPainter& painter);
    void paintHeaders(QPainter& painter);
    void paintLanes(QPainter& painter);
    void paintClip(QPainter& painter, const TimelineClip& clip, const QRectF& rect, bool selected);

    TimelinePanelModel& m_model;
    PlayheadScrubOverlay* m_playhead; // child of the viewport
    QList<Row> m_rows;
    double m_stackHeight = kRulerHeight;
    bool m_scrubbing = false;
    bool m_pressedEmpty = false;
    std::optional<TimelineLane> m_dropLane;
};

} // namespace velotrine
