#include "Core/EditorSettingsStore.h"
#include "Core/Utilities/Uuid.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Features/EditorSession/PlayheadScrubOverlay.h"
#include "Features/Timeline/Panel/TimelineBreadcrumbBar.h"
#include "Features/Timeline/Panel/TimelineEmptyView.h"
#include "Features/Timeline/Panel/TimelineLaneArea.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/Panel/TimelineToolbar.h"
#include "Features/Timeline/Panel/TimelineToolbarTrailing.h"
#include "Features/Timeline/Panel/TimelineViewPanel.h"

#include <QAbstractButton>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace velotrine::test {
namespace {

TimelineViewPanel& panelOf(EditorFixture& f)
{
    auto* panel = qobject_cast<TimelineViewPanel*>(f.view->bottomPane());
    EXPECT_TRUE(panel);
    return *panel;
}

// The viewport point over a lane at a time, a little below the lane's top.
QPoint pointAt(TimelineLaneArea& area, const TimelineLane& lane, double seconds)
{
    for (const TimelineLaneLayout::Row& row : area.layout().rows)
        if (row.lane == lane) {
            // The lane is scrolled into view first, at the bottom of the viewport (the ruler
            // stays over the top): a press outside the viewport reaches no row.
            QScrollBar& bar = *area.verticalScrollBar();
            bar.setValue(std::max(0, int(std::ceil(row.top + row.height)) - area.viewport()->height()));
            return QPoint(int(area.paneX(seconds)), int(row.top - bar.value() + row.height / 2));
        }
    ADD_FAILURE() << "no lane " << lane.id().toStdString();
    return {};
}

// The panel reads the window's own session: what it writes is one change of the editor's
// state, and the editor's changes reach the panel's views through the session's signals.
TEST(EditorTimelinePane, thePanelReadsAndWritesTheWindowsSession)
{
    EditorProjectIDs ids;
    EditorFixture f(editorProject(ids));
    TimelineViewPanel& panel = panelOf(f);
    EditorSession& session = panel.model().session();
    EXPECT_EQ(&session, &f.controller().session());

    QSignalSpy selectionChanges(&session, &EditorSession::selectionChanged);
    session.changeSelection([&](EditorSelection& s) {
        s.selectClips({ ids.screen, ids.mic }, ids.mic);
        s.selectZooms({ ids.autoZoom });
    });
    EXPECT_EQ(selectionChanges.count(), 1);
    EXPECT_EQ(f.state().selection.clipIDs(), (QSet<QUuid> { ids.screen, ids.mic }));
    EXPECT_EQ(f.state().selection.focusedClipID(), ids.mic);
    EXPECT_EQ(f.state().selection.zoomIDs(), QSet<QUuid> { ids.autoZoom });

    // A change of the editor's own reaches the selection summary at once.
    auto* summary = panel.findChild<QAbstractButton*>(QStringLiteral("timelineSelectionSummary"));
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->accessibleName(), QStringLiteral("3 selected"));
    f.controller().mutate([&](EditorState& s) {
        s.selection.selectMarkers({ ids.markerB });
        s.selection.selectKeyDisplay(true);
    });
    EXPECT_EQ(summary->accessibleName(), QStringLiteral("5 selected"));
    f.controller().clearTimelineSelection();
    EXPECT_TRUE(summary->isHidden());

    f.controller().setPlayhead(3.25);
    EXPECT_EQ(session.playhead(), 3.25);
    panel.model().commitExactPlayheadJump(7.5);
    EXPECT_EQ(f.state().playhead, 7.5);

    // The toolbar's magnet asks the editor: snapping on snaps a parked playhead once.
    EditorSettingsStore& settings = f.app().editorSettings();
    // 4.1 s lies 0.1 s after the group's start, within the snapping reach.
    emit panel.events().snapEnabledRequested(false);
    f.controller().setPlayhead(4.1);
    emit panel.events().snapEnabledRequested(true);
    EXPECT_TRUE(settings.snapEnabled());
    EXPECT_DOUBLE_EQ(f.state().playhead, 4);
    EXPECT_EQ(f.hooks->reanchors.count(4.0), 1);

    // The zoom goes through the editor's delayed save.
    session.setTimelineZoom(90);
    EXPECT_EQ(f.state().timelineZoom, 90);
    EXPECT_TRUE(waitUntil([&] { return f.app().currentProject()->timeline.editorPixelsPerSecond == 90; }, 30000));
    EXPECT_DOUBLE_EQ(f.app().currentProject()->timeline.editorPixelsPerSecond, 90);
}

