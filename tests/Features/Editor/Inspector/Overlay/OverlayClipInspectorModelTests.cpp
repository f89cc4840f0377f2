#include "Features/Editor/Inspector/LayerInspectorHost.h"
#include "Features/Editor/Inspector/Overlay/OverlayClipInspectorModel.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velotrine {
namespace {

using Fit = LayerTransform::ContentFit;

const QUuid kLayerID = QUuid::fromString(QStringLiteral("{0E1A0000-0000-4000-8000-00000000D001}"));

TimelineClip overlayModelClip(TrackKind track, ClipKind kind)
{
    TimelineClip clip;
    clip.id = kLayerID;
    clip.track = track;
    clip.kind = kind;
    clip.start = MediaTime(2);
    clip.duration = MediaTime(4);
    return clip;
}

LayerKeyframe overlayModelKey(double time, double x)
{
    LayerKeyframe key;
    key.id = QUuid::createUuid();
    key.time = time;
    key.transform.x = x;
    return key;
}

// The model with the host's inputs, handed back after every change as the column does.
struct OverlayModelFixture {
    explicit OverlayModelFixture(const TimelineClip& clip, bool mainForm = false)
        : host([&] {
            VelotrineProject project = test::titledProject(QStringLiteral("Layers"));
            project.timeline.clips.append(clip);
            return project;
        }())
        , mainForm(mainForm)
    {
        host.playhead = 3;
        host.echo = [this] { refresh(); };
        refresh();
    }
    void refresh() { model.setInputs(host.overlayInputs(kLayerID, mainForm)); }
    TimelineClip stored() { return host.clip(kLayerID); }
    LayerTransform base() { return stored().transform; }

