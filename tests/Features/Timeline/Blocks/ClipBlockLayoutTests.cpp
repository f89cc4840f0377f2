#include "Features/Timeline/Blocks/ClipBlockLayout.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/TimelineClipIndex.h"
#include "Core/UI/VelotrinePalette.h"
#include "Features/Timeline/Panel/TimelinePanelState.h"

#include "../../../Core/Timeline/TimelineTestClips.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::clipId;
using test::timelineClip;

// One project, its index and a drag state, at 100 px/s from time 0.
struct BlockFixture {
    VelotrineProject project;
    TimelineClipIndex index;
    TimelinePanelState state;
    QSet<QUuid> selected;
    QSet<QUuid> selectedKeys;

    void setClips(QList<TimelineClip> clips)
    {
        project.timeline.clips = std::move(clips);
        index = TimelineClipIndex(project.timeline.clips);
    }
    ClipBlockLayout layout(int n, double laneHeight = 44, double pps = 100) const
    {
        ClipBlockEnvironment env;
        env.project = &project;
        env.index = &index;
        env.state = &state;
        env.selectedClipIDs = &selected;
        env.selectedKeyframeIDs = &selectedKeys;
        env.pixelsPerSecond = pps;
        env.timeOrigin = 0;
        env.laneHeight = laneHeight;
        return ClipBlockLayout::make(test::clipNamed(project.timeline.clips, n), env);
    }
};

TEST(ClipBlockLayout, geometryFillAndBorderByTrackAndSelection)
{
    struct Case {
        const char* name;
        TimelineClip clip;
        double laneHeight;
        bool selected;
        double startX, visualW, blockH, top, fillOpacity, borderWidth;
        QColor border;
    };
    const QColor accent = VelotrineChromeContext::palette().brandAccent;
    const QColor white95 = withOpacity(Qt::white, 0.95);
    const Case cases[] = {
        { "screen, idle", timelineClip(1, TrackKind::screen, 1, 2), 44, false, 112, 200, 38, 3, 0.55, 1.5,
            QColor(Qt::transparent) },
        { "screen, selected", timelineClip(1, TrackKind::screen, 1, 2), 44, true, 112, 200, 38, 3, 0.92, 1.5, white95 },
        { "music, idle", timelineClip(1, TrackKind::music, 1, 2, 0, ClipKind::music), 44, false, 112, 200, 38, 3, 0.48,
            1.5, QColor(Qt::transparent) },
        { "music, selected", timelineClip(1, TrackKind::music, 1, 2, 0, ClipKind::music), 44, true, 112, 200, 38, 3,
            0.92, 2.25, accent },
        { "caption in its row", timelineClip(1, TrackKind::captions, 1, 2, 0, ClipKind::caption), 22, false, 112, 200,
            20, 1, 0.55, 1.5, QColor(Qt::transparent) },
        { "caption in a tall row stays low", timelineClip(1, TrackKind::overlays, 1, 2, 0, ClipKind::title), 44, false,
            112, 200, 20, 12, 0.55, 1.5, QColor(Qt::transparent) },
    };
    for (const Case& c : cases) {
        BlockFixture f;
        f.setClips({ c.clip });
        if (c.selected)
            f.selected = { clipId(1) };
        const ClipBlockLayout b = f.layout(1, c.laneHeight);
        EXPECT_DOUBLE_EQ(b.startX, c.startX) << c.name;
        EXPECT_DOUBLE_EQ(b.endX, c.startX + c.visualW) << c.name;
        EXPECT_DOUBLE_EQ(b.visualW, c.visualW) << c.name;
        EXPECT_DOUBLE_EQ(b.blockH, c.blockH) << c.name;
        EXPECT_DOUBLE_EQ(b.top, c.top) << c.name;
        EXPECT_DOUBLE_EQ(b.fillOpacity, c.fillOpacity) << c.name;
        EXPECT_DOUBLE_EQ(b.borderWidth, c.borderWidth) << c.name;
        EXPECT_EQ(b.borderColor, c.border) << c.name;
        EXPECT_EQ(b.layers.grips, c.selected) << c.name;
        EXPECT_FALSE(b.compact) << c.name;
        EXPECT_EQ(b.labelSize, c.blockH == 38 ? 10 : 8) << c.name;
        EXPECT_EQ(b.labelPadding, c.blockH == 38 ? 8 : 4) << c.name;
    }
}

