#include "Core/Timeline/CompositionTestClips.h"
#include "Core/Timeline/TimelineCompositionBuilder.h"
#include "Support/FakeMediaProbe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::makeClip;
using test::screenClip;
namespace Builder = TimelineCompositionBuilder;

const QString kSystem = QStringLiteral("/package/Audio/system.m4a");

TimelineClip systemClip(double start, double duration, double sourceIn, double volume = 1)
{
    TimelineClip clip = makeClip(TrackKind::systemAudio, ClipKind::systemAudio, start, duration, sourceIn);
    clip.volume = volume;
    return clip;
}

class AudioLanesTest : public ::testing::Test {
protected:
    AudioLanesTest() { m_probe.addSound(kSystem, 60); }

    std::vector<AudioMixInputParameters> lay(const QList<TimelineClip>& clips, float laneVolume = 1,
        double composedSeconds = 0, const QList<TimelineClip>& mirror = {})
    {
        Builder::AudioLane lane { kSystem, laneVolume, clips };
        return Builder::insertAudioLane(m_composition, m_probe, lane, mirror, compositionTicks(composedSeconds));
    }

    const CompositionTrack& trackOf(const AudioMixInputParameters& parameters) const
    {
        return *m_composition.track(parameters.trackId());
    }

    static CompositionSegment media(
        CompositionTicks sourceStart, CompositionTicks sourceLength, CompositionTicks target)
    {
        return CompositionSegment { kSystem, 0, { sourceStart, sourceLength }, target };
    }
    static CompositionSegment empty(CompositionTicks length) { return CompositionSegment { {}, -1, {}, length }; }

    test::FakeMediaProbe m_probe;
    Composition m_composition;
};

TEST_F(AudioLanesTest, aLaneStartingLate_isSilentUntilItsFirstRun)
{
    const auto parameters = lay({ systemClip(3, 2, 10, 0.5) }, 1.5f);
    ASSERT_EQ(parameters.size(), 1u);
    EXPECT_EQ(
        trackOf(parameters[0]).segments(), (std::vector<CompositionSegment> { empty(1800), media(6000, 1200, 1200) }));
    EXPECT_EQ(parameters[0].points(),
        (std::vector<AudioVolumePoint> { { 0, 0, 0.0f, 0.0f }, { 1800, 1200, 0.75f, 0.75f } })); // 0.5 × 1.5
    EXPECT_FLOAT_EQ(parameters[0].volumeAt(1.0), 0.0f);
    EXPECT_FLOAT_EQ(parameters[0].volumeAt(4.0), 0.75f);
}

TEST_F(AudioLanesTest, volumesAreCappedAtTwo)
{
    struct Case {
        double clipVolume;
        float laneVolume;
        float expected;
    };
    const Case cases[] = { { 1.0, 3.5f, 2.0f }, { 3.5, 1.5f, 2.0f }, { 0.8, 2.0f, 1.6f }, { -1.0, 1.0f, 0.0f } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipVolume);
        Composition composition;
        Builder::AudioLane lane { kSystem, c.laneVolume,
            QList<TimelineClip> { systemClip(0, 2, 0, c.clipVolume), systemClip(2, 1, 9) } };
        const auto parameters = Builder::insertAudioLane(composition, m_probe, lane, {}, 0);
        ASSERT_EQ(parameters.size(), 1u);
        EXPECT_FLOAT_EQ(parameters[0].volumeAt(1.0), c.clipVolume < 0 ? 0.0f : c.expected);
    }
}

TEST_F(AudioLanesTest, gapsBeyondOneTickAreSilent_andExactlyOneTickIsNot)
{
    // Volumes differ, so the clips are separate runs.
    const auto oneTick = lay({ systemClip(0, 1, 0, 1.0), systemClip(1 + 1.0 / 600, 1, 1 + 1.0 / 600, 0.5) });
    ASSERT_EQ(oneTick.size(), 1u);
    EXPECT_EQ(trackOf(oneTick[0]).segments().size(), 2u);
    EXPECT_TRUE(std::none_of(oneTick[0].points().begin(), oneTick[0].points().end(),
        [](const AudioVolumePoint& point) { return point.endVolume == 0.0f; }));

    const auto twoMs = lay({ systemClip(0, 1, 0, 1.0), systemClip(1.002, 1, 1.002, 0.5) });
    ASSERT_EQ(twoMs.size(), 1u);
    EXPECT_EQ(trackOf(twoMs[0]).segments()[1], empty(1)); // 1.002 s rounds to tick 601
    EXPECT_EQ(twoMs[0].points()[1], (AudioVolumePoint { 600, 0, 0.0f, 0.0f }));
    EXPECT_EQ(twoMs[0].points()[2].start, 601);
}