    test::LayerInspectorHost host;
    bool mainForm;
    OverlayClipInspectorModel model;
};

TEST(OverlayClipInspectorModel, theEditTransformIsTheSelectedKeysOrThePlayheads)
{
    // Without keyframes: the base pose.
    TimelineClip plain = overlayModelClip(TrackKind::broll, ClipKind::broll);
    plain.transform.x = 0.3;
    OverlayModelFixture bare(plain);
    EXPECT_DOUBLE_EQ(bare.model.editTransform().x, 0.3);
    bare.model.poseEdit([](LayerTransform& t) { t.x = 0.4; });
    EXPECT_DOUBLE_EQ(bare.base().x, 0.4);
    EXPECT_TRUE(bare.stored().keyframes.isEmpty());

    // Keyframes, no selection: the pose at the playhead, and an edit there makes a keyframe.
    TimelineClip keyed = plain;
    keyed.keyframes = { overlayModelKey(0, 0.2), overlayModelKey(2, 0.6) };
    OverlayModelFixture atPlayhead(keyed);
    EXPECT_GT(atPlayhead.model.editTransform().x, 0.2);
    EXPECT_LT(atPlayhead.model.editTransform().x, 0.6);
    atPlayhead.model.poseEdit([](LayerTransform& t) { t.y = 0.1; });
    ASSERT_EQ(atPlayhead.stored().keyframes.size(), 3);
    EXPECT_DOUBLE_EQ(atPlayhead.stored().keyframes[1].time, 1);
    EXPECT_DOUBLE_EQ(atPlayhead.stored().keyframes[1].transform.y, 0.1);

    // Two selected keys (2 s and 1 s): the 1 s pose shows, an edit writes both and the base.
    TimelineClip two = plain;
    two.keyframes = { overlayModelKey(1, 0.25), overlayModelKey(2, 0.75) };
    OverlayModelFixture selected(two);
    selected.host.selectedKeys = { two.keyframes[1].id, two.keyframes[0].id, QUuid::createUuid() };
    selected.refresh();
    EXPECT_DOUBLE_EQ(selected.model.editTransform().x, 0.25);
    selected.model.poseEdit([](LayerTransform& t) { t.rotation = 30; });
    EXPECT_DOUBLE_EQ(selected.stored().keyframes[0].transform.rotation, 30);
    EXPECT_DOUBLE_EQ(selected.stored().keyframes[1].transform.rotation, 30);
    EXPECT_DOUBLE_EQ(selected.base().rotation, 30);

    // Stale IDs are no selection; a playhead before the start reaches the sampler as it is.
    OverlayModelFixture stale(two);
    stale.host.selectedKeys = { QUuid::createUuid() };
    stale.host.playhead = 0; // local -2
    stale.refresh();
    EXPECT_DOUBLE_EQ(stale.model.editTransform().x, 0.25);
}

struct OverlayGeometryCase {
    const char* name;
    LayerTransform pose;
    double mediaAspect;
    std::function<void(OverlayClipInspectorModel&)> act;
    LayerTransform expected; // the fields compared: x, y, width, height, aspectLocked
    int changes;
};

LayerTransform overlayPose(double x, double y, double w, double h, bool locked = false)
{
    LayerTransform pose;
    pose.x = x;
    pose.y = y;
    pose.width = w;
    pose.height = h;
    pose.aspectLocked = locked;
    return pose;
}

TEST(OverlayClipInspectorModel, theFrameGeometry)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const OverlayGeometryCase cases[] = {
        { "locked, Width 0.8", overlayPose(0.5, 0.5, 0.4, 0.3, true), 16.0 / 9,
            [](OverlayClipInspectorModel& m) { m.setFrameWidth(0.8); }, overlayPose(0.7, 0.65, 0.8, 0.6, true), 1 },
        { "unlocked, 2.0 gives 1.5 with the left edge kept", overlayPose(0.5, 0.5, 0.4, 0.3), 16.0 / 9,
            [](OverlayClipInspectorModel& m) { m.setFrameWidth(2.0); }, overlayPose(0.3 + 0.75, 0.5, 1.5, 0.3), 1 },
        { "960 px on 1920 gives 0.5", overlayPose(0.5, 0.5, 0.4, 0.3), 16.0 / 9,
            [](OverlayClipInspectorModel& m) { m.setFrameWidthPixels(960); }, overlayPose(0.55, 0.5, 0.5, 0.3), 1 },
        { "a non-finite width changes nothing", overlayPose(0.5, 0.5, 0.4, 0.3), 16.0 / 9,
            [nan](OverlayClipInspectorModel& m) { m.setFrameWidth(nan); }, overlayPose(0.5, 0.5, 0.4, 0.3), 0 },
        { "1:1 on a 1 × 1 frame", overlayPose(0.5, 0.5, 1, 1), 16.0 / 9,
            [](OverlayClipInspectorModel& m) { m.applyVisualAspect(1, 1); }, overlayPose(0.5, 0.5, 0.5625, 1), 1 },
        { "16:9 on 0.5 × 0.5 keeps it", overlayPose(0.5, 0.5, 0.5, 0.5), 16.0 / 9,
            [](OverlayClipInspectorModel& m) { m.applyVisualAspect(16, 9); }, overlayPose(0.5, 0.5, 0.5, 0.5), 1 },
        { "Reset with 16:9 media", overlayPose(0.2, 0.3, 0.4, 0.3), 16.0 / 9,
            [](OverlayClipInspectorModel& m) { m.resetFrame(); },
            overlayPose(0.5, 0.5, 1, (1920.0 / 1080.0) / 1.7778, true), 1 },
        { "Reset with 0.5625 media", overlayPose(0.2, 0.3, 0.4, 0.3), 0.5625,
            [](OverlayClipInspectorModel& m) { m.resetFrame(); },
            overlayPose(0.5, 0.5, 0.5625 / (1920.0 / 1080.0), 1, true), 1 },
        { "Reset with a NaN media aspect takes 16:9", overlayPose(0.2, 0.3, 0.4, 0.3), nan,
            [](OverlayClipInspectorModel& m) { m.resetFrame(); },
            overlayPose(0.5, 0.5, 1, (1920.0 / 1080.0) / 1.7778, true), 1 },
        { "Media with an infinite aspect takes 16:9", overlayPose(0.5, 0.5, 0.5, 0.5),
            std::numeric_limits<double>::infinity(), [](OverlayClipInspectorModel& m) { m.applyMediaAspect(); },
            overlayPose(0.5, 0.5, 0.5, 0.5), 1 },
        { "Fit on the main picture at 0.8 × 0.8, another media aspect: two changes", overlayPose(0.5, 0.5, 0.8, 0.8),
            1.0, [](OverlayClipInspectorModel& m) { m.setContentFit(Fit::fit); }, overlayPose(0.5, 0.5, 0.5625, 1), 2 },
        { "Fit on a frame filling the canvas: one change", overlayPose(0.5, 0.5, 1, 1), 1.0,
            [](OverlayClipInspectorModel& m) { m.setContentFit(Fit::fit); }, overlayPose(0.5, 0.5, 1, 1), 1 },
    };
    for (const OverlayGeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineClip clip = overlayModelClip(TrackKind::screen, ClipKind::screenVideo);
        clip.transform = c.pose;
        OverlayModelFixture f(clip, true);
        f.host.mediaAspect = c.mediaAspect;
        f.refresh();
        c.act(f.model);
        EXPECT_EQ(f.host.changes.size(), c.changes);
        const LayerTransform t = f.base();
        EXPECT_NEAR(t.x, c.expected.x, 1e-9);
        EXPECT_NEAR(t.y, c.expected.y, 1e-9);
        EXPECT_NEAR(t.width, c.expected.width, 1e-4);
        EXPECT_NEAR(t.height, c.expected.height, 1e-4);
        EXPECT_EQ(t.aspectLocked, c.expected.aspectLocked);
        EXPECT_TRUE(std::isfinite(t.width) && std::isfinite(t.height));
    }
}