TEST(EditorTimelinePane, pressesOnTheLanesSelectScrubAndOpenCompounds)
{
    EditorProjectIDs ids;
    EditorFixture f(editorProject(ids));
    TimelineViewPanel& panel = panelOf(f);
    TimelineLaneArea& area = *panel.laneArea();
    ASSERT_TRUE(area.isVisible());
    EXPECT_FALSE(panel.emptyView()->isVisible());
    EXPECT_FALSE(panel.breadcrumbBar()->isVisible());
    QWidget* lanes = area.viewport();

    QTest::mouseClick(lanes, Qt::LeftButton, {}, pointAt(area, TimelineLane::of(TrackKind::screen, 0), 1.5));
    EXPECT_EQ(f.state().selection.clipIDs(), QSet<QUuid> { ids.screen });
    EXPECT_EQ(f.state().selection.focusedClipID(), ids.screen);
    EXPECT_EQ(f.state().editSurface, EditorEditSurface::timeline);
    // Ctrl adds and takes away; Shift on another lane than the anchor starts afresh there.
    Qt::KeyboardModifiers held;
    panel.model().setModifierSource([&held] { return held; });
    held = Qt::ControlModifier;
    QTest::mouseClick(lanes, Qt::LeftButton, held, pointAt(area, TimelineLane::of(TrackKind::microphone, 0), 1.5));
    EXPECT_EQ(f.state().selection.clipIDs(), (QSet<QUuid> { ids.screen, ids.mic }));
    QTest::mouseClick(lanes, Qt::LeftButton, held, pointAt(area, TimelineLane::of(TrackKind::screen, 0), 1.5));
    EXPECT_EQ(f.state().selection.clipIDs(), QSet<QUuid> { ids.mic });
    held = Qt::ShiftModifier;
    QTest::mouseClick(lanes, Qt::LeftButton, held, pointAt(area, TimelineLane::of(TrackKind::screen, 0), 1.5));
    EXPECT_EQ(f.state().selection.clipIDs(), QSet<QUuid> { ids.screen });
    held = {};

    // A zoom block selects on the zoom lane.
    QTest::mouseClick(lanes, Qt::LeftButton, {}, pointAt(area, TimelineLane::of(TrackKind::zoomPan, 0), 7));
    EXPECT_EQ(f.state().selection.zoomIDs(), QSet<QUuid> { ids.manualZoom });
    EXPECT_TRUE(f.state().selection.clipIDs().isEmpty());

    // The ruler moves the playhead and pauses; empty lane space drops the selection and leaves
    // the playhead alone, and Shift keeps the selection.
    f.controller().mutate([](EditorState& s) { s.isPlaying = true; });
    QTest::mouseClick(lanes, Qt::LeftButton, {}, QPoint(int(area.paneX(4)), 10));
    EXPECT_FALSE(f.state().isPlaying);
    EXPECT_NEAR(f.state().playhead, 4, 1.0 / f.state().timelineZoom + 1e-9);
    EXPECT_NEAR(area.playheadLine()->lineX(), area.paneX(f.state().playhead), 1.0);
    QTest::mouseClick(
        lanes, Qt::LeftButton, Qt::ShiftModifier, pointAt(area, TimelineLane::of(TrackKind::screen, 1), 8));
    EXPECT_EQ(f.state().selection.zoomIDs(), QSet<QUuid> { ids.manualZoom });
    QTest::mouseClick(lanes, Qt::LeftButton, {}, pointAt(area, TimelineLane::of(TrackKind::screen, 1), 8));
    EXPECT_TRUE(f.state().selection.zoomIDs().isEmpty());
    EXPECT_NEAR(f.state().playhead, 4, 1.0 / f.state().timelineZoom + 1e-9);

    // A drag on the ruler scrubs the clock; the playhead is committed where it was let go.
    const double before = f.state().playhead;
    QTest::mousePress(lanes, Qt::LeftButton, {}, QPoint(int(area.paneX(2)), 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(area.paneX(6), 10), lanes->mapToGlobal(QPointF(area.paneX(6), 10)),
        Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(lanes, &move);
    EXPECT_NEAR(panelOf(f).model().playheadClock().mediaAtAnchor(), 6, 0.05);
    EXPECT_EQ(f.state().playhead, before) << "the binding waits for the release";
    QTest::mouseRelease(lanes, Qt::LeftButton, {}, QPoint(int(area.paneX(6)), 10));
    EXPECT_NEAR(f.state().playhead, 6, 0.05);

    QTest::mouseDClick(lanes, Qt::LeftButton, {}, pointAt(area, TimelineLane::of(TrackKind::overlays, 0), 6));
    EXPECT_EQ(f.state().compoundEditStack, QList<QUuid> { ids.group });
}

TEST(EditorTimelinePane, anOpenCompoundShowsItsPathAndTheBarReturnsToALevel)
{
    EditorProjectIDs ids;
    EditorFixture f(editorProject(ids));
    TimelineViewPanel& panel = panelOf(f);
    f.controller().mutate([&](EditorState& s) { s.compoundEditStack = { ids.group, ids.innerGroup }; });
    QApplication::processEvents();
    TimelineBreadcrumbBar& bar = *panel.breadcrumbBar();
    ASSERT_TRUE(bar.isVisible());
    ASSERT_EQ(bar.path().size(), 2);
    EXPECT_EQ(bar.path()[0].name, QStringLiteral("Intro"));
    EXPECT_EQ(bar.path()[1].name, QStringLiteral("Compound"));
    // Inside a compound the zoom lane is left out.
    for (const TimelineLaneLayout::Row& row : panel.laneArea()->layout().rows)
        EXPECT_NE(row.lane.track, TrackKind::zoomPan);

    const QList<QRectF> buttons = bar.buttonRects();
    ASSERT_EQ(buttons.size(), 3);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, buttons[1].center().toPoint());
    EXPECT_EQ(f.state().compoundEditStack, QList<QUuid> { ids.group });
    QApplication::processEvents();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.buttonRects()[0].center().toPoint());
    EXPECT_TRUE(f.state().compoundEditStack.isEmpty());
    EXPECT_FALSE(bar.isVisible());
}

