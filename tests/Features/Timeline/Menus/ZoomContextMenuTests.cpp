#include "Features/Timeline/Menus/ZoomContextMenu.h"

#include "Core/Timeline/ZoomLayout.h"
#include "Features/EditorSession/EditorActionCatalog.h"
#include "Features/Timeline/Blocks/ZoomLaneRows.h"
#include "Features/Timeline/Menus/ClipContextMenu.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"
#include "Support/EventLoopWait.h"

#include <QContextMenuEvent>
#include <QMenu>

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

using test::clipId;
using test::timelineClip;

// A panel model over a screen recording of `seconds`, keeping the zoom changes it reports and,
// for each editor action, the zoom, keyframe and bookmark selections the action saw.
struct ZoomMenuFixture : test::PanelModelFixture {
    QList<QList<ZoomBlock>> modified;
    QStringList sent;

    explicit ZoomMenuFixture(QList<ZoomBlock> zooms, double seconds = 60)
    {
        QObject::connect(&model.events(), &TimelinePanelEvents::zoomsModified,
            [this](const QList<ZoomBlock>& blocks) { modified.append(blocks); });
        QObject::connect(&model.events(), &TimelinePanelEvents::actionTriggered, [this](EditorActionID id) {
            if (id == EditorActionID::beginPlaceZoom) {
                sent << QStringLiteral("place");
                return;
            }
            sent << QStringLiteral("action(%1) zooms %2 keyframes %3 bookmarks %4 clips %5")
                        .arg(int(id))
                        .arg(session.selectedZoomIDs().size())
                        .arg(session.selectedKeyframeIDs().size())
                        .arg(session.selectedMarkerIDs().size())
                        .arg(session.selectedClipIDs().size());
        });
        QObject::connect(&model.events(), &TimelinePanelEvents::zoomAddRequested,
            [this](double t) { sent << QStringLiteral("addAt(%1)").arg(t); });
        auto project = test::panelProject({ timelineClip(1, TrackKind::screen, 0, seconds) });
        project->timeline.zooms = std::move(zooms);
        setProject(project);
    }
    const ZoomBlock& zoom(int n) const
    {
        for (const ZoomBlock& each : model.project()->timeline.zooms)
            if (each.id == clipId(1000 + n))
                return each;
        ADD_FAILURE() << "no zoom " << n;
        return model.project()->timeline.zooms.first();
    }
};

