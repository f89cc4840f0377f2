#pragma once

#include "Features/Timeline/Panel/TimelinePanelEvents.h"
#include "Features/Timeline/Panel/TimelinePanelInputs.h"

#include <QWidget>

class QFrame;

namespace velotrine {

class EditorSession;
class TimelineBreadcrumbBar;
class TimelineEmptyView;
class TimelineLaneArea;
class TimelinePanelChangeWatcher;
class TimelinePanelModel;
class TimelinePanelUpkeep;
class TimelineToolbar;

// The timeline panel: the compound breadcrumb bar and its divider while a compound is open,
// the toolbar, a divider, the overview strip's slot and the lane area while the project has
// clips (else the empty-timeline view), and on the right a divider and the keyframe sidebar's
// slot while the animation panel is on. Long-lived: the editor hands it a new inputs snapshot
// only when an input changed, and reads the window's session, whose signals it follows. It
// changes no project; every edit leaves through its events or the window's actions. Main thread.
class TimelineViewPanel : public QWidget {
    Q_OBJECT

public:
    // `session` outlives the panel; a session without an editor has the panel hand every
    // action on as events().actionTriggered.
    explicit TimelineViewPanel(EditorSession& session, QWidget* parent = nullptr);
    ~TimelineViewPanel() override;

    void setInputs(TimelinePanelInputs inputs);
    // What the panel reports to the editor.
    TimelinePanelEvents& events() const;

    TimelinePanelModel& model() const { return *m_model; }
    TimelinePanelUpkeep& upkeep() const { return *m_upkeep; }
    TimelineBreadcrumbBar* breadcrumbBar() const { return m_breadcrumb; }
    QFrame* breadcrumbDivider() const { return m_breadcrumbDivider; }
    TimelineToolbar* toolbar() const { return m_toolbar; }
    TimelineLaneArea* laneArea() const { return m_lanes; }
    TimelineEmptyView* emptyView() const { return m_empty; }
    // Where the overview strip and the keyframe sidebar go.
    QWidget* overviewSlot() const { return m_overviewSlot; }
    QWidget* sidebarSlot() const { return m_sidebarSlot; }
    QFrame* sidebarDivider() const { return m_sidebarDivider; }

    static constexpr int kSidebarWidth = 280;
    // The panel's height that shows its toolbar, overview, ruler and `lanes` standard lanes.
    static int heightForLanes(int lanes);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void syncBody();

    TimelinePanelModel* m_model; // child
    TimelinePanelUpkeep* m_upkeep; // child
    TimelinePanelChangeWatcher* m_watcher; // child
    TimelineBreadcrumbBar* m_breadcrumb;
    QFrame* m_breadcrumbDivider;
    TimelineToolbar* m_toolbar;
    QWidget* m_overviewSlot;
    TimelineLaneArea* m_lanes;
    TimelineEmptyView* m_empty;
    QFrame* m_sidebarDivider;
    QWidget* m_sidebarSlot;
};

} // namespace velotrine
