#include "Core/Models/CompoundLayer.h"
#include "Core/Models/ShapePathBoolean.h"
#include "Core/Models/VelotrineProject.h"

#include "../Timeline/TimelineTestClips.h"
#include "Support/NumberedIds.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

using test::idOf;

TimelineClip member(
    int n, ClipKind kind, std::optional<int> parent = std::nullopt, double start = 0, double duration = 10)
{
    TimelineClip clip;
    clip.id = idOf(n);
    clip.kind = kind;
    clip.track = TrackKind::overlays;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(duration);
    if (parent)
        clip.parentID = idOf(*parent);
    return clip;
}

TEST(CompoundLayerRules, expandSelection_addsNestedMembersOfSelectedGroupsOnly)
{
    const QList<TimelineClip> clips { member(1, ClipKind::group), member(2, ClipKind::group, 1),
        member(3, ClipKind::image, 2), member(4, ClipKind::image) };
    EXPECT_EQ(CompoundLayer::expandSelection({ idOf(1) }, clips), (QSet<QUuid> { idOf(1), idOf(2), idOf(3) }));
    EXPECT_EQ(CompoundLayer::expandSelection({ idOf(4), idOf(9) }, clips), (QSet<QUuid> { idOf(4), idOf(9) }));
}

TEST(CompoundLayerRules, cascade_carriesMoveScaleAndTurnToNestedMembers)
{
    TimelineDocument timeline;
    TimelineClip group = member(1, ClipKind::group);
    group.transform = test::layerBox(0.5, 0.5, 0.4, 0.4);
    TimelineClip child = member(2, ClipKind::image, 1, 2);
    child.transform = test::layerBox(0.6, 0.5, 0.1, 0.1);
    TimelineClip inner = member(3, ClipKind::group, 1);
    inner.transform = test::layerBox(0.4, 0.5, 0.1, 0.1);
    TimelineClip innerChild = member(4, ClipKind::image, 3, 1);
    innerChild.transform = test::layerBox(0.4, 0.5, 0.05, 0.05);
    timeline.clips = { group, child, inner, innerChild };

    struct Case {
        const char* name;
        std::function<void(TimelineClip&)> change;
        std::function<void(const TimelineDocument&)> check;
    };
    const Case cases[] = {
        { "moved by (0.1, 0)", [](TimelineClip& g) { g.transform.x += 0.1; },
            [](const TimelineDocument& t) {
                EXPECT_NEAR(t.clips[1].transform.x, 0.7, 1e-12);
                EXPECT_EQ(t.clips[1].transform.width, 0.1);
                EXPECT_NEAR(t.clips[3].transform.x, 0.5, 1e-12) << "the nested member follows";
            } },
        { "doubled in width", [](TimelineClip& g) { g.transform.width = 0.8; },
            [](const TimelineDocument& t) {
                EXPECT_NEAR(t.clips[1].transform.x, 0.7, 1e-12);
                EXPECT_NEAR(t.clips[1].transform.width, 0.2, 1e-12);
                EXPECT_EQ(t.clips[1].transform.height, 0.1);
            } },
        { "turned by 90°", [](TimelineClip& g) { g.transform.rotation = 90; },
            [](const TimelineDocument& t) {
                EXPECT_NEAR(t.clips[1].transform.x - 0.5, 0, 1e-12);
                EXPECT_NEAR(t.clips[1].transform.y - 0.5, 0.1, 1e-12);
                EXPECT_EQ(t.clips[1].transform.rotation, 90);
            } },
        { "shrunk and moved before 0",
            [](TimelineClip& g) {
                g.transform.width = 0.004;
                g.start = MediaTime(-5);
            },
            [](const TimelineDocument& t) {
                EXPECT_EQ(t.clips[1].transform.width, 0.02);
                EXPECT_EQ(t.clips[1].start.seconds, 0);
            } },
        { "only the opacity", [](TimelineClip& g) { g.transform.opacity = 0.2; },
            [&](const TimelineDocument& t) {
                EXPECT_EQ(t.clips[1], child);
                EXPECT_EQ(t.clips[3], innerChild);
            } },
        { "only the perspective", [](TimelineClip& g) { g.transform.perspective = 0.9; },
            [](const TimelineDocument& t) {
                EXPECT_EQ(t.clips[1].transform.perspective, 0.9);
                EXPECT_EQ(t.clips[3].transform.perspective, 0.9);
                EXPECT_NEAR(t.clips[1].transform.x, 0.6, 1e-12);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineDocument copy = timeline;
        TimelineClip changed = group;
        c.change(changed);
        copy.clips[0] = changed;
        CompoundLayer::cascadeTransform(group, changed, copy);
        c.check(copy);
    }
}

TEST(CompoundLayerRules, cascade_terminatesOnAParentCycle)
{
    VelotrineProject project;
    TimelineClip a = member(1, ClipKind::group, 2);
    TimelineClip b = member(2, ClipKind::group, 1);
    project.timeline.clips = { a, b };
    TimelineClip moved = a;
    moved.transform.x += 0.1;
    project.timeline.clips[0] = moved;
    CompoundLayer::cascadeTransform(a, moved, project);
    EXPECT_NEAR(project.timeline.clips[1].transform.x, 0.6, 1e-12) << "the other group moves once";
    EXPECT_EQ(project.timeline.clips[0], moved) << "the changed group is not cascaded into again";
}

TEST(CompoundLayerRules, visibilityAndClippingGroup_walkUpTheHierarchy)
{
    const QList<TimelineClip> clips {
        member(1, ClipKind::group, std::nullopt, 0, 5),
        member(2, ClipKind::shape, 1),
        member(3, ClipKind::image, 9),
        member(5, ClipKind::group, 6, 0, 5),
        member(6, ClipKind::group, 5, 0, 5),
        member(7, ClipKind::image, 5),
        member(8, ClipKind::overlay, 10),
        member(10, ClipKind::image, 1),
    };
    const CompoundLayer::Hierarchy hierarchy(clips);
    struct Case {
        int clip;
        double time;
        bool visible;
        std::optional<int> group;
    };
    const Case cases[] = {
        { 2, 1, true, 1 },
        { 2, 5.1, false, 1 }, // the group has ended
        { 3, 1, false, std::nullopt }, // missing parent
        { 7, 1, true, 5 }, // a cycle: true after 32 ancestors
        { 7, 6, false, 5 },
        { 8, 1, true, 1 }, // through a non-group parent up to the group
        { 1, 1, true, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        const TimelineClip& clip
            = *std::find_if(clips.cbegin(), clips.cend(), [&](const TimelineClip& x) { return x.id == idOf(c.clip); });
        EXPECT_EQ(CompoundLayer::isLayerVisible(clip, c.time, clips), c.visible);
        EXPECT_EQ(CompoundLayer::isLayerVisible(clip, c.time, hierarchy), c.visible);
        const auto group = CompoundLayer::clippingGroup(clip, clips);
        const TimelineClip* indexed = CompoundLayer::clippingGroup(clip, hierarchy);
        EXPECT_EQ(
            group ? std::optional(group->id) : std::nullopt, c.group ? std::optional(idOf(*c.group)) : std::nullopt);
        EXPECT_EQ(indexed ? std::optional(indexed->id) : std::nullopt, group ? std::optional(group->id) : std::nullopt);
    }
}

TEST(CompoundLayerRules, maskSource_isTheHighestShapeMember)
{
    TimelineClip group = member(1, ClipKind::group);
    group.isMaskGroup = true;
    TimelineClip low = member(2, ClipKind::shape, 1);
    low.layerIndex = 1;
    TimelineClip high = member(3, ClipKind::path, 1);
    high.layerIndex = 4;
    TimelineClip tie = member(4, ClipKind::shape, 1);
    tie.layerIndex = 4;
    TimelineClip picture = member(5, ClipKind::image, 1);
    picture.layerIndex = 9;
    const QList<TimelineClip> clips { group, low, high, tie, picture };
    EXPECT_EQ(CompoundLayer::maskSource(group, clips)->id, high.id);
    EXPECT_TRUE(CompoundLayer::isMaskSource(high, clips));
    EXPECT_FALSE(CompoundLayer::isMaskSource(tie, clips));
    EXPECT_FALSE(CompoundLayer::isMaskSource(picture, clips));

    TimelineClip plain = group;
    plain.isMaskGroup = false;
    EXPECT_FALSE(CompoundLayer::maskSource(plain, clips).has_value());
    const TimelineClip orphan = member(6, ClipKind::shape, 42);
    EXPECT_FALSE(CompoundLayer::isMaskSource(orphan, clips));
}

TEST(CompoundLayerRules, insideOpenCompound_followsEveryAncestorButNotTheClipItself)
{
    // 1 > 2 > 3 > 4, and 5 elsewhere; 6's parent 7 is not listed, 8 names itself as parent.
    QList<TimelineClip> clips { member(1, ClipKind::group), member(2, ClipKind::group, 1),
        member(3, ClipKind::group, 2), member(4, ClipKind::image, 3), member(5, ClipKind::image),
        member(6, ClipKind::image, 7), member(8, ClipKind::group, 8) };
    struct Case {
        int clip;
        int editing;
        bool inside;
    };
    const Case cases[] = {
        { 4, 3, true }, // the direct parent
        { 4, 1, true }, // an ancestor two levels up
        { 3, 3, false }, // the open compound itself is not inside itself
        { 5, 1, false }, // a top-level clip
        { 6, 7, true }, // the parent named is the open compound, listed or not
        { 6, 1, false }, // a broken chain ends the walk
        { 8, 1, false }, // a cycle stops after the walk's limit
    };
    for (const Case& c : cases) {
        const TimelineClip& clip = *CompoundLayer::findClip(idOf(c.clip), clips);
        EXPECT_EQ(CompoundLayer::isInsideOpenCompound(clip, idOf(c.editing), clips), c.inside)
            << c.clip << " in " << c.editing;
    }
}

TEST(CompoundLayerRules, boundingTransform_framesPosesFromTheUnitBox)
{
    TimelineClip one = member(1, ClipKind::image);
    one.transform = test::layerBox(0.5, 0.5, 0.2, 0.1);
    const LayerTransform single = CompoundLayer::boundingTransform({ one }, std::nullopt);
    EXPECT_DOUBLE_EQ(single.x, 0.5);
    EXPECT_DOUBLE_EQ(single.width, 0.2);
    EXPECT_DOUBLE_EQ(single.height, 0.1);
    EXPECT_EQ(single.cornerRadius, 0.01);

    TimelineClip offRight = member(2, ClipKind::image);
    offRight.transform = test::layerBox(1.3, 0.5, 0.2, 0.2);
    const LayerTransform right = CompoundLayer::boundingTransform({ offRight }, std::nullopt);
    EXPECT_DOUBLE_EQ(right.x - right.width / 2, 1) << "the box begins at the canvas edge";

    TimelineClip inverted = member(3, ClipKind::shape);
    inverted.transform = test::layerBox(0.2, 0.2, 0.1, 0.1);
    inverted.transform.invertMask = true;
    const LayerTransform framed = CompoundLayer::boundingTransform({ one, inverted }, std::nullopt);
    EXPECT_DOUBLE_EQ(framed.x, 0.2);

    // Posed at a time from the keyframes.
    TimelineClip animated = one;
    LayerKeyframe key;
    key.time = 0;
    key.transform = test::layerBox(0.3, 0.3, 0.2, 0.2);
    animated.keyframes = { key };
    EXPECT_DOUBLE_EQ(CompoundLayer::boundingTransform({ animated }, 1.0).x, 0.3);
    EXPECT_EQ(CompoundLayer::boundingTransform({}, 1.0), LayerTransform::identity);
}

TEST(CompoundLayerRules, chromeCornerRadiusAndPlaybackWindow)
{
    LayerTransform rounded;
    EXPECT_DOUBLE_EQ(CompoundLayer::chromeCornerRadius(rounded, 200, 100), 4);
    rounded.cornerRadius = 0.25;
    EXPECT_DOUBLE_EQ(CompoundLayer::chromeCornerRadius(rounded, 200, 100), 25);
    rounded.maskShape = LayerTransform::MaskShape::circle;
    EXPECT_DOUBLE_EQ(CompoundLayer::chromeCornerRadius(rounded, 200, 100), 50);
    rounded.maskShape = LayerTransform::MaskShape::rectangle;
    EXPECT_EQ(CompoundLayer::chromeCornerRadius(rounded, 200, 100), 0);

    const TimelineClip compound = member(1, ClipKind::group, std::nullopt, 10, 2);
    using Window = std::pair<double, double>;
    EXPECT_EQ(CompoundLayer::playbackWindow(compound, Window { 11.95, 20 }, 30), Window(10, 12));
    EXPECT_EQ(CompoundLayer::playbackWindow(compound, Window { 11, 20 }, 30), Window(11, 12));
    EXPECT_EQ(CompoundLayer::playbackWindow(compound, std::nullopt, 30), Window(10, 12));
    EXPECT_EQ(CompoundLayer::playbackWindow(std::nullopt, std::nullopt, 0), Window(0, 0.05));
    EXPECT_EQ(CompoundLayer::playbackWindow(std::nullopt, Window { 3, 3.01 }, 9), Window(3, 3.05));
    EXPECT_EQ(CompoundLayer::playbackWindow(std::nullopt, Window { 3, 4 }, 9), Window(3, 4));
}

TEST(ShapePathBoolean, canvasPath_laysTheShapeInItsBoxAndTurnsIt)
{
    TimelineClip shape = member(1, ClipKind::shape);
    EXPECT_FALSE(ShapePathBoolean::canvasPath(shape, { 400, 200 }).has_value());
    shape.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
    shape.transform = test::layerBox(0.5, 0.5, 0.5, 0.2);
    const auto flat = ShapePathBoolean::canvasPath(shape, { 400, 200 });
    ASSERT_TRUE(flat.has_value());
    EXPECT_EQ(flat->boundingRect(), QRectF(100, 80, 200, 40));
    EXPECT_EQ(flat->fillRule(), Qt::WindingFill);
    shape.transform.rotation = 90;
    const QRectF turned = ShapePathBoolean::canvasPath(shape, { 400, 200 })->boundingRect();
    EXPECT_NEAR(turned.width(), 40, 1e-9);
    EXPECT_NEAR(turned.height(), 200, 1e-9);
    EXPECT_NEAR(turned.center().x(), 200, 1e-9);
}

} // namespace
} // namespace velotrine