TEST_F(AudioLanesTest, aMirrorLaneFollowsTheScreenClips_silentWhereOneIsMuted)
{
    TimelineClip muted = screenClip(2, 1, 2);
    muted.isMuted = true;
    QList<TimelineClip> screen { screenClip(0, 2, 0), muted, screenClip(3, 2, 3) };
    Builder::AudioLane lane { kSystem, 1.0f, std::nullopt };
    const auto parameters = Builder::insertAudioLane(m_composition, m_probe, lane, screen, compositionTicks(5));
    ASSERT_EQ(parameters.size(), 1u);
    EXPECT_EQ(trackOf(parameters[0]).segments(),
        (std::vector<CompositionSegment> { media(0, 1200, 1200), empty(600), media(1800, 1200, 1200) }));
    EXPECT_FLOAT_EQ(parameters[0].volumeAt(1.0), 1.0f);
    EXPECT_FLOAT_EQ(parameters[0].volumeAt(2.5), 0.0f);
    EXPECT_FLOAT_EQ(parameters[0].volumeAt(4.0), 1.0f);

    // Every mirror clip muted: nothing is laid at all.
    Composition silent;
    for (TimelineClip& clip : screen)
        clip.isMuted = true;
    EXPECT_TRUE(Builder::insertAudioLane(silent, m_probe, lane, screen, 0).empty());
    EXPECT_TRUE(silent.tracks().empty());
}

TEST_F(AudioLanesTest, theTailIsSilentUpToTheCompositionsEnd_beyondOneTick)
{
    const auto within = lay({ systemClip(0, 2, 0) }, 1, 2.001);
    EXPECT_EQ(trackOf(within[0]).end(), 1200);
    const auto beyond = lay({ systemClip(0, 2, 0) }, 1, 2.01);
    EXPECT_EQ(trackOf(beyond[0]).segments().back(), empty(6));
    EXPECT_EQ(beyond[0].points().back(), (AudioVolumePoint { 1200, 0, 0.0f, 0.0f }));
}

TEST_F(AudioLanesTest, wholeFileMode_playsTheFileFromZeroAtTheLaneVolume)
{
    const auto parameters = lay({}, 1.5f, 90);
    ASSERT_EQ(parameters.size(), 1u);
    EXPECT_EQ(trackOf(parameters[0]).segments(), (std::vector<CompositionSegment> { media(0, 36000, 36000) }));
    EXPECT_EQ(parameters[0].points(), (std::vector<AudioVolumePoint> { { 0, 0, 1.5f, 1.5f } }));
    // The same when the lane has no clips of its own and nothing to mirror.
    Builder::AudioLane mirrorless { kSystem, 1.0f, std::nullopt };
    const auto shorter = Builder::insertAudioLane(m_composition, m_probe, mirrorless, {}, compositionTicks(20));
    EXPECT_EQ(trackOf(shorter[0]).end(), 12000);
}

TEST_F(AudioLanesTest, nothingIsLaidForSilentLanesFreezeFramesOrFilesWithoutSound)
{
    EXPECT_TRUE(lay({ systemClip(0, 2, 0) }, 0.0001f).empty());
    EXPECT_TRUE(m_composition.tracks().empty());

    // Only freeze frames: the track is added but stays empty and gets no parameters.
    EXPECT_TRUE(lay({ makeClip(TrackKind::systemAudio, ClipKind::freezeFrame, 0, 2, 0) }).empty());
    ASSERT_EQ(m_composition.tracks().size(), 1u);
    EXPECT_TRUE(m_composition.tracks()[0].segments().empty());

    m_probe.addMovie(QStringLiteral("/silent.mov"), 10, false);
    Builder::AudioLane silentFile { QStringLiteral("/silent.mov"), 1.0f, QList<TimelineClip> { systemClip(0, 2, 0) } };
    EXPECT_TRUE(Builder::insertAudioLane(m_composition, m_probe, silentFile, {}, 0).empty());
    EXPECT_EQ(m_composition.tracks().size(), 1u);
}

