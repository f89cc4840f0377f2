#include "Features/Timeline/Panel/TimelineViewPanel.h"

#include "Features/Timeline/Panel/TimelineBreadcrumbBar.h"
#include "Features/Timeline/Panel/TimelineEmptyView.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"
#include "Features/Timeline/Panel/TimelineToolbar.h"

#include <QDragEnterEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::timelineClip;

struct PanelFixture {
    double now = 1000;
    HostClock::Override hostClock { [this] { return now; } };
    TimelineTestSession session;
    TimelineViewPanel panel { session };
    test::PanelCalls calls;

    PanelFixture()
    {
        calls.connect(panel.events());
        panel.resize(1200, 360);
        panel.show();
    }
    void push(std::shared_ptr<const VelotrineProject> project, QList<TimelineCompoundPathEntry> path = {})
    {
        TimelinePanelInputs inputs = panel.model().inputs();
        inputs.project = std::move(project);
        inputs.projectRevision += 1;
        inputs.compoundPath = std::move(path);
        panel.setInputs(inputs);
    }
};

TEST(TimelineViewPanel, theBodyShowsWhatTheProjectAndThePreferencesAsk)
{
    PanelFixture f;
    f.push(test::panelProject({}));
    EXPECT_TRUE(f.panel.toolbar()->isVisible());
    EXPECT_TRUE(f.panel.emptyView()->isVisible());
    EXPECT_EQ(f.panel.emptyView()->title()->text(), QStringLiteral("No clips on the timeline"));
    EXPECT_EQ(f.panel.emptyView()->message()->text(), QStringLiteral("Record, or drag media files/folders here."));
    EXPECT_FALSE(f.panel.laneArea()->isVisible());
    EXPECT_FALSE(f.panel.overviewSlot()->isVisible());
    EXPECT_FALSE(f.panel.breadcrumbBar()->isVisible());
    EXPECT_FALSE(f.panel.breadcrumbDivider()->isVisible());
    EXPECT_FALSE(f.panel.sidebarSlot()->isVisible());

    f.push(test::panelProject({ timelineClip(1, TrackKind::screen, 0, 10) }),
        { TimelineCompoundPathEntry { QUuid::createUuid(), QStringLiteral("Intro") } });
    EXPECT_FALSE(f.panel.emptyView()->isVisible());
    EXPECT_TRUE(f.panel.laneArea()->isVisible());
    EXPECT_TRUE(f.panel.overviewSlot()->isVisible());
    EXPECT_TRUE(f.panel.breadcrumbBar()->isVisible());
    EXPECT_TRUE(f.panel.breadcrumbDivider()->isVisible());

    f.session.setShowAnimationPanel(true);
    EXPECT_TRUE(f.panel.sidebarDivider()->isVisible());
    ASSERT_TRUE(f.panel.sidebarSlot()->isVisible());
    EXPECT_EQ(f.panel.sidebarSlot()->width(), 280);
    EXPECT_EQ(f.panel.sidebarDivider()->width(), 1);
}

TEST(TimelineViewPanel, aDropOnTheEmptyViewLandsAtThePlayheadWithNoLane)
{
    PanelFixture f;
    f.push(test::panelProject({}));
    f.session.setPlayhead(MediaTime(3.5));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.mov"));
    QFile(file).open(QIODevice::WriteOnly);
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(file) });
    QWidget* empty = f.panel.emptyView();
    QDragEnterEvent enter(QPoint(300, 100), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(empty, &enter);
    EXPECT_TRUE(f.panel.model().state().emptyDropTargeted);
    QDropEvent drop(QPoint(300, 100), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(empty, &drop);
    EXPECT_FALSE(f.panel.model().state().emptyDropTargeted);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.calls.calls, QStringList { QStringLiteral("files(%1,none,0,3.5)").arg(file) });
}

} // namespace
} // namespace velotrine