TEST(EditorTimelinePane, aProjectWithoutClipsShowsTheEmptyTimeline)
{
    VelotrineProject project = titledProject(QStringLiteral("Empty"));
    EditorFixture f(project);
    TimelineViewPanel& panel = panelOf(f);
    EXPECT_TRUE(panel.emptyView()->isVisible());
    EXPECT_FALSE(panel.laneArea()->isVisible());
}

// The keys in the toolbar's help are the ones this desktop's menus show, never the glyphs of
// another platform.
TEST(EditorTimelinePane, theToolbarsHelpNamesTheLinuxKeys)
{
    EditorProjectIDs ids;
    EditorFixture f(editorProject(ids));
    TimelineToolbar& toolbar = *panelOf(f).toolbar();
    QStringList help;
    for (const TimelineToolbarButton* button : toolbar.findChildren<TimelineToolbarButton*>())
        help.append(button->help());
    for (const QWidget* widget : toolbar.findChildren<QWidget*>())
        if (!widget->toolTip().isEmpty())
            help.append(widget->toolTip());
    ASSERT_FALSE(help.isEmpty());
    for (const QString& text : std::as_const(help))
        for (const QChar glyph : { u'⌘', u'⌥', u'⌃', u'⇧', u'⌫' })
            EXPECT_FALSE(text.contains(glyph)) << text.toStdString();
    for (const char* expected :
        { "Undo (Ctrl+Z)", "Redo (Ctrl+Shift+Z)", "Record a voiceover onto the Mic track at the playhead (Ctrl+Alt+R)",
            "Remove gaps — select clips first · Ctrl+M packs the main timeline" })
        EXPECT_TRUE(help.contains(QString::fromUtf8(expected))) << expected << "\n" << help.join(u'\n').toStdString();
    // The delete button names the key whichever of its texts it shows.
    EXPECT_EQ(help.filter(QStringLiteral("Delete selection")).filter(QStringLiteral("(Backspace)")).size(), 1);
    EXPECT_TRUE(help.contains(QStringLiteral("Aim a zoom by clicking the preview (Shift+Z)")))
        << help.join(u'\n').toStdString();
}