TEST_F(AudioLanesTest, aClipLongerThanItsMedia_playsTheMediaAtItsSpeed_thenSilence)
{
    const QString clicks = QStringLiteral("/package/Audio/clicks.caf");
    m_probe.addSound(clicks, 20.6);
    struct Case {
        const char* name;
        QString path;
        TimelineClip clip;
        CompositionTimeRange source;
        CompositionTicks played;
    };
    const Case cases[] = {
        // A click lane left at the take's length over a soundtrack rendered for the trimmed one.
        { "click soundtrack", clicks, makeClip(TrackKind::interactionSounds, ClipKind::interactionSound, 0, 28.53, 0),
            { 0, 12360 }, 12360 },
        // At speed 2 the 10 s of media left fill 5 s of the 10 s clip.
        { "speed two", kSystem, makeClip(TrackKind::systemAudio, ClipKind::systemAudio, 0, 10, 50, 2), { 30000, 6000 },
            3000 },
        // Media that reaches the clip's end is laid as before.
        { "long enough", kSystem, systemClip(0, 10, 50), { 30000, 6000 }, 6000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Composition composition;
        Builder::AudioLane lane { c.path, 1.0f, QList<TimelineClip> { c.clip } };
        const auto parameters = Builder::insertAudioLane(composition, m_probe, lane, {}, 0);
        ASSERT_EQ(parameters.size(), 1u);
        const CompositionTrack& track = *composition.track(parameters[0].trackId());
        std::vector<CompositionSegment> expected { { c.path, 0, c.source, c.played } };
        const CompositionTicks span = compositionTicks(c.clip.duration.seconds);
        if (c.played < span)
            expected.push_back(empty(span - c.played));
        EXPECT_EQ(track.segments(), expected);
    }
}

TEST_F(AudioLanesTest, overlappingRunsGoToTheirOwnTrack_soLaterSoundStaysWithItsRamps)
{
    // Two overlapping clips of one file (stacked lanes), then a third clip at 10 s.
    const auto parameters = lay({ systemClip(0, 4, 0), systemClip(2, 4, 20, 0.5), systemClip(10, 2, 40) }, 1, 12);
    ASSERT_EQ(parameters.size(), 2u);
    const CompositionTrack& first = trackOf(parameters[0]);
    EXPECT_EQ(first.segments(),
        (std::vector<CompositionSegment> { media(0, 2400, 2400), empty(3600), media(24000, 1200, 1200) }));
    EXPECT_EQ(first.segmentStarts()[2], 6000); // the third clip plays at its own time, with its ramp
    EXPECT_FLOAT_EQ(parameters[0].volumeAt(11.0), 1.0f);
    const CompositionTrack& second = trackOf(parameters[1]);
    EXPECT_EQ(
        second.segments(), (std::vector<CompositionSegment> { empty(1200), media(12000, 2400, 2400), empty(3600) }));
    EXPECT_FLOAT_EQ(parameters[1].volumeAt(1.0), 0.0f);
    EXPECT_FLOAT_EQ(parameters[1].volumeAt(3.0), 0.5f);
    EXPECT_FLOAT_EQ(parameters[1].volumeAt(7.0), 0.0f);
}

TEST_F(AudioLanesTest, manyCuts_keepEveryRunAtItsOwnTick)
{
    QList<TimelineClip> clips;
    for (int i = 0; i < 300; ++i)
        clips.append(systemClip(i * 0.1234, 0.1234, i * 0.1234, i % 2 ? 0.5 : 1.0)); // alternating volumes
    const auto parameters = lay(clips);
    ASSERT_EQ(parameters.size(), 1u);
    const CompositionTrack& track = trackOf(parameters[0]);
    ASSERT_EQ(track.segments().size(), 300u);
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(track.segmentStarts()[std::size_t(i)], compositionTicks(i * 0.1234)) << i;
        ASSERT_EQ(parameters[0].points()[std::size_t(i)].start, compositionTicks(i * 0.1234)) << i;
    }
}

class ClipAudioLanesTest : public ::testing::Test {
protected:
    MediaReference addSound(const QString& relativePath, bool onDisk = true)
    {
        const QString path = m_package.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).path());
        if (onDisk) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        m_probe.addSound(path, 60);
        MediaReference reference;
        reference.id = QUuid::createUuid();
        reference.relativePath = relativePath;
        m_media.append(reference);
        return reference;
    }

    static TimelineClip clipOf(const MediaReference& media, TrackKind track, ClipKind kind, double start,
        double duration, double sourceIn = 0, std::int64_t layer = 0)
    {
        TimelineClip clip = makeClip(track, kind, start, duration, sourceIn, 1, layer);
        clip.mediaID = media.id;
        return clip;
    }

    QTemporaryDir m_package;
    test::FakeMediaProbe m_probe;
    QList<MediaReference> m_media;
    Composition m_composition;
};

