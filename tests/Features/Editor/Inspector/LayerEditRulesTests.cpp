#include "Features/Editor/Inspector/ClipEditTarget.h"
#include "Features/Editor/Inspector/KeyframeReselection.h"
#include "Features/Editor/Inspector/LayerPoseEdits.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

LayerKeyframe editRulesKey(double time, double x)
{
    LayerKeyframe keyframe;
    keyframe.id = QUuid::createUuid();
    keyframe.time = time;
    keyframe.transform.x = x;
    return keyframe;
}

TimelineClip editRulesClip(double start, QList<LayerKeyframe> keyframes)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.track = TrackKind::overlays;
    clip.kind = ClipKind::title;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(4);
    clip.transform.x = 0.9;
    clip.keyframes = std::move(keyframes);
    return clip;
}

TEST(KeyframeReselection, keepsLiveIDsAndOtherwisePicksTheNearbyKeyframe)
{
    const TimelineClip clip
        = editRulesClip(10, { editRulesKey(0.5, 0.1), editRulesKey(1.0, 0.2), editRulesKey(3.0, 0.3) });
    const QUuid stale = QUuid::createUuid();
    using KeyframeReselection::Fallback;
    struct Case {
        const char* name;
        QSet<QUuid> selected;
        double playhead;
        Fallback fallback;
        QSet<QUuid> expected;
    };
    const Case cases[] = {
        { "a live ID stays, stale ones go", { stale, clip.keyframes[2].id }, 10.5, Fallback::nearestKeyframe,
            { clip.keyframes[2].id } },
        { "0.03 s away is picked", {}, 11.03, Fallback::nearestKeyframe, { clip.keyframes[1].id } },
        { "0.03 s away for shapes too", { stale }, 11.03, Fallback::none, { clip.keyframes[1].id } },
        { "far from all: the nearest for text", {}, 12.0, Fallback::nearestKeyframe, { clip.keyframes[1].id } },
        { "far from all: none for shapes", {}, 12.0, Fallback::none, {} },
        { "after the clip's end: the nearest", {}, 15.0, Fallback::nearestKeyframe, { clip.keyframes[2].id } },
        { "0.03 s before a keyframe", {}, 10.47, Fallback::none, { clip.keyframes[0].id } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyframeReselection::reselected(clip, c.selected, c.playhead, c.fallback), c.expected) << c.name;

    const TimelineClip bare = editRulesClip(0, {});
    EXPECT_TRUE(KeyframeReselection::reselected(bare, { stale }, 1, Fallback::nearestKeyframe).isEmpty());
}

TEST(KeyframeReselection, aDragNearAnOlderKeyframeStaysOnTheOneItWrote)
{
    // A keyframe at 1.00 s and the playhead at 1.045 s: the first value writes a new keyframe at
    // the playhead, and the rest of the drag must follow it, not the older one.
    TimelineClip clip = editRulesClip(0, { editRulesKey(0.2, 0.3), editRulesKey(1.0, 0.4) });
    const QUuid older = clip.keyframes[1].id;
    const double playhead = 1.045;
    QSet<QUuid> selection;
    for (int tick = 1; tick <= 10; ++tick) {
        LayerTransform pose = ClipEditTarget::editTransform(clip, selection, playhead);
        pose.y = 0.5 + tick * 0.01;
        clip.applyTransformEdit(pose, selection, playhead);
        selection = KeyframeReselection::reselected(
            clip, selection, playhead, KeyframeReselection::Fallback::nearestKeyframe);
    }
    ASSERT_EQ(clip.keyframes.size(), 3);
    ASSERT_EQ(selection.size(), 1);
    const QUuid chosen = *selection.begin();
    EXPECT_NE(chosen, older);
    for (const LayerKeyframe& keyframe : clip.keyframes) {
        if (keyframe.id == chosen) {
            EXPECT_NEAR(keyframe.time, 1.045, 1e-9);
            EXPECT_NEAR(keyframe.transform.y, 0.6, 1e-9) << "the new keyframe holds the last value";
        }
        if (keyframe.id == older) {
            EXPECT_DOUBLE_EQ(keyframe.transform.y, LayerTransform().y) << "the older keyframe keeps its pose";
        }
    }
}

TEST(ClipEditTarget, selectedKeysAndTheEditedPose)
{
    const TimelineClip clip
        = editRulesClip(5, { editRulesKey(2.0, 0.2), editRulesKey(1.0, 0.1), editRulesKey(3.0, 0.3) });
    const QUuid stale = QUuid::createUuid();

    const QList<LayerKeyframe> keys
        = ClipEditTarget::selectedKeys(clip, { clip.keyframes[0].id, clip.keyframes[1].id, stale });
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0].id, clip.keyframes[1].id) << "in time order";
    EXPECT_DOUBLE_EQ(ClipEditTarget::editTransform(clip, { clip.keyframes[0].id, clip.keyframes[1].id }, 0).x, 0.1)
        << "the earliest selected keyframe's pose";
    EXPECT_DOUBLE_EQ(ClipEditTarget::editTransform(clip, { stale, clip.keyframes[2].id }, 0).x, 0.3);

    // Without a selection: sampled at the clip-local playhead, unclamped.
    const LayerTransform sampled = ClipEditTarget::editTransform(clip, { stale }, 5 + 1.0);
    EXPECT_DOUBLE_EQ(sampled.x, 0.1);
    EXPECT_DOUBLE_EQ(ClipEditTarget::editTransform(clip, {}, 2.0).x, 0.1)
        << "before the clip: the first keyframe's pose";
    const TimelineClip still = editRulesClip(0, {});
    EXPECT_DOUBLE_EQ(ClipEditTarget::editTransform(still, {}, 1).x, 0.9) << "no keyframes: the base pose";
}