TEST(ClipBlockLayout, narrowClipsAreStubsUnlessSelectedOrDragged)
{
    struct Case {
        const char* name;
        double duration;
        bool selected;
        bool preview;
        bool compact;
        double visualW;
    };
    const Case cases[] = {
        { "17 pt unselected", 0.17, false, false, true, 17 },
        { "17 pt selected", 0.17, true, false, false, 17 },
        { "17 pt with a live preview", 0.17, false, true, false, 17 },
        { "18 pt", 0.18, false, false, false, 18 },
        { "1 ms", 0.001, false, false, true, 1 },
    };
    for (const Case& c : cases) {
        BlockFixture f;
        f.setClips({ timelineClip(1, TrackKind::screen, 1, c.duration) });
        if (c.selected)
            f.selected = { clipId(1) };
        if (c.preview)
            f.state.clipPreview.insert(clipId(1), ClipGeometry { 1, c.duration });
        const ClipBlockLayout b = f.layout(1);
        EXPECT_EQ(b.compact, c.compact) << c.name;
        EXPECT_NEAR(b.visualW, c.visualW, 1e-9) << c.name;
        if (c.compact) {
            EXPECT_DOUBLE_EQ(b.fillOpacity, 0.7) << c.name;
            EXPECT_FALSE(b.layers.label) << c.name;
            EXPECT_FALSE(b.layers.grips) << c.name;
            EXPECT_NEAR(b.visualRect().width(), c.visualW, 1e-9) << c.name << ": the stub's frame takes the click";
        } else {
            EXPECT_EQ(b.layers.grips, c.selected) << c.name;
            EXPECT_FALSE(b.toolTip.isEmpty()) << c.name;
        }
    }
    BlockFixture f;
    f.setClips({ timelineClip(1, TrackKind::screen, 1, 0.001) });
    EXPECT_DOUBLE_EQ(f.layout(1).zoneW, kClipZoneMinimumWidth) << "the zone of a 1 ms clip keeps 14 pt";
}

TEST(ClipBlockLayout, abuttingNeighboursSquareTheirJoints)
{
    struct Case {
        const char* name;
        double gap;
        std::optional<QUuid> secondParent;
        bool square;
    };
    const QUuid group = clipId(90);
    const Case cases[] = {
        { "0.01 s apart", 0.01, std::nullopt, true },
        { "touching", 0.0, std::nullopt, true },
        { "0.03 s apart", 0.03, std::nullopt, false },
        { "other parent", 0.0, group, false },
    };
    for (const Case& c : cases) {
        BlockFixture f;
        TimelineClip second = timelineClip(2, TrackKind::screen, 3 + c.gap, 2);
        second.parentID = c.secondParent;
        f.setClips({ timelineClip(1, TrackKind::screen, 1, 2), second });
        const ClipBlockLayout first = f.layout(1);
        const ClipBlockLayout next = f.layout(2);
        EXPECT_EQ(first.abutsTrailing, c.square) << c.name;
        EXPECT_EQ(next.abutsLeading, c.square) << c.name;
        EXPECT_FALSE(first.abutsLeading) << c.name;
        EXPECT_FALSE(next.abutsTrailing) << c.name;
        EXPECT_DOUBLE_EQ(first.trailingRadius, c.square ? 0 : 4) << c.name;
        EXPECT_DOUBLE_EQ(next.leadingRadius, c.square ? 0 : 4) << c.name;
        EXPECT_DOUBLE_EQ(first.leadingRadius, 4) << c.name;
        EXPECT_DOUBLE_EQ(first.drawnW, c.square ? 201 : 200) << c.name;
        EXPECT_DOUBLE_EQ(next.drawnW, 200) << c.name;
    }
    // A long clip well before still counts as the leading neighbour (the lane's look-back).
    BlockFixture f;
    f.setClips({ timelineClip(1, TrackKind::screen, 0, 30), timelineClip(2, TrackKind::screen, 2, 1),
        timelineClip(3, TrackKind::screen, 30.005, 1) });
    EXPECT_TRUE(f.layout(3).abutsLeading);
}

