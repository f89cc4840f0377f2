#include "Features/Timeline/Blocks/ClipLaneRows.h"
#include "Features/Timeline/Blocks/ZoomLaneRows.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrinePalette.h"
#include "Features/Timeline/Blocks/ClipLaneAreaFixture.h"
#include "Features/Timeline/Panel/TimelineLaneRowsLayer.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"

#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::clipId;
using test::timelineClip;

QList<int> clipLaneNumbers(const QList<const TimelineClip*>& clips)
{
    QList<int> out;
    for (const TimelineClip* clip : clips)
        out.append(clip->id.toString(QUuid::WithoutBraces).right(12).toInt());
    return out;
}

TEST(ClipLaneRows, clipsDisplayedCullsToTheWindowAndKeepsPinnedClips)
{
    auto project = test::panelProject({
        timelineClip(1, TrackKind::screen, 75, 30), // starts 25 s before the window, reaches in
        timelineClip(2, TrackKind::screen, 90, 10), // ends exactly at the window's start
        timelineClip(3, TrackKind::screen, 200, 5), // starts exactly at its end
        timelineClip(4, TrackKind::screen, 150, 5),
        timelineClip(5, TrackKind::screen, 900, 5), // far away
        timelineClip(6, TrackKind::screen, 120, 5, 1), // another lane
        timelineClip(7, TrackKind::screen, 0, 5),
    });
    const TimelineClipIndex index(project->timeline.clips);
    struct Case {
        const char* name;
        std::optional<QUuid> focused;
        QList<QUuid> previews;
        std::optional<TimelineTimeScale::Window> window;
        double timeOrigin;
        QList<int> expected;
    };
    const TimelineTimeScale::Window window { 100, 200 };
    const Case cases[] = {
        { "the window with its look-back", std::nullopt, {}, window, 0, { 1, 4 } },
        { "the focused clip far out", clipId(5), {}, window, 0, { 1, 4, 5 } },
        { "a previewed clip far out", std::nullopt, { clipId(7) }, window, 0, { 1, 4, 7 } },
        { "a pinned clip of another lane stays there", clipId(6), {}, window, 0, { 1, 4 } },
        { "a pinned id of a deleted clip", clipId(99), {}, window, 0, { 1, 4 } },
        { "before layout: 20 s from the origin", std::nullopt, {}, std::nullopt, 0, { 7 } },
        { "before layout, later origin", std::nullopt, {}, std::nullopt, 85, { 1, 2 } },
    };
    for (const Case& c : cases) {
        TimelinePanelState state;
        for (const QUuid& id : c.previews)
            state.clipPreview.insert(id, ClipGeometry { 0, 5 });
        ClipLaneSource source;
        source.project = project.get();
        source.index = &index;
        source.state = &state;
        source.focusedClipID = c.focused;
        std::tie(source.windowStart, source.windowEnd) = ClipLaneSource::window(c.window, c.timeOrigin);
        EXPECT_EQ(clipLaneNumbers(clipsDisplayed(TimelineLane::of(TrackKind::screen, 0), source)), c.expected)
            << c.name;
    }
}