TEST(OverlayClipInspectorModel, chipsMatchTheVisualAspect_andPoseRules)
{
    TimelineClip clip = overlayModelClip(TrackKind::broll, ClipKind::broll);
    clip.transform = overlayPose(0.5, 0.5, 0.5, 0.5);
    OverlayModelFixture f(clip);
    EXPECT_TRUE(f.model.matchesVisualAspect(16.0 / 9));
    EXPECT_FALSE(f.model.matchesVisualAspect(1));
    EXPECT_EQ(f.model.widthPixelRange().second, 2880);

    // Fit on a layer off the screen track is one change.
    f.model.setContentFit(Fit::fit);
    EXPECT_EQ(f.host.changes.size(), 1);

    // The perspective nudge, and Reset on a selected keyframe writes it and the base.
    f.model.setPerspective(0.5);
    EXPECT_DOUBLE_EQ(f.base().rotateY, 12);
    f.model.poseEdit([](LayerTransform& t) {
        t.rotateY = 0;
        t.rotateX = 10;
    });
    f.model.setPerspective(0.6);
    EXPECT_DOUBLE_EQ(f.base().rotateY, 0);
    EXPECT_DOUBLE_EQ(f.base().rotateX, 10);

    TimelineClip keyed = clip;
    keyed.keyframes = { overlayModelKey(0, 0.2), overlayModelKey(3, 0.8) };
    OverlayModelFixture reset(keyed);
    reset.host.selectedKeys = { keyed.keyframes[1].id };
    reset.refresh();
    reset.model.resetFrame();
    EXPECT_DOUBLE_EQ(reset.stored().keyframes[1].transform.x, 0.5);
    EXPECT_DOUBLE_EQ(reset.stored().keyframes[0].transform.x, 0.2);
    EXPECT_DOUBLE_EQ(reset.base().x, 0.5);
    EXPECT_TRUE(reset.base().aspectLocked);
}