TEST(LayerPoseEdits, resetPerspectiveAndOpacityRules)
{
    LayerTransform pose;
    pose.x = 0.3;
    pose.width = 0.6;
    pose.rotation = 20;
    pose.rotateX = 10;
    pose.rotateY = -15;
    pose.perspective = 0.9;
    pose.opacity = 0.5;
    pose.flipHorizontal = true;
    pose.flipVertical = true;
    const LayerTransform reset = LayerPoseEdits::resetPose(pose);
    LayerTransform expected;
    expected.x = 0.3;
    expected.width = 0.6;
    EXPECT_EQ(reset, expected) << "only rotation, tilts, perspective, opacity and flips go back";

    struct Case {
        const char* name;
        double rotateX;
        double rotateY;
        double perspective;
        double expectedPerspective;
        double expectedRotateY;
    };
    const Case cases[] = {
        { "flat: Tilt Y 12", 0, 0, 0.5, 0.5, 12 },
        { "tilts at 0.05 still count as flat", 0.05, -0.05, 0.5, 0.5, 12 },
        { "Tilt X 5 leaves the tilts", 5, 0, 0.5, 0.5, 0 },
        { "Tilt X 10 leaves the tilts", 10, 0, 0.3, 0.3, 0 },
        { "held at 0.08", 5, 0, 0.01, 0.08, 0 },
        { "held at 1", 5, 0, 3, 1, 0 },
    };
    for (const Case& c : cases) {
        LayerTransform tilted;
        tilted.rotateX = c.rotateX;
        tilted.rotateY = c.rotateY;
        const LayerTransform edited = LayerPoseEdits::withPerspective(tilted, c.perspective);
        EXPECT_DOUBLE_EQ(edited.perspective, c.expectedPerspective) << c.name;
        EXPECT_DOUBLE_EQ(edited.rotateY, c.expectedRotateY) << c.name;
        EXPECT_DOUBLE_EQ(edited.rotateX, c.rotateX) << c.name;
    }

    EXPECT_DOUBLE_EQ(LayerPoseEdits::clampedOpacity(2), 1);
    EXPECT_DOUBLE_EQ(LayerPoseEdits::clampedOpacity(0), 0.05);
    EXPECT_DOUBLE_EQ(LayerPoseEdits::clampedOpacity(0.5), 0.5);
    EXPECT_DOUBLE_EQ(LayerPoseEdits::clampedOpacity(std::nan("")), 0.05);
}

} // namespace
} // namespace velotrine