TEST(ClipLaneRows, duringAMoveBlocksStayHomeAndGhostsShowOnTheTarget)
{
    auto project = test::panelProject({
        timelineClip(1, TrackKind::screen, 1, 2),
        timelineClip(2, TrackKind::screen, 5, 2),
        timelineClip(3, TrackKind::captions, 1, 2, 0, ClipKind::caption),
    });
    const TimelineClipIndex index(project->timeline.clips);
    const TimelineLane home = TimelineLane::of(TrackKind::screen, 0);
    const TimelineLane target = TimelineLane::of(TrackKind::screen, 1);
    TimelinePanelState state;
    ClipMoveBuffer& move = state.clipMoveBuffer;
    move.isActive = true;
    move.ids = { clipId(1) };
    move.homeLanes = { { clipId(1), home } };
    move.targetLanes = { { clipId(1), target } };
    state.clipLanePreview = { { clipId(1), target } };
    state.clipPreview = { { clipId(1), ClipGeometry { 400, 2 } } };
    ClipLaneSource source;
    source.project = project.get();
    source.index = &index;
    source.state = &state;
    source.windowStart = 0;
    source.windowEnd = 20;
    EXPECT_EQ(clipLaneNumbers(clipsDisplayed(home, source)), (QList<int> { 1, 2 })) << "the moved block stays home";
    EXPECT_TRUE(clipsDisplayed(target, source).isEmpty());
    EXPECT_EQ(clipLaneNumbers(ghostClips(target, source)), QList<int> { 1 });
    EXPECT_TRUE(ghostClips(home, source).isEmpty());
    EXPECT_EQ(clipsOnLane(target, project.get(), index, state).size(), 0) << "lane heights see the home lane";

    move.targetLanes[clipId(1)] = home;
    EXPECT_TRUE(ghostClips(target, source).isEmpty()) << "no ghost when the target is home";
    EXPECT_TRUE(ghostClips(home, source).isEmpty());
    move.isActive = false;
    EXPECT_TRUE(ghostClips(target, source).isEmpty()) << "ghosts only during a move";
    EXPECT_EQ(clipLaneNumbers(clipsDisplayed(target, source)), QList<int> { 1 }) << "the lane preview decides";
}

QColor clipLanePixel(const QImage& image, QPoint p) { return image.pixelColor(p); }

// The lightest pixel along a row segment.
int clipLaneBrightest(const QImage& image, QPoint from, int length)
{
    int most = 0;
    for (int i = 0; i < length; ++i)
        most = std::max(most, image.pixelColor(from + QPoint(i, 0)).lightness());
    return most;
}

