#include "Core/Models/ClipLink.h"
#include "Core/Models/MainLinkage.h"
#include "Core/Models/VelotrineProject.h"
#include "Support/NumberedIds.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::idOf;

TimelineClip clip(int n, TrackKind track, double start, double duration, double sourceIn = 0, double speed = 1)
{
    TimelineClip result;
    result.id = idOf(n);
    result.kind = track == TrackKind::screen ? ClipKind::screenVideo : ClipKind::overlay;
    result.track = track;
    result.start = MediaTime(start);
    result.duration = MediaTime(duration);
    result.sourceIn = MediaTime(sourceIn);
    result.speed = speed;
    return result;
}

TEST(MainLinkage, rehostCompanions_followsTheRecordingUnderTheHost)
{
    // The main clip's in-point moved 2 s later, same place on the timeline.
    TimelineDocument timeline;
    timeline.clips = { clip(1, TrackKind::screen, 10, 20, 2), clip(2, TrackKind::overlays, 15, 2) };
    MainLinkage::rehostCompanions(timeline, { clip(1, TrackKind::screen, 10, 20, 0) }, { TrackKind::overlays });
    EXPECT_EQ(timeline.clips[1].start.seconds, 13);
    EXPECT_EQ(timeline.clips[1].duration.seconds, 2);
}

TEST(MainLinkage, rehostCompanions_fasterHostPullsInAndTrims)
{
    TimelineDocument timeline;
    timeline.clips = { clip(1, TrackKind::screen, 0, 5, 0, 2), clip(2, TrackKind::overlays, 4, 4) };
    MainLinkage::rehostCompanions(timeline, { clip(1, TrackKind::screen, 0, 10) }, { TrackKind::overlays });
    EXPECT_EQ(timeline.clips[1].start.seconds, 2);
    EXPECT_EQ(timeline.clips[1].duration.seconds, 3); // cut to end with the host
}

TEST(MainLinkage, rehostCompanions_leavesWhatItMustNotMove)
{
    TimelineDocument timeline;
    TimelineClip member = clip(4, TrackKind::overlays, 12, 1);
    member.parentID = idOf(9);
    timeline.clips = { clip(1, TrackKind::screen, 0, 20), clip(2, TrackKind::camera, 12, 1),
        clip(3, TrackKind::captions, 12, 1), member, clip(5, TrackKind::overlays, 40, 1) };
    const TimelineDocument before = timeline;
    const QList<TimelineClip> old { clip(1, TrackKind::screen, 10, 20) };
    MainLinkage::rehostCompanions(timeline, old, { TrackKind::camera, TrackKind::overlays });
    EXPECT_EQ(timeline.clips[1].start.seconds, 12); // capture tracks are not re-hosted here
    EXPECT_EQ(timeline.clips[2].start.seconds, 12); // captions are not enabled
    EXPECT_EQ(timeline.clips[3].start.seconds, 12); // inside a group
    EXPECT_EQ(timeline.clips[4].start.seconds, 40); // no old host
    MainLinkage::rehostCompanions(timeline, old, {});
    EXPECT_EQ(timeline, before);
}

TimelineClip clipOn(
    TrackKind track, double start, double duration, ClipKind kind = ClipKind::overlay, std::int64_t layer = 0)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = kind;
    clip.track = track;
    clip.layerIndex = layer;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(duration);
    return clip;
}

TimelineClip mainClip(double start, double duration)
{
    return clipOn(TrackKind::screen, start, duration, ClipKind::screenVideo);
}

QList<QUuid> movedIds(const QList<ClipMove>& items)
{
    QList<QUuid> ids;
    for (const ClipMove& item : items)
        ids.append(item.id);
    return ids;
}

const std::set<TrackKind> kDefaultTracks { TrackKind::camera, TrackKind::microphone, TrackKind::systemAudio,
    TrackKind::interactionSounds, TrackKind::overlays, TrackKind::captions, TrackKind::images, TrackKind::broll,
    TrackKind::music, TrackKind::soundEffects, TrackKind::effects };