TEST(OverlayClipInspectorModel, sectionsAndRowsFollowTheKindTrackAndCallbacks)
{
    struct Case {
        const char* name;
        TrackKind track;
        ClipKind kind;
        bool mainForm;
        bool media;
        bool playback;
        bool mediaReverse;
        bool freezeHint;
        bool soundtrack;
    };
    const Case cases[] = {
        { "an image on the images track", TrackKind::images, ClipKind::image, false, false, false, false, false,
            false },
        { "an overlay on the b-roll track", TrackKind::broll, ClipKind::overlay, false, true, false, false, false,
            true },
        { "a b-roll clip on the overlays track", TrackKind::overlays, ClipKind::broll, false, true, false, true, true,
            true },
        { "a freeze frame on the screen track", TrackKind::screen, ClipKind::freezeFrame, false, true, false, false,
            true, true },
        { "the main picture", TrackKind::screen, ClipKind::screenVideo, true, true, true, true, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayModelFixture f(overlayModelClip(c.track, c.kind), c.mainForm);
        const TimelineClip clip = f.stored();
        EXPECT_EQ(OverlayClipInspectorModel::showsMediaSection(clip), c.media);
        EXPECT_EQ(f.model.showsPlayback(), c.playback);
        EXPECT_EQ(isMovieKind(clip.kind), c.mediaReverse);
        EXPECT_EQ(isFreezableKind(clip.kind), c.freezeHint);
        EXPECT_EQ(OverlayClipInspectorModel::showsSoundtrack(clip), c.soundtrack);
        EXPECT_EQ(f.model.showsPlaybackReverse(), c.playback && c.mediaReverse);
        EXPECT_EQ(f.model.showsPlaybackFreeze(), c.playback && c.freezeHint);
    }
    // Without onSpeed there is no Playback, even when the host allows it.
    OverlayModelFixture f(overlayModelClip(TrackKind::screen, ClipKind::screenVideo), true);
    OverlayInspectorInputs inputs = f.host.overlayInputs(kLayerID, true);
    inputs.onSpeed = {};
    inputs.onFreeze = {};
    f.model.setInputs(inputs);
    EXPECT_FALSE(f.model.showsPlayback());
    EXPECT_FALSE(f.model.showsPlaybackFreeze());
}

TEST(OverlayClipInspectorModel, theLookOpensOnlyWhenNotNeutral)
{
    const std::pair<ClipLook, bool> cases[] = {
        { ClipLook { 0, 0, 0, 0, 0.01, 0, 0 }, true },
        { ClipLook { 0.003, 0, 0, 0, 0, 0, 0 }, false },
        { ClipLook { 0, 0, 0, 0, -0.5, 0, 0 }, false },
        { ClipLook { 0, 0, -0.004, 0, 0, 0, 0 }, true },
        { ClipLook { 0, 0, 0, 0, 0, 0, 0.01 }, true },
    };
    for (const auto& [look, reveals] : cases)
        EXPECT_EQ(OverlayClipInspectorModel::lookNeedsReveal(look), reveals)
            << look.brightness << " " << look.saturation << " " << look.vignette << " " << look.fisheye;
}

TEST(OverlayClipInspectorModel, cropLookMotionAndSound)
{
    using Side = OverlayClipInspectorModel::CropSide;
    using Field = OverlayClipInspectorModel::LookField;
    TimelineClip clip = overlayModelClip(TrackKind::broll, ClipKind::broll);
    clip.transform.cropRight = 0.6;
    clip.transform.contentFit = Fit::fill;
    clip.keyframes = { overlayModelKey(0, 0.2), overlayModelKey(2, 0.5), overlayModelKey(3.5, 0.8) };
    for (LayerKeyframe& key : clip.keyframes)
        key.transform.cropRight = 0.6;
    OverlayModelFixture f(clip);
    f.host.selectedKeys = { clip.keyframes[2].id };
    f.refresh();

    // The crop goes to the base and every keyframe, with cover, whatever is selected.
    f.model.setCrop(Side::left, 0.1);
    for (const LayerTransform& pose : { f.base(), f.stored().keyframes[0].transform, f.stored().keyframes[1].transform,
             f.stored().keyframes[2].transform }) {
        EXPECT_DOUBLE_EQ(pose.cropLeft, 0.1);
        EXPECT_DOUBLE_EQ(pose.cropRight, 0.48);
        EXPECT_EQ(pose.contentFit, Fit::cover);
    }
    f.model.resetCrop();
    EXPECT_DOUBLE_EQ(f.stored().keyframes[1].transform.cropLeft, 0);

    // The look: colours stored as they are, effects held in 0 ... 1; keyframes untouched.
    const QList<LayerKeyframe> keys = f.stored().keyframes;
    f.model.setLook(Field::brightness, -0.25);
    f.model.setLook(Field::vignette, 1.5);
    f.model.setLook(Field::fisheye, -0.1);
    EXPECT_DOUBLE_EQ(f.stored().look.brightness, -0.25);
    EXPECT_DOUBLE_EQ(f.stored().look.vignette, 1);
    EXPECT_DOUBLE_EQ(f.stored().look.fisheye, 0);
    EXPECT_EQ(f.stored().keyframes, keys);
    EXPECT_EQ(f.host.selectedKeys, QSet<QUuid> { clip.keyframes[2].id });
    const qsizetype before = f.host.changes.size();
    f.model.resetLook();
    EXPECT_EQ(f.host.changes.size(), before + 1);
    EXPECT_EQ(f.stored().look, ClipLook());

    // An easing change: the selected keys, or else the destination only (the playhead at
    // local 1 s heads for the key at 2 s).
    f.model.motionEdit({ ZoomEasing::linear, std::nullopt, CubicBezierEasing { 0, 0, 1, 1 } });
    EXPECT_EQ(f.stored().keyframes[2].easing, ZoomEasing::linear);
    EXPECT_EQ(f.stored().keyframes[1].easing, ZoomEasing::easeInOut);
    f.host.selectedKeys.clear();
    f.refresh();
    f.model.motionEdit({ ZoomEasing::easeIn, std::nullopt, CubicBezierEasing { 0.42, 0, 1, 1 } });
    EXPECT_EQ(f.stored().keyframes[1].easing, ZoomEasing::easeIn);
    EXPECT_EQ(f.stored().keyframes[2].easing, ZoomEasing::linear);
    EXPECT_EQ(f.stored().keyframes[0].easing, ZoomEasing::easeInOut);

    // The soundtrack and the volume.
    TimelineClip muted = overlayModelClip(TrackKind::broll, ClipKind::broll);
    muted.isMuted = true;
    muted.volume = 0.4;
    OverlayModelFixture sound(muted);
    EXPECT_FALSE(OverlayClipInspectorModel::soundtrackPlays(muted));
    EXPECT_DOUBLE_EQ(OverlayClipInspectorModel::shownVolume(muted), 0);
    sound.model.setSoundtrack(true);
    EXPECT_FALSE(sound.stored().isMuted);
    EXPECT_DOUBLE_EQ(sound.stored().volume, 1);
    sound.model.setVolume(1.5);
    sound.model.setSoundtrack(false);
    sound.model.setSoundtrack(true);
    EXPECT_DOUBLE_EQ(sound.stored().volume, 1.5);
    sound.model.setVolume(0);
    EXPECT_TRUE(sound.stored().isMuted);
    sound.model.setVolume(0.002);
    EXPECT_FALSE(sound.stored().isMuted);

    // The hints.
    const TimelineClip screen = overlayModelClip(TrackKind::screen, ClipKind::screenVideo);
    const TimelineClip broll = overlayModelClip(TrackKind::broll, ClipKind::broll);
    EXPECT_EQ(OverlayClipInspectorModel::soundtrackHint(screen, false),
        QStringLiteral("Controls System Audio for this span. Dual-window B-roll sound also lives here."));
    EXPECT_EQ(OverlayClipInspectorModel::soundtrackHint(broll, false),
        QStringLiteral(
            "This file has no audio track (common for dual-window captures). Use System Audio for that sound."));
    EXPECT_EQ(OverlayClipInspectorModel::soundtrackHint(broll, std::nullopt),
        QStringLiteral("Mute and volume apply to this clip in preview and export."));
}

TEST(OverlayClipInspectorModel, autoAnimateMakesThePairOnlyForFewKeyframes)
{
    TimelineClip clip = overlayModelClip(TrackKind::broll, ClipKind::broll);
    clip.autoAnimate = false;
    OverlayModelFixture f(clip);
    f.model.setAutoAnimate(true);
    ASSERT_EQ(f.stored().keyframes.size(), 2);
    ASSERT_EQ(f.host.selectedKeys.size(), 1);
    EXPECT_EQ(f.host.changes.size(), 1);
    f.model.setAutoAnimate(false);
    EXPECT_EQ(f.stored().keyframes.size(), 2) << "off keeps the keyframes";
    const QSet<QUuid> selection = f.host.selectedKeys;
    f.model.setAutoAnimate(true);
    EXPECT_EQ(f.stored().keyframes.size(), 2);
    EXPECT_EQ(f.host.selectedKeys, selection);
}

} // namespace
} // namespace velotrine