TEST(ClipLaneRows, rowOverlaysPaintWhereTheDragStateSays)
{
    const TimelineLane screen0 = TimelineLane::of(TrackKind::screen, 0);
    const TimelineLane screen1 = TimelineLane::of(TrackKind::screen, 1);
    const TimelineLane captions = TimelineLane::of(TrackKind::captions, 0);
    test::ClipLaneArea f({ timelineClip(1, TrackKind::screen, 1, 2), timelineClip(2, TrackKind::screen, 1, 2, 1),
        timelineClip(3, TrackKind::captions, 4, 1, 0, ClipKind::caption) });
    const QColor accent = VelotrineChromeContext::palette().brandAccent;
    const QImage idle = f.render();
    auto isAccent = [&](QColor c) { return std::abs(c.hue() - accent.hue()) <= 12 && c.saturation() > 100; };

    // A move from screen#0 to screen#1: the block stays home at its preview, a ghost and the
    // outline show on the target.
    TimelinePanelState& s = f.model.state();
    s.clipMoveBuffer.isActive = true;
    s.clipMoveBuffer.ids = { clipId(1) };
    s.clipMoveBuffer.homeLanes = { { clipId(1), screen0 } };
    s.clipMoveBuffer.targetLanes = { { clipId(1), screen1 } };
    s.clipLanePreview = { { clipId(1), screen1 } };
    s.clipPreview = { { clipId(1), ClipGeometry { 5, 2 } } };
    s.moveTargetLane = screen1;
    f.model.notifyLanePreviewsChanged();
    const QImage moving = f.render();
    EXPECT_EQ(clipLanePixel(moving, f.at(screen0, 630, 22)), clipLanePixel(idle, f.at(screen0, 230, 22)))
        << "the home block follows its preview";
    EXPECT_EQ(clipLanePixel(moving, f.at(screen0, 230, 22)), clipLanePixel(moving, f.at(screen0, 760, 22)))
        << "and left its stored place";
    EXPECT_NE(clipLanePixel(moving, f.at(screen1, 530, 22)), clipLanePixel(idle, f.at(screen1, 530, 22)))
        << "the ghost's fill on the target";
    EXPECT_GT(clipLanePixel(moving, f.at(screen1, 530, 22)).alpha(), 0);
    EXPECT_GT(clipLaneBrightest(moving, f.at(screen1, 520, 3), 16),
        clipLanePixel(moving, f.at(screen1, 530, 22)).lightness() + 30)
        << "the ghost's dashed white top edge";
    EXPECT_TRUE(isAccent(clipLanePixel(moving, f.at(screen1, 0.5, 22)))) << "the accent outline on the target";
    EXPECT_FALSE(isAccent(clipLanePixel(moving, f.at(screen0, 0.5, 22))));

    // The outline is undimmed on a hidden lane.
    auto hidden = std::make_shared<VelotrineProject>(*f.model.project());
    hidden->timeline.hiddenLanes = { screen1.id() };
    f.setProject(hidden);
    const QImage dimmed = f.render();
    EXPECT_TRUE(isAccent(clipLanePixel(dimmed, f.at(screen1, 0.5, 22))));
    EXPECT_GT(clipLanePixel(dimmed, f.at(screen1, 0.5, 22)).value(), accent.value() * 3 / 4);

    // Target home: no ghost; the outline goes to the home lane.
    s.clipMoveBuffer.targetLanes[clipId(1)] = screen0;
    s.clipLanePreview[clipId(1)] = screen0;
    s.moveTargetLane = screen0;
    const QImage back = f.render();
    EXPECT_EQ(clipLanePixel(back, f.at(screen1, 530, 22)), clipLanePixel(back, f.at(screen1, 760, 22))) << "no ghost";
    EXPECT_TRUE(isAccent(clipLanePixel(back, f.at(screen0, 0.5, 22))));
    EXPECT_FALSE(isAccent(clipLanePixel(back, f.at(screen1, 0.5, 22))));
    s.clipMoveBuffer.reset();
    s.clipLanePreview.clear();
    s.clipPreview.clear();
    s.moveTargetLane.reset();
    f.setProject(test::panelProject(f.model.project()->timeline.clips));

    // A marquee over the two screen rows bands those rows only; a narrow one is 2 pt wide.
    const int first = std::min(f.rowOf(screen0), f.rowOf(screen1));
    const int last = std::max(f.rowOf(screen0), f.rowOf(screen1));
    ASSERT_EQ(last - first, 1);
    ASSERT_TRUE(f.rowOf(captions) < first || f.rowOf(captions) > last);
    s.marquee = MarqueeSession { f.rowOf(screen0), f.rowOf(screen1), 800, 800.4, false };
    const QImage band = f.render();
    EXPECT_TRUE(isAccent(clipLanePixel(band, f.at(screen0, 800.5, 22))));
    EXPECT_TRUE(isAccent(clipLanePixel(band, f.at(screen1, 801.5, 22)))) << "2 pt wide";
    EXPECT_FALSE(isAccent(clipLanePixel(band, f.at(screen1, 803.5, 22))));
    EXPECT_EQ(clipLanePixel(band, f.at(captions, 800.5, 11)), clipLanePixel(idle, f.at(captions, 800.5, 11)));
    s.marquee.reset();

    // A drop highlight: a 2 pt accent border and a faint fill.
    s.dropTargetLane = captions;
    const QImage drop = f.render();
    EXPECT_EQ(clipLanePixel(drop, f.at(captions, 700, 1)).rgb(), accent.rgb());
    EXPECT_TRUE(isAccent(clipLanePixel(drop, f.at(captions, 700, 11)))
        || clipLanePixel(drop, f.at(captions, 700, 11)) != clipLanePixel(idle, f.at(captions, 700, 11)));
    EXPECT_NE(clipLanePixel(drop, f.at(captions, 700, 2.5)).rgb(), accent.rgb()) << "the border is 2 pt";
}

