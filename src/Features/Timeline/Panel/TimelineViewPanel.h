#pragma once

#include "Features/Timeline/Panel/TimelinePanelCallbacks.h"
#include "Features/Timeline/Panel/TimelinePanelInputs.h"

#include <QWidget>

namespace velotrine {

class EmptyStateView;
class PlayheadClock;
class TimelineBindings;
class TimelineBreadcrumbBar;
class TimelineLaneArea;
class TimelinePanelModel;
class TimelineToolbar;

// The timeline panel: the compound breadcrumb bar while a compound is open, the toolbar, and
// the lane area, or the empty-timeline view while the project has no clip. Long-lived: the
// editor hands it a new inputs snapshot only when an input changed, one callbacks record, and
// the bindings it owns. It changes no project; every edit leaves through a callback. Keeps
// the playhead in view while it moves outside a scrub and playback, and moves a playhead
// left past the end of a shortened timeline back to the end. Main thread.
class TimelineViewPanel : public QWidget {
    Q_OBJECT

public:
    // `bindings` (and `clock`) outlive the panel.
    TimelineViewPanel(TimelineBindings& bindings, PlayheadClock& clock, QWidget* parent = nullptr);
    // Over the application's shared playhead clock.
    explicit TimelineViewPanel(TimelineBindings& bindings, QWidget* parent = nullptr);
    ~TimelineViewPanel() override;

    void setInputs(TimelinePanelInputs inputs);
    void setCallbacks(TimelinePanelCallbacks callbacks);

    TimelinePanelModel& model() const { return *m_model; }
    TimelineBreadcrumbBar* breadcrumbBar() const { return m_breadcrumb; }
    TimelineToolbar* toolbar() const { return m_toolbar; }
    TimelineLaneArea* laneArea() const { return m_lanes; }
    EmptyStateView* emptyView() const { return m_empty; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void syncInputs();
    void playheadMoved();

    TimelinePanelModel* m_model; // child
    TimelineBreadcrumbBar* m_breadcrumb;
    TimelineToolbar* m_toolbar;
    TimelineLaneArea* m_lanes;
    EmptyStateView* m_empty;
    double m_lastDuration = -1;
};

} // namespace velotrine