TEST(ClipBlockLayout, labelsBadgesAndLayers)
{
    BlockFixture f;
    TimelineClip intro = timelineClip(1, TrackKind::screen, 0, 4, 0, ClipKind::group);
    intro.label = QStringLiteral("Intro");
    TimelineClip childA = timelineClip(2, TrackKind::screen, 0, 1);
    childA.parentID = intro.id;
    TimelineClip childB = timelineClip(3, TrackKind::screen, 1, 1);
    childB.parentID = intro.id;
    TimelineClip empty = timelineClip(4, TrackKind::screen, 5, 1, 1, ClipKind::group);
    TimelineClip plain = timelineClip(5, TrackKind::screen, 8, 1, 2);
    TimelineClip texted = timelineClip(6, TrackKind::overlays, 8, 1, 0, ClipKind::title);
    texted.label = QStringLiteral("Label");
    texted.textStyle = TextClipStyle();
    texted.textStyle->text = QStringLiteral("Words");
    f.setClips({ intro, childA, childB, empty, plain, texted });
    EXPECT_EQ(f.layout(1).label, QStringLiteral("Intro · 2"));
    EXPECT_EQ(f.layout(4).label, QStringLiteral("Compound · 0"));
    EXPECT_EQ(f.layout(5).label, displayName(ClipKind::screenVideo)) << "the kind as the editor names it";
    EXPECT_EQ(f.layout(6).label, QStringLiteral("Words"));

    struct Case {
        const char* name;
        double duration;
        TrackKind track;
        ClipKind kind;
        bool selected;
        bool link, duration40;
    };
    const Case cases[] = {
        { "linked, 25 pt", 0.25, TrackKind::screen, ClipKind::screenVideo, false, true, false },
        { "linked, 24 pt", 0.24, TrackKind::screen, ClipKind::screenVideo, false, false, false },
        { "linked in a graphic row", 1, TrackKind::captions, ClipKind::caption, false, false, false },
        { "selected, 41 pt", 0.41, TrackKind::screen, ClipKind::screenVideo, true, true, true },
        { "selected, 40 pt", 0.40, TrackKind::screen, ClipKind::screenVideo, true, true, false },
    };
    for (const Case& c : cases) {
        BlockFixture g;
        TimelineClip clip = timelineClip(1, c.track, 1, c.duration, 0, c.kind);
        clip.linkGroupID = clipId(70);
        g.setClips({ clip });
        if (c.selected)
            g.selected = { clip.id };
        const ClipBlockLayout b = g.layout(1, c.track == TrackKind::captions ? 22 : 44);
        EXPECT_EQ(b.layers.linkBadge, c.link) << c.name;
        EXPECT_EQ(b.layers.durationBadge, c.duration40) << c.name;
        EXPECT_EQ(b.badgeCompact, c.track == TrackKind::captions) << c.name;
    }
}