// A moved group's ghost reads as its block does, with its number of children ("Intro · 2"):
// the same move with the two members set free paints another ghost.
TEST(ClipLaneRows, aMovedGroupsGhostCountsItsChildren)
{
    const TimelineLane home = TimelineLane::of(TrackKind::overlays, 0);
    const TimelineLane target = TimelineLane::of(TrackKind::overlays, 1);
    const auto ghost = [&](bool members) {
        TimelineClip group = timelineClip(1, TrackKind::overlays, 1, 6, 0, ClipKind::group);
        group.label = QStringLiteral("Intro");
        QList<TimelineClip> clips { group, timelineClip(2, TrackKind::overlays, 9, 1, 1, ClipKind::image) };
        for (int i = 0; i < 2; ++i) {
            TimelineClip child = timelineClip(3 + i, TrackKind::images, 9, 1, i, ClipKind::image);
            if (members)
                child.parentID = clipId(1);
            clips.append(child);
        }
        test::ClipLaneArea f(clips);
        TimelinePanelState& s = f.model.state();
        s.clipMoveBuffer.isActive = true;
        s.clipMoveBuffer.ids = { clipId(1) };
        s.clipMoveBuffer.homeLanes = { { clipId(1), home } };
        s.clipMoveBuffer.targetLanes = { { clipId(1), target } };
        s.clipLanePreview = { { clipId(1), target } };
        s.clipPreview = { { clipId(1), ClipGeometry { 2, 6 } } };
        s.moveTargetLane = target;
        f.model.notifyLanePreviewsChanged();
        const QRectF row = f.paneRow(target);
        return f.render().copy(QRectF(row.left() + 200, row.top(), 600, row.height()).toRect());
    };
    const QImage counted = ghost(true);
    ASSERT_FALSE(counted.isNull());
    EXPECT_NE(counted, ghost(false)) << "the ghost shows the group's two children";
}

TEST(ClipLaneRows, aHiddenClipOnAHiddenLaneIsFainterThanItsRow)
{
    const TimelineLane lane = TimelineLane::of(TrackKind::screen, 0);
    test::ClipLaneArea f({ timelineClip(1, TrackKind::screen, 1, 2) });
    const QImage shownImage = f.render();
    const int shown = clipLanePixel(shownImage, f.at(lane, 200, 22)).blue();
    const int shownBackground = clipLanePixel(shownImage, f.at(lane, 600, 22)).blue();
    auto project = test::panelProject({ timelineClip(1, TrackKind::screen, 1, 2) });
    project->timeline.hiddenLanes = { lane.id() };
    f.setProject(project);
    const QImage image = f.render();
    const int faint = clipLanePixel(image, f.at(lane, 200, 22)).blue();
    const int background = clipLanePixel(image, f.at(lane, 600, 22)).blue();
    ASSERT_GT(std::abs(shown - shownBackground), 60);
    // The block at 0.18 inside the row at 0.35: 0.063 of its contrast.
    EXPECT_NEAR(faint - background, (shown - shownBackground) * 0.063, 3);
}

TEST(ClipLaneRows, theZoomLaneAsksForAZoomOnlyWhileThereIsNone)
{
    test::ClipLaneArea f({ timelineClip(1, TrackKind::screen, 0, 5) });
    ZoomLaneRowDelegate::install(*f.area, f.model);
    TimelinePanelInputs inputs = f.model.inputs();
    inputs.hideUtilityLanes = false;
    f.model.setInputs(inputs);
    const TimelineLane zoomLane = TimelineLane::of(TrackKind::zoomPan, 0);
    const QRectF row = f.paneRow(zoomLane);
    // The hint's room at the lane's leading end, clear of any block.
    auto inked = [&](const QImage& image) {
        int count = 0;
        const QColor background = image.pixelColor(QPoint(int(row.left() + 700), int(row.center().y())));
        for (int x = int(row.left() + 8); x < int(row.left() + 160); ++x)
            for (int y = int(row.top() + 4); y < int(row.bottom() - 4); ++y)
                count += image.pixelColor(QPoint(x, y)) != background;
        return count;
    };
    EXPECT_GT(inked(f.render()), 20) << "the hint shows";
    auto withZoom = std::make_shared<VelotrineProject>(*f.model.project());
    withZoom->timeline.zooms = { test::zoomBlock(1, 9, 10) };
    f.setProject(withZoom);
    inputs = f.model.inputs();
    inputs.hideUtilityLanes = false;
    f.model.setInputs(inputs);
    EXPECT_EQ(inked(f.render()), 0) << "one zoom block: no hint";
}

} // namespace
} // namespace velotrine