TEST(MainLinkage, expandMoveItems_carriesSpanMatchedAndOverlappingCompanions)
{
    const TimelineClip main = mainClip(10, 5);
    const TimelineClip webcam = clipOn(TrackKind::camera, 10.05, 5.03, ClipKind::cameraVideo);
    const TimelineClip lateWebcam = clipOn(TrackKind::camera, 10.1, 5, ClipKind::cameraVideo);
    const TimelineClip overlay = clipOn(TrackKind::overlays, 14, 6);
    const TimelineClip grazing = clipOn(TrackKind::overlays, 14.9995, 3);
    const TimelineClip extraView = clipOn(TrackKind::screen, 12, 1, ClipKind::screenVideo, 1);
    const TimelineClip extraGroup = clipOn(TrackKind::screen, 12, 1, ClipKind::group, 1);
    TimelineClip grouped = clipOn(TrackKind::overlays, 11, 1);
    grouped.parentID = extraGroup.id;
    const QList<TimelineClip> clips { main, webcam, lateWebcam, overlay, grazing, extraView, extraGroup, grouped };

    const QList<ClipMove> items { { main.id, MediaTime(12), std::nullopt, std::nullopt } };
    const auto expanded = MainLinkage::expandMoveItems(items, clips, true, { TrackKind::camera, TrackKind::overlays });
    EXPECT_EQ(movedIds(expanded), (QList<QUuid> { main.id, webcam.id, overlay.id, extraView.id }));
    EXPECT_NEAR(expanded[1].newStart.seconds, 12.05, 1e-12);
    EXPECT_EQ(expanded[2].newStart.seconds, 16);
    EXPECT_FALSE(expanded[1].newTrack.has_value());
    EXPECT_FALSE(expanded[1].newLayerIndex.has_value());

    EXPECT_EQ(MainLinkage::expandMoveItems(items, clips, false, kDefaultTracks), items);
}

TEST(MainLinkage, expandMoveItems_clampsAtZeroAndIgnoresTinyShiftsAndNonMainClips)
{
    const TimelineClip main = mainClip(3, 5);
    const TimelineClip music = clipOn(TrackKind::music, 3, 2, ClipKind::music);
    const QList<TimelineClip> clips { main, music };

    const auto back = MainLinkage::expandMoveItems({ { main.id, MediaTime(-2), {}, {} } }, clips, true, kDefaultTracks);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[1].newStart.seconds, 0);

    const auto still
        = MainLinkage::expandMoveItems({ { main.id, MediaTime(3.0000005), {}, {} } }, clips, true, kDefaultTracks);
    EXPECT_EQ(still.size(), 1);

    const auto fromMusic
        = MainLinkage::expandMoveItems({ { music.id, MediaTime(9), {}, {} } }, clips, true, kDefaultTracks);
    EXPECT_EQ(fromMusic.size(), 1);

    TimelineClip nested = main;
    nested.parentID = QUuid::createUuid();
    EXPECT_EQ(
        MainLinkage::expandMoveItems({ { nested.id, MediaTime(9), {}, {} } }, { nested, music }, true, kDefaultTracks)
            .size(),
        1)
        << "a main clip inside a group carries nothing";
}

TEST(MainLinkage, expandWithMainLinkage_addsCompanionsOnlyWhenOn)
{
    const TimelineClip main = mainClip(0, 10);
    const TimelineClip mic = clipOn(TrackKind::microphone, 0, 10, ClipKind::microphoneAudio);
    const TimelineClip caption = clipOn(TrackKind::captions, 2, 1, ClipKind::caption);
    const TimelineClip effect = clipOn(TrackKind::effects, 2, 1, ClipKind::shape);
    const QList<TimelineClip> clips { main, mic, caption, effect };
    EXPECT_EQ(
        MainLinkage::expandWithMainLinkage({ main.id }, clips, true, { TrackKind::microphone, TrackKind::captions }),
        (QSet<QUuid> { main.id, mic.id, caption.id }));
    EXPECT_EQ(MainLinkage::expandWithMainLinkage({ main.id }, clips, false, kDefaultTracks), QSet<QUuid> { main.id });
    EXPECT_EQ(
        MainLinkage::expandWithMainLinkage({ caption.id }, clips, true, kDefaultTracks), QSet<QUuid> { caption.id });
}