QAction* zoomMenuEntry(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

void chooseZoomMenuEntry(const QMenu& menu, const QString& submenu, const QString& title)
{
    QAction* parent = zoomMenuEntry(menu, submenu);
    ASSERT_TRUE(parent && parent->menu()) << submenu.toStdString();
    QAction* item = zoomMenuEntry(*parent->menu(), title);
    ASSERT_TRUE(item) << title.toStdString();
    item->trigger();
}

ZoomBlock styledZoom(int n, double start, double end, ZoomMotionStyle style, double magnification = 2)
{
    ZoomBlock zoom = test::zoomBlock(n, start, end);
    zoom.motionStyle = style;
    zoom.strength = (magnification - 1) / 1.35;
    return zoom;
}

TEST(ZoomContextMenu, theBlockMenuHoldsTheEntriesInOrderWithoutCheckMarks)
{
    ZoomMenuFixture f({ test::zoomBlock(1, 2, 3) });
    const std::unique_ptr<QMenu> menu = ZoomContextMenu::build(f.model, f.zoom(1));
    QStringList titles;
    for (const QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("—") : action->text());
    EXPECT_EQ(titles,
        (QStringList { "Zoom amount", "Animation speed", "—", "Add Zoom at Playhead", "Click preview to aim zoom…", "—",
            "Delete Zoom" }));
    QStringList amounts;
    for (const QAction* action : zoomMenuEntry(*menu, "Zoom amount")->menu()->actions())
        amounts << action->text();
    EXPECT_EQ(amounts, (QStringList { "1.25×", "1.5×", "2×", "2.5×", "3×", "3.5×", "4×", "5×" }));
    QStringList speeds;
    for (const QAction* action : zoomMenuEntry(*menu, "Animation speed")->menu()->actions())
        speeds << action->text();
    EXPECT_EQ(speeds, (QStringList { "Smooth", "Normal", "Snappy" }));
    std::function<void(const QMenu&)> noChecks = [&](const QMenu& m) {
        for (const QAction* action : m.actions()) {
            EXPECT_FALSE(action->isCheckable()) << action->text().toStdString();
            EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
            if (action->menu())
                noChecks(*action->menu());
        }
    };
    noChecks(*menu);

    zoomMenuEntry(*menu, "Add Zoom at Playhead")->trigger();
    zoomMenuEntry(*menu, "Click preview to aim zoom…")->trigger();
    ASSERT_EQ(f.sent.size(), 2);
    EXPECT_TRUE(f.sent[0].startsWith(QStringLiteral("action(%1)").arg(int(EditorActionID::addZoomAtPlayhead))));
    EXPECT_EQ(f.sent[1], "place");
}

TEST(ZoomContextMenu, magnificationsAreStoredAsStrengths)
{
    struct Case {
        double magnification;
        double strength;
        const char* label;
    };
    const Case cases[] = {
        { 1.25, 0.18518518518518517, "1.3×" },
        { 5, 2.962962962962963, "5×" },
        { 4, 3 / 1.35, "4×" },
        { 1, 0.1, "1.1×" },
        { 9, 3, nullptr },
    };
    for (const Case& c : cases) {
        const double strength = ZoomContextMenu::strengthForMagnification(c.magnification);
        EXPECT_DOUBLE_EQ(strength, c.strength) << c.magnification;
        if (c.label) {
            EXPECT_EQ(ZoomLayout::magnificationLabel(strength), QString::fromUtf8(c.label)) << c.magnification;
        }
    }
    EXPECT_EQ(ZoomLayout::magnification(ZoomContextMenu::strengthForMagnification(4)), 3.9999999999999996);
}

TEST(ZoomContextMenu, aZoomAmountSuggestsTransitionsAndGrowsTheBlockToFitThem)
{
    const double s = 10;
    struct Case {
        const char* what;
        ZoomBlock block;
        double magnification;
        QList<ZoomBlock> others;
        double timelineSeconds;
        double end;
        double entry;
        double exit;
    };
    const Case cases[] = {
        { "basic 3 s at 2×: no growth", styledZoom(1, s, s + 3, ZoomMotionStyle::basic), 2, {}, 60, s + 3, 0.3837,
            0.3837 },
        { "cinematic 1 s at 5×, no neighbours", styledZoom(1, s, s + 1, ZoomMotionStyle::cinematic), 5, {}, 60,
            s + 6.898, 3.15, 3.528 },
        { "a block 6.9 s after the start bounds it", styledZoom(1, s, s + 1, ZoomMotionStyle::cinematic), 5,
            { test::zoomBlock(2, s + 6.9, s + 8) }, 60, s + 6.86, 3.15, 3.528 },
        { "a block 2 s after the start does not", styledZoom(1, s, s + 1, ZoomMotionStyle::cinematic), 5,
            { test::zoomBlock(2, s + 2, s + 3) }, 60, s + 6.898, 3.15, 3.528 },
        { "the timeline ends 3 s after the start", styledZoom(1, s, s + 1, ZoomMotionStyle::cinematic), 5, {}, s + 3,
            s + 3, 1.3585, 1.5215 },
        { "a block past the timeline's end is not cut back", styledZoom(1, s, s + 4, ZoomMotionStyle::cinematic), 5, {},
            s + 3, s + 4, 1.8302, 2.0498 },
    };
    for (const Case& c : cases) {
        QList<ZoomBlock> zooms { c.block };
        zooms.append(c.others);
        ZoomMenuFixture f(zooms, c.timelineSeconds);
        f.session.setSelectedZoomIDs({ clipId(1002) });
        f.session.setSelectedClipIDs({ clipId(1) });
        const std::unique_ptr<QMenu> menu = ZoomContextMenu::build(f.model, f.zoom(1));
        chooseZoomMenuEntry(*menu, "Zoom amount",
            ZoomLayout::magnificationLabel(ZoomContextMenu::strengthForMagnification(c.magnification)));
        ASSERT_EQ(f.modified.size(), 1) << c.what;
        const ZoomBlock& got = f.modified.last().first();
        EXPECT_NEAR(got.range.start.seconds, s, 1e-9) << c.what;
        EXPECT_NEAR(got.range.end.seconds, c.end, 5e-4) << c.what;
        EXPECT_NEAR(got.entryDuration, c.entry, 5e-4) << c.what;
        EXPECT_NEAR(got.exitDuration, c.exit, 5e-4) << c.what;
        EXPECT_EQ(f.session.selectedZoomIDs(), QSet<QUuid> { clipId(1001) }) << c.what;
        EXPECT_TRUE(f.session.selectedClipIDs().isEmpty()) << c.what;
    }
}

TEST(ZoomContextMenu, speedPresetsScaleTheSuggestionAndOnlySmoothGrows)
{
    struct Case {
        const char* title;
        double seconds;
        double transition;
        double end;
    };
    const Case cases[] = {
        { "Smooth", 3, 0.4527, 3 },
        { "Normal", 3, 0.2762, 3 },
        { "Snappy", 3, 0.1304, 3 },
        // 0.4527 × 2 + 0.12 of hold does not fit 0.5 s: Smooth grows it, Normal shrinks to fit.
        { "Smooth", 0.5, 0.4527, 1.0254 },
        { "Normal", 0.5, (0.5 - 0.04) / 2, 0.5 },
    };
    for (const Case& c : cases) {
        ZoomMenuFixture f({ styledZoom(1, 0, c.seconds, ZoomMotionStyle::basic) });
        const std::unique_ptr<QMenu> menu = ZoomContextMenu::build(f.model, f.zoom(1));
        chooseZoomMenuEntry(*menu, "Animation speed", c.title);
        ASSERT_EQ(f.modified.size(), 1) << c.title;
        const ZoomBlock& got = f.modified.last().first();
        EXPECT_NEAR(got.entryDuration, c.transition, 5e-4) << c.title << " " << c.seconds;
        EXPECT_NEAR(got.exitDuration, c.transition, 5e-4) << c.title << " " << c.seconds;
        EXPECT_NEAR(got.range.end.seconds, c.end, 5e-4) << c.title << " " << c.seconds;
    }
}

TEST(ZoomContextMenu, deleteZoomLeavesOnlyZoomBlocksSelectedForTheDeferredDelete)
{
    struct Case {
        const char* what;
        QSet<QUuid> zoomsBefore;
        int zoomsDeleted;
    };
    const Case cases[] = {
        { "unselected block while others are selected: only it", { clipId(1002), clipId(1003) }, 1 },
        { "one of the selected: the whole selection", { clipId(1001), clipId(1002), clipId(1003) }, 3 },
    };
    for (const Case& c : cases) {
        ZoomMenuFixture f({ test::zoomBlock(1, 1, 2), test::zoomBlock(2, 3, 4), test::zoomBlock(3, 5, 6) });
        f.session.setSelectedZoomIDs(c.zoomsBefore);
        f.session.setSelectedClipIDs({ clipId(1) });
        f.session.setSelectedKeyframeIDs({ clipId(500) });
        f.session.setSelectedMarkerIDs({ clipId(600) });
        const std::unique_ptr<QMenu> menu = ZoomContextMenu::build(f.model, f.zoom(1));
        zoomMenuEntry(*menu, "Delete Zoom")->trigger();
        EXPECT_TRUE(f.sent.isEmpty()) << c.what << ": the delete waits for the menu to close";
        ASSERT_TRUE(test::waitUntil([&] { return !f.sent.isEmpty(); })) << c.what;
        EXPECT_EQ(f.sent,
            QStringList { QStringLiteral("action(%1) zooms %2 keyframes 0 bookmarks 0 clips 0")
                              .arg(int(EditorActionID::deleteSelection))
                              .arg(c.zoomsDeleted) })
            << c.what;
        EXPECT_EQ(f.session.focusedZoomID(), std::optional<QUuid>(clipId(1001))) << c.what;
        EXPECT_FALSE(f.session.keyDisplaySelected()) << c.what;
    }
}

TEST(ZoomContextMenu, theEmptyLaneMenuAddsHereAtThePlayheadOrByAiming)
{
    for (const bool locked : { false, true }) {
        ZoomMenuFixture f({ test::zoomBlock(1, 1, 2) });
        if (locked) {
            auto project = std::make_shared<VelotrineProject>(*f.model.project());
            project->timeline.lockedLanes.append(TimelineLane::of(TrackKind::zoomPan, 0).id());
            f.setProject(project);
        }
        f.session.setPixelsPerSecond(100);
        f.session.setPlayhead(MediaTime(7));
        f.model.state().zoomLaneHoverX = 12 + 450;
        const std::unique_ptr<QMenu> hovered = ZoomContextMenu::buildEmptyLane(f.model);
        f.model.state().zoomLaneHoverX.reset();
        const std::unique_ptr<QMenu> away = ZoomContextMenu::buildEmptyLane(f.model);
        QStringList titles;
        for (const QAction* action : hovered->actions())
            titles << action->text();
        EXPECT_EQ(titles, (QStringList { "Add Zoom Here", "Add Zoom at Playhead", "Click preview to aim zoom…" }));
        zoomMenuEntry(*hovered, "Add Zoom Here")->trigger();
        zoomMenuEntry(*away, "Add Zoom Here")->trigger();
        zoomMenuEntry(*away, "Click preview to aim zoom…")->trigger();
        zoomMenuEntry(*away, "Add Zoom at Playhead")->trigger();
        ASSERT_EQ(f.sent.size(), 4) << locked;
        EXPECT_EQ(f.sent[0], "addAt(4.5)") << "the hovered time";
        EXPECT_EQ(f.sent[1], "addAt(7)") << "the playhead";
        EXPECT_EQ(f.sent[2], "place");
        EXPECT_TRUE(f.sent[3].startsWith(QStringLiteral("action(%1)").arg(int(EditorActionID::addZoomAtPlayhead))));
    }
}

TEST(ZoomContextMenu, rightClicksOpenTheBlockMenuOnBlocksAndTheLaneMenuElsewhere)
{
    test::LaneAreaFixture f(QSize(1000, 300));
    ZoomLaneRowDelegate::install(*f.area, f.model);
    f.session.setPixelsPerSecond(100);
    auto project = test::panelProject({ timelineClip(1, TrackKind::screen, 0, 20) });
    project->timeline.zooms = { test::zoomBlock(1, 2, 3) };
    f.setProject(project);
    TimelinePanelInputs inputs = f.model.inputs();
    inputs.hideUtilityLanes = false;
    f.model.setInputs(inputs);
    f.area->show();
    QStringList shown;
    ZoomContextMenu::setPresenter([&](QMenu& menu, QPoint) { shown << menu.actions().first()->text(); });
    const TimelinePaintContext context = f.area->paintContext(f.viewport()->rect());
    QRectF row;
    for (const TimelineLaneLayout::Row& each : f.area->layout().rows)
        if (each.lane.track == TrackKind::zoomPan)
            row = context.paneRowRect(each);
    ASSERT_FALSE(row.isEmpty());
    for (const double seconds : { 2.5, 6.0 }) {
        const QPoint at(int(row.left() + 12 + seconds * 100), int(row.center().y()));
        QMouseEvent hover(QEvent::MouseMove, at, f.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(f.viewport(), &hover);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, f.viewport()->mapToGlobal(at));
        QApplication::sendEvent(f.viewport(), &event);
    }
    ZoomContextMenu::setPresenter({});
    EXPECT_EQ(shown, (QStringList { "Zoom amount", "Add Zoom Here" }));
}

TEST(ZoomContextMenu, alignedClipsStartAndLastWithinAFiftiethOfASecond)
{
    ZoomMenuFixture f({});
    auto project = test::panelProject(
        { timelineClip(1, TrackKind::screen, 1, 2), timelineClip(2, TrackKind::microphone, 1.04, 2.04),
            timelineClip(3, TrackKind::music, 1.05, 2), timelineClip(4, TrackKind::camera, 1, 2.06) });
    f.setProject(project);
    EXPECT_EQ(ClipContextMenu::alignedClipIDs(f.model, project->timeline.clips.first()),
        (QList<QUuid> { clipId(1), clipId(2) }));
}

} // namespace
} // namespace velotrine