TEST_F(ClipAudioLanesTest, overlappingClipsOfOneFile_getTwoTracks_insteadOfPushingTheRestLate)
{
    const MediaReference microphone = addSound(QStringLiteral("Audio/microphone.m4a"));
    const QList<TimelineClip> clips {
        clipOf(microphone, TrackKind::microphone, ClipKind::microphoneAudio, 0, 5, 0, 0),
        clipOf(microphone, TrackKind::microphone, ClipKind::microphoneAudio, 3, 4, 30, 1),
        clipOf(microphone, TrackKind::microphone, ClipKind::microphoneAudio, 8, 2, 8, 0),
    };
    const auto parameters = Builder::insertClipAudioLanes(
        m_composition, m_probe, m_package.path(), m_media, clips, Builder::isMicrophoneLaneClip);
    ASSERT_EQ(parameters.size(), 2u);
    const CompositionTrack& first = *m_composition.track(parameters[0].trackId());
    EXPECT_EQ(first.segmentStarts().back(), 4800); // the clip at 8 s is still at 8 s
    EXPECT_EQ(first.end(), 6000); // clip lanes get no tail
    const CompositionTrack& second = *m_composition.track(parameters[1].trackId());
    EXPECT_EQ(second.segmentStarts().back(), 1800);
    EXPECT_FLOAT_EQ(parameters[1].volumeAt(1.0), 0.0f);
    EXPECT_FLOAT_EQ(parameters[1].volumeAt(4.0), 1.0f);
}

TEST_F(ClipAudioLanesTest, lanesAreBuiltPerFile_andMissingMediaIsSkipped)
{
    const MediaReference music = addSound(QStringLiteral("Audio/Imported/song.mp3"));
    const MediaReference effect = addSound(QStringLiteral("Audio/Imported/boom.wav"));
    const MediaReference gone = addSound(QStringLiteral("Audio/Imported/gone.wav"), false);
    TimelineClip noMedia = makeClip(TrackKind::music, ClipKind::music, 0, 1);
    TimelineClip unknown = makeClip(TrackKind::music, ClipKind::music, 0, 1);
    unknown.mediaID = QUuid::createUuid();
    TimelineClip muted = clipOf(effect, TrackKind::soundEffects, ClipKind::soundEffect, 5, 1);
    muted.isMuted = true;
    const QList<TimelineClip> clips {
        clipOf(music, TrackKind::music, ClipKind::music, 2, 10),
        clipOf(effect, TrackKind::soundEffects, ClipKind::soundEffect, 1, 1),
        muted,
        clipOf(gone, TrackKind::music, ClipKind::music, 0, 1),
        clipOf(music, TrackKind::music, ClipKind::freezeFrame, 0, 1),
        clipOf(music, TrackKind::microphone, ClipKind::music, 0, 1), // not a music lane
        noMedia,
        unknown,
    };
    const auto parameters
        = Builder::insertMusicAndSfxAudioLanes(m_composition, m_probe, m_package.path(), m_media, clips);
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_EQ(test::mediaSegments(*m_composition.track(parameters[0].trackId()))[0].filePath,
        m_package.filePath(music.relativePath));
    EXPECT_EQ(
        test::mediaSegments(*m_composition.track(parameters[1].trackId())).size(), 1u); // the muted one is left out
    EXPECT_EQ(m_composition.tracks().size(), 2u);
}

TEST(AudioLanePredicates, chooseTheClipsOfEachKindOfLane)
{
    struct Case {
        TrackKind track;
        ClipKind kind;
        std::int64_t layer;
        bool microphone, broll, music;
    };
    const Case cases[] = {
        { TrackKind::microphone, ClipKind::microphoneAudio, 0, true, false, false },
        { TrackKind::microphone, ClipKind::freezeFrame, 0, false, false, false },
        { TrackKind::broll, ClipKind::broll, 0, false, true, false },
        { TrackKind::camera, ClipKind::cameraVideo, 0, false, true, false },
        { TrackKind::images, ClipKind::cameraVideo, 0, false, true, false },
        { TrackKind::broll, ClipKind::freezeFrame, 0, false, false, false },
        { TrackKind::screen, ClipKind::screenVideo, 1, false, true, false },
        { TrackKind::screen, ClipKind::screenVideo, 0, false, false, false },
        { TrackKind::screen, ClipKind::group, 2, false, false, false },
        { TrackKind::music, ClipKind::music, 0, false, false, true },
        { TrackKind::soundEffects, ClipKind::soundEffect, 0, false, false, true },
        { TrackKind::music, ClipKind::freezeFrame, 0, false, false, false },
    };
    for (const Case& c : cases) {
        const TimelineClip clip = makeClip(c.track, c.kind, 0, 1, 0, 1, c.layer);
        SCOPED_TRACE(enumName(c.track).toStdString() + "/" + enumName(c.kind).toStdString());
        EXPECT_EQ(Builder::isMicrophoneLaneClip(clip), c.microphone);
        EXPECT_EQ(Builder::isBrollLaneClip(clip), c.broll);
        EXPECT_EQ(Builder::isMusicLaneClip(clip), c.music);
    }
}

} // namespace
} // namespace velotrine