TEST(ClipBlockLayout, diamondsStayInsideAndHandlesFollowTheDragOrigin)
{
    BlockFixture f;
    TimelineClip clip = timelineClip(1, TrackKind::screen, 1, 2);
    LayerKeyframe first;
    first.id = clipId(50);
    first.time = 0;
    LayerKeyframe late = first;
    late.id = clipId(51);
    late.time = 5;
    LayerKeyframe middle = first;
    middle.id = clipId(52);
    middle.time = 1;
    clip.keyframes = { first, late, middle };
    TimelineClip caption = timelineClip(2, TrackKind::captions, 1, 2, 0, ClipKind::caption);
    caption.keyframes = { first };
    f.setClips({ clip, caption });
    f.selectedKeys = { middle.id };
    ClipBlockLayout b = f.layout(1);
    ASSERT_EQ(b.diamonds.size(), 3);
    EXPECT_DOUBLE_EQ(b.diamonds[0].centre.x(), 5) << "5 pt inside the leading edge";
    EXPECT_DOUBLE_EQ(b.diamonds[1].centre.x(), 195) << "5 pt inside the trailing edge";
    EXPECT_DOUBLE_EQ(b.diamonds[2].centre.x(), 100);
    EXPECT_DOUBLE_EQ(b.diamonds[2].centre.y(), 19);
    EXPECT_TRUE(b.diamonds[2].selected);
    EXPECT_FALSE(b.diamonds[0].selected);
    EXPECT_TRUE(b.keyHandles.isEmpty()) << "handles only on a selected clip";

    f.selected = { clip.id, caption.id };
    // A trim in progress: the block follows the preview, the zones and handles stay put.
    f.state.clipPreview.insert(clip.id, ClipGeometry { 1.5, 1.5 });
    f.state.clipMoveBuffer.beginEdge(clip.id, Edge::leading, { { clip.id, ClipGeometry { 1, 2 } } });
    b = f.layout(1);
    EXPECT_DOUBLE_EQ(b.startX, 162);
    EXPECT_DOUBLE_EQ(b.zoneX, 112);
    EXPECT_DOUBLE_EQ(b.zoneW, 200);
    EXPECT_DOUBLE_EQ(b.edgeW, 10);
    EXPECT_FALSE(b.layers.media) << "no media chrome while dragged";
    ASSERT_EQ(b.keyHandles.size(), 3);
    EXPECT_EQ(b.keyHandles[2].rect, QRectF(212 - 5, 3 + 19 - 7, 10, 14));

    const ClipBlockLayout graphic = f.layout(2, 22);
    EXPECT_TRUE(graphic.diamonds.isEmpty()) << "graphic rows draw no diamonds";
    EXPECT_EQ(graphic.keyHandles.size(), 1) << "but their handles still take hits";
}

TEST(ClipBlockLayout, hiddenAndLockedClips)
{
    BlockFixture f;
    f.setClips({ timelineClip(1, TrackKind::screen, 1, 2), timelineClip(2, TrackKind::screen, 1, 2, 1),
        timelineClip(3, TrackKind::camera, 1, 2, 4, ClipKind::cameraVideo) });
    f.project.timeline.hiddenLanes = { TimelineLane::of(TrackKind::screen, 1).id() };
    f.project.timeline.lockedLanes
        = { TimelineLane::of(TrackKind::screen, 0).id(), TimelineLane::of(TrackKind::camera, 0).id() };
    EXPECT_DOUBLE_EQ(f.layout(1).opacity, 1);
    EXPECT_DOUBLE_EQ(f.layout(2).opacity, 0.18);
    EXPECT_EQ(f.layout(1).toolTip, QStringLiteral("Layer is locked — unlock the row to edit"));
    EXPECT_TRUE(f.layout(3).locked) << "a camera clip's lane is layer 0 whatever its index";
    EXPECT_FALSE(f.layout(2).locked);
    EXPECT_EQ(f.layout(2).toolTip,
        QStringLiteral("Click to select · drag to move (up/down changes row) · edges to trim · drag up/down from a "
                       "handle to change row · Alt-drag to marquee"));
}

TEST(ClipBlockLayout, edgeHitWidths)
{
    TimelineClip caption = timelineClip(1, TrackKind::captions, 0, 1, 0, ClipKind::caption);
    TimelineClip screen = timelineClip(2, TrackKind::screen, 0, 1);
    struct Case {
        double width;
        const TimelineClip* clip;
        double expected;
    };
    const Case cases[] = {
        { 36, &screen, 10 },
        { 14, &screen, 6 },
        { 30, &screen, 7 },
        { 32, &caption, 10 },
        { 14, &caption, 8 },
        { 100, nullptr, 10 },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(clipEdgeHitWidth(c.width, c.clip), c.expected) << c.width;
}

} // namespace
} // namespace velotrine
