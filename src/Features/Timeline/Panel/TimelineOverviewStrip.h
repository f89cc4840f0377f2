#pragma once

#include "Features/Timeline/Panel/TimelineOverviewLists.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

namespace velotrine {

class TimelinePanelModel;
class TimelineSelectionSummary;

// The overview row under the toolbar: the "Overview" caption in the header column's width, and
// the strip showing the whole timeline: the main pictures with their cut marks, the audible
// music and sound effects, the play area, the part the lanes show and the playhead. A press and
// every move of the held pointer put the playhead at the pressed time (one frame before a
// nearby cut) and scroll the lanes to it; nothing happens on the release. The lists are kept
// per project revision, so a repaint per scroll step is cheap. While the clock plays, the
// playhead follows it on every display tick. Main thread only.
class TimelineOverviewStrip : public QWidget {
    Q_OBJECT

public:
    explicit TimelineOverviewStrip(TimelinePanelModel& model, QWidget* parent = nullptr);
    ~TimelineOverviewStrip() override;

    static constexpr int kRowHeight = 30;
    static constexpr int kSelectedRowHeight = 38;
    static constexpr int kStripHeight = 22;

    // The strip's rectangle in this widget.
    QRectF stripRect() const;
    const TimelineOverviewLists& lists();
    // Draws the strip alone into `painter` at the strip's rectangle (the benchmark's way in).
    void paintStrip(QPainter& painter);
    // The selection summary under the caption, shown while something is selected.
    TimelineSelectionSummary* selectionSummary() const { return m_summary; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void syncHeight();
    void placeSummary();
    // While the clock plays, the strip follows it on every display tick.
    void syncPlayback();
    void followPlayhead();
    double playheadSeconds() const;
    void jumpTo(double stripX);

    TimelinePanelModel& m_model;
    TimelineOverviewLists m_lists;
    std::uint64_t m_listsRevision = 0;
    const void* m_listsProject = nullptr;
    bool m_pressing = false;
    TimelineSelectionSummary* m_summary = nullptr; // child
    std::optional<int> m_tickListener;
    double m_drawnPlayheadX = -1;
};

} // namespace velotrine