TEST(EditorTimelinePane, theToolbarAndTheWheelGoThroughCallbacksAndTheSession)
{
    EditorProjectIDs ids;
    EditorFixture f(editorProject(ids));
    TimelineViewPanel& panel = panelOf(f);
    TimelineToolbar& toolbar = *panel.toolbar();

    // Nothing selected: nothing to delete; no history: no undo.
    auto* trash = toolbar.findChild<TimelineToolbarButton*>(QStringLiteral("delete"));
    EXPECT_FALSE(trash->isEnabled());
    f.app().editorSettings().setRippleEditsEnabled(true);
    EXPECT_EQ(trash->help(), QStringLiteral("Delete selection and close gaps (Backspace)"));
    f.app().editorSettings().setRippleEditsEnabled(false);
    EXPECT_EQ(trash->help(), QStringLiteral("Delete selection, leave gaps (Backspace)"));
    f.controller().mutate([&](EditorState& s) { s.selection.selectClips({ ids.screen }); });
    EXPECT_TRUE(trash->isEnabled());
    EXPECT_FALSE(toolbar.button(QStringLiteral("Undo (Ctrl+Z)"))->isEnabled());

    // The snap toggle writes the preference through the editor.
    EditorSettingsStore& settings = f.app().editorSettings();
    settings.setSnapEnabled(false);
    auto* snap = toolbar.findChild<TimelineToolbarButton*>(QStringLiteral("snap"));
    EXPECT_FALSE(snap->isActive());
    f.controller().setPlayhead(0.1);
    QTest::mouseClick(snap, Qt::LeftButton);
    EXPECT_TRUE(settings.snapEnabled());
    EXPECT_TRUE(snap->isActive());
    EXPECT_DOUBLE_EQ(f.state().playhead, 0) << "a parked playhead snaps";

    // Zoom in by 1.5 from the toolbar, and Ctrl with the wheel zooms too.
    const double before = f.state().timelineZoom;
    QTest::mouseClick(
        toolbar.button(QStringLiteral("Zoom timeline in (= or Ctrl/Alt scroll). Zoom stays under the pointer.")),
        Qt::LeftButton);
    EXPECT_NEAR(f.state().timelineZoom, before * 1.5, 1e-9);
    EXPECT_EQ(toolbar.zoomSlider()->value(), TimelineToolbarTrailing::sliderValue(before * 1.5));
    // Two notches out: 12 points of travel each, one event of 24.
    QWidget* lanes = panel.laneArea()->viewport();
    const QPointF at(400, 60);
    QWheelEvent wheel(at, lanes->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::ControlModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(lanes, &wheel);
    EXPECT_NEAR(f.state().timelineZoom, before * 1.5 * std::pow(2.0, -0.032 * 24), 1e-6);
    EXPECT_EQ(f.app().commandStack().canUndo(), false);

    // The verbs' buttons run their entries.
    struct Case {
        const char* help;
        QList<EditorActionID> ran; // none: a report of the panel's own
    };
    for (const Case& c : {
             Case { "Split — cut clips at the playhead (B)", { EditorActionID::split } },
             Case { "Add bookmark at playhead (M)", { EditorActionID::addMarkerAtPlayhead } },
             Case {
                 "Jump playhead to the start of the play area (or the timeline start)", { EditorActionID::jumpStart } },
             Case { "Add a title at the playhead", {} },
             Case { "Trim left (Q) — delete media before the playhead on clips under the needle / selection",
                 { EditorActionID::deleteBeforePlayhead } },
             Case { "Trim right (W) — delete media after the playhead on clips under the needle / selection",
                 { EditorActionID::deleteAfterPlayhead } },
         }) {
        f.clearRuns();
        const qsizetype clips = f.app().currentProject()->timeline.clips.size();
        TimelineToolbarButton* button = toolbar.button(QString::fromUtf8(c.help));
        ASSERT_TRUE(button) << c.help;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(f.ran(), c.ran) << c.help;
        if (c.ran.isEmpty()) {
            ASSERT_EQ(f.app().currentProject()->timeline.clips.size(), clips + 1) << c.help;
            ASSERT_EQ(f.state().selection.clipIDs().size(), 1) << "the new title";
            EXPECT_EQ(f.clip(*f.state().selection.clipIDs().cbegin())->kind, ClipKind::title);
        }
    }
}

TEST(EditorTimelinePane, dropsGoToTheLaneUnderThePointerExceptALockedOne)
{
    EditorProjectIDs ids;
    VelotrineProject project = editorProject(ids);
    project.timeline.lockedLanes = { TimelineLane::of(TrackKind::microphone, 0).id() };
    EditorFixture f(project);
    TimelineLaneArea& area = *panelOf(f).laneArea();
    QWidget* lanes = area.viewport();
    QSignalSpy dropped(&f.timelineEvents(), &TimelinePanelEvents::mediaDropped);

    auto dropAt = [&](QPoint point) {
        QMimeData data;
        data.setText(QStringLiteral("velotrine-media:") + uuidString(ids.media));
        // A drop reaches only the widget that took the drag's entry.
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(lanes, &enter);
        QDropEvent event(point, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(lanes, &event);
        QApplication::processEvents();
        QApplication::processEvents();
    };
    auto drop = [&](const TimelineLane& lane, double seconds) { dropAt(pointAt(area, lane, seconds)); };
    drop(TimelineLane::of(TrackKind::screen, 1), 12);
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(dropped[0][0].value<QList<QUuid>>(), QList<QUuid> { ids.media });
    EXPECT_EQ(dropped[0][1].value<std::optional<TrackKind>>(), TrackKind::screen);
    EXPECT_EQ(dropped[0][2].value<std::int64_t>(), 1);
    dropped.clear();
    drop(TimelineLane::of(TrackKind::microphone, 0), 3);
    EXPECT_TRUE(dropped.isEmpty());

    // Below the rows the last lane counts, here the locked microphone lane, which refuses.
    ASSERT_EQ(area.layout().rows.last().lane, TimelineLane::of(TrackKind::microphone, 0));
    dropAt(QPoint(int(area.paneX(2)), area.viewport()->height() - 4));
    EXPECT_TRUE(dropped.isEmpty());
    // On the ruler row nothing takes it.
    dropAt(QPoint(int(area.paneX(2)), 10));
    EXPECT_TRUE(dropped.isEmpty());
}

} // namespace
} // namespace velotrine::test