TEST(MainLinkage, rehostCompanions_skipsMainAndSpanMatchedTracksAndUnhostedClips)
{
    const TimelineClip main = mainClip(10, 10);
    const TimelineClip camera = clipOn(TrackKind::camera, 12, 2, ClipKind::cameraVideo);
    const TimelineClip extra = clipOn(TrackKind::screen, 12, 2, ClipKind::screenVideo, 1);
    const TimelineClip early = clipOn(TrackKind::captions, 9.9995, 2, ClipKind::caption);
    const TimelineClip before = clipOn(TrackKind::captions, 5, 2, ClipKind::caption);
    const TimelineClip offTrack = clipOn(TrackKind::music, 12, 2, ClipKind::music);
    TimelineDocument timeline;
    timeline.clips = { main, camera, extra, early, before, offTrack };
    QList<TimelineClip>& clips = timeline.clips;
    clips[0].start = MediaTime(11); // the main clip moved 1 s later
    std::set<TrackKind> tracks = kDefaultTracks;
    tracks.insert(TrackKind::screen);
    tracks.erase(TrackKind::music);
    MainLinkage::rehostCompanions(timeline, { main }, tracks);
    EXPECT_EQ(clips[1].start.seconds, 12);
    EXPECT_EQ(clips[2].start.seconds, 12);
    EXPECT_NEAR(clips[3].start.seconds, 11, 1e-9) << "hosted although it starts 0.5 ms early; clamped to the host";
    EXPECT_EQ(clips[4].start.seconds, 5);
    EXPECT_EQ(clips[5].start.seconds, 12);

    VelotrineProject project;
    project.timeline.clips = { main, before };
    const VelotrineProject unchanged = project;
    MainLinkage::rehostCompanions(project, { main }, {});
    EXPECT_EQ(project, unchanged);
}

TEST(ClipLink, expandWithLinked_selectsTheWholeTopLevelGroup)
{
    const QUuid group = QUuid::createUuid();
    QList<TimelineClip> clips { clipOn(TrackKind::overlays, 0, 1), clipOn(TrackKind::music, 0, 1),
        clipOn(TrackKind::captions, 0, 1), clipOn(TrackKind::overlays, 2, 1), clipOn(TrackKind::overlays, 3, 1) };
    for (int i = 0; i < 3; ++i)
        clips[i].linkGroupID = group;
    clips[3].linkGroupID = QUuid::createUuid();
    clips[4].linkGroupID = group;
    clips[4].parentID = QUuid::createUuid(); // inside a compound: never linked

    EXPECT_EQ(
        ClipLink::expandWithLinked({ clips[1].id }, clips), (QSet<QUuid> { clips[0].id, clips[1].id, clips[2].id }));
    EXPECT_EQ(ClipLink::expandWithLinked({ clips[3].id }, clips), QSet<QUuid> { clips[3].id });
    EXPECT_TRUE(ClipLink::isLinked(clips[3]));
    EXPECT_FALSE(ClipLink::isLinked(clips[4]));
    EXPECT_EQ(ClipLink::expandWithLinked({ clips[4].id }, clips), QSet<QUuid> { clips[4].id });
    const QUuid missing = QUuid::createUuid();
    EXPECT_EQ(ClipLink::expandWithLinked({ missing }, clips), QSet<QUuid> { missing });
}

} // namespace
} // namespace velotrine
