#include "Core/Timeline/CompositionTestClips.h"
#include "Core/Timeline/TimelineCompositionBuilder.h"
#include "Core/Utilities/VelotrineError.h"
#include "Support/FakeMediaProbe.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::freezeClip;
using test::makeClip;
using test::screenClip;
namespace Builder = TimelineCompositionBuilder;

const QString kScreen = QStringLiteral("/package/Media/screen.mov");

class ScreenVideoTrackTest : public ::testing::Test {
protected:
    ScreenVideoTrackTest() { m_probe.addMovie(kScreen, 60.0); }

    const CompositionTrack& lay(const QList<TimelineClip>& clips, std::optional<double> fallback = std::nullopt)
    {
        m_result = Builder::insertScreenVideo(m_composition, m_probe, kScreen, clips, fallback);
        return *m_composition.track(m_result.trackId);
    }

    static CompositionSegment media(
        CompositionTicks sourceStart, CompositionTicks sourceLength, CompositionTicks target)
    {
        return CompositionSegment { kScreen, 0, { sourceStart, sourceLength }, target };
    }

    test::FakeMediaProbe m_probe;
    Composition m_composition;
    Builder::ScreenVideoTrack m_result;
};

TEST_F(ScreenVideoTrackTest, aClipAtSpeedTwo_isOneSegmentOfTwiceItsLength)
{
    const CompositionTrack& track = lay({ screenClip(0, 4, 0, 2) });
    EXPECT_EQ(track.segments(), (std::vector<CompositionSegment> { media(0, 4800, 2400) }));
    EXPECT_EQ(m_result.duration, 2400);
    EXPECT_EQ(track.mediaType(), CompositionMediaType::video);

    // A crawling clip takes source at the speed floor of 0.05.
    Composition slow;
    const auto result
        = Builder::insertScreenVideo(slow, m_probe, kScreen, { screenClip(0, 10, 5, 0.01) }, std::nullopt);
    EXPECT_EQ(slow.track(result.trackId)->segments(), (std::vector<CompositionSegment> { media(3000, 300, 6000) }));
}

TEST_F(ScreenVideoTrackTest, continuousClipsMerge_whileTheirSpeedStaysWithinATolerance_ofTheFirst)
{
    // Each continues the last in source and timeline; speeds are compared with the opening clip.
    const CompositionTrack& track
        = lay({ screenClip(0, 1, 0, 1.0), screenClip(1, 1, 1.0, 1.0009), screenClip(2, 1, 2.0009, 1.0018) });
    const auto segments = test::mediaSegments(track);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].source, compositionRange(0, 2.0009));
    EXPECT_EQ(segments[0].targetDuration, 1200);
    EXPECT_EQ(track.segments().size(), 2u); // back to back: no frame held between them
    EXPECT_EQ(track.segmentStarts()[1], 1200);
    EXPECT_EQ(track.end(), 1800);
}

TEST_F(ScreenVideoTrackTest, theFirstFrameIsHeldBeforeTheFirstClip_andTheRecordingsTailAfterARun)
{
    const CompositionTrack& track = lay({ screenClip(2.0, 3, 10), screenClip(5.5, 1, 30) });
    ASSERT_EQ(track.segments().size(), 4u);
    EXPECT_EQ(track.segments()[0], media(0, 20, 1200)); // [0, 2) shows the first frame
    EXPECT_EQ(track.segments()[1], media(6000, 1800, 1800));
    // The gap of 0.5 s holds the frame 1/30 s before the end of the first run's source.
    EXPECT_EQ(track.segments()[2], media(compositionTicks(13.0 - 1.0 / 30), 20, 300));
    EXPECT_EQ(track.segmentStarts()[3], 3300);
    EXPECT_EQ(track.end(), compositionTicks(6.5));
}

TEST_F(ScreenVideoTrackTest, shortGapsHoldExactlyTheirLength_soEveryRunStartsAtItsOwnTime)
{
    // Runs that do not continue each other (jumps in the source), 10 ms apart: a held frame of
    // 1/30 s per gap would put each run up to 23 ms late, adding up over the cuts.
    QList<TimelineClip> clips;
    const double length = 0.1234;
    for (int i = 0; i < 200; ++i)
        clips.append(screenClip(i * (length + 0.01), length, i * 1.0));
    const CompositionTrack& track = lay(clips);
    std::size_t run = 0;
    // Runs past the 60 s recording show its last frame: its media, then that frame held.
    const CompositionTimeRange lastFrame { compositionTicks(60.0 - 1.0 / 30), 20 };
    for (std::size_t index = 0; index < track.segments().size(); ++index) {
        const CompositionSegment& segment = track.segments()[index];
        if (segment.source.duration == 20 && segment.targetDuration < 20)
            continue; // a held frame
        if (index > 0 && segment.source == lastFrame && track.segments()[index - 1].source.end() >= lastFrame.start)
            continue; // the rest of a run the recording ends in
        EXPECT_EQ(track.segmentStarts()[index], compositionTicks(double(run) * (length + 0.01))) << "run " << run;
        ++run;
    }
    EXPECT_EQ(run, 200u);
    EXPECT_EQ(track.end(), compositionTicks(199 * (length + 0.01) + length));
}

TEST_F(ScreenVideoTrackTest, aGapOfExactlyOneTick_isNotFilled)
{
    const CompositionTrack& track = lay({ screenClip(0, 1, 0), screenClip(1 + 1.0 / 600, 1, 20) });
    EXPECT_EQ(track.segments(), (std::vector<CompositionSegment> { media(0, 600, 600), media(12000, 600, 601) }));
}

TEST_F(ScreenVideoTrackTest, freezeFramesHoldOneFrame_evenPastTheEndOfTheRecording)
{
    const CompositionTrack& track = lay({ freezeClip(0, 3, 12), freezeClip(3, 0.01, 90) });
    ASSERT_EQ(track.segments().size(), 2u);
    EXPECT_EQ(track.segments()[0], media(7200, 20, 1800));
    // Past the end: the frame 1/30 s before it, held for at least 1/30 s.
    EXPECT_EQ(track.segments()[1], media(compositionTicks(60.0 - 1.0 / 30), 20, 20));
}

TEST_F(ScreenVideoTrackTest, aRunStartingInsideThePreviousOne_losesItsHead_andLaterRunsStayInPlace)
{
    // The short freeze frame is held for 1/30 s, into the next clip: that clip starts after it
    // with its source advanced, and the third clip still starts at 2.0.
    const CompositionTrack& track = lay({ freezeClip(0, 0.01, 5), screenClip(0.01, 1.99, 20), screenClip(2.0, 1, 40) });
    ASSERT_EQ(track.segments().size(), 3u);
    EXPECT_EQ(track.segments()[0], media(3000, 20, 20));
    EXPECT_EQ(track.segmentStarts()[1], 20);
    EXPECT_EQ(track.segments()[1].source.start, compositionTicks(20.0 + (20.0 / 600 - 0.01)));
    EXPECT_EQ(track.segmentStarts()[2], 1200);
    EXPECT_EQ(track.end(), 1800);
}

TEST_F(ScreenVideoTrackTest, reversedClipsStandAlone_andOnlyTheMainLaneIsLaid)
{
    TimelineClip reversed = screenClip(1, 1, 1);
    reversed.isReversed = true;
    TimelineClip group = makeClip(TrackKind::screen, ClipKind::group, 0, 10);
    TimelineClip extraView = makeClip(TrackKind::screen, ClipKind::screenVideo, 0, 10, 30, 1, 1);
    TimelineClip camera = makeClip(TrackKind::camera, ClipKind::cameraVideo, 0, 10);
    const CompositionTrack& track
        = lay({ screenClip(0, 1, 0), reversed, group, extraView, camera, screenClip(2, 1, 2) });
    // Three runs although the source continues: the reversed clip is laid forward on its own.
    EXPECT_EQ(track.segments(),
        (std::vector<CompositionSegment> { media(0, 600, 600), media(600, 600, 600), media(1200, 600, 600) }));
}

TEST_F(ScreenVideoTrackTest, withoutMainClips_theRecordingFillsTheFallbackLength_holdingItsLastFrame)
{
    struct Case {
        std::optional<double> fallback;
        CompositionTicks end;
        bool holdsLastFrame;
    };
    const Case cases[]
        = { { 90.0, 54000, true }, { 60.01, 36000, false }, { std::nullopt, 36000, false }, { 20.0, 12000, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fallback.value_or(-1));
        Composition composition;
        const auto result = Builder::insertScreenVideo(composition, m_probe, kScreen, {}, c.fallback);
        EXPECT_EQ(result.duration, c.end);
        const CompositionTrack& track = *composition.track(result.trackId);
        EXPECT_EQ(track.end(), c.end);
        const CompositionTicks played = std::min<CompositionTicks>(c.end, 36000);
        // The recording plays at its own speed, never stretched to the longer length.
        EXPECT_EQ(track.segments()[0], media(0, played, played));
        ASSERT_EQ(track.segments().size(), c.holdsLastFrame ? 2u : 1u);
        if (c.holdsLastFrame) {
            EXPECT_EQ(track.segments()[1], media(compositionTicks(60.0 - 1.0 / 30), 20, c.end - played));
        }
    }
}

TEST_F(ScreenVideoTrackTest, aClipReachingPastTheRecording_playsAtItsSpeed_thenHoldsTheLastFrame)
{
    struct Case {
        double speed;
        CompositionTicks played;
    };
    // 10 s of recording are left after 50 s: at speed 1 they fill 10 s of the 20 s clip, at 2 they fill 5 s.
    const Case cases[] = { { 1.0, 6000 }, { 2.0, 3000 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Composition composition;
        const auto result
            = Builder::insertScreenVideo(composition, m_probe, kScreen, { screenClip(0, 20, 50, c.speed) }, {});
        const CompositionTrack& track = *composition.track(result.trackId);
        EXPECT_EQ(track.segments(),
            (std::vector<CompositionSegment> {
                media(30000, 6000, c.played), media(compositionTicks(60.0 - 1.0 / 30), 20, 12000 - c.played) }));
        EXPECT_EQ(result.duration, 12000);
    }
}

TEST_F(ScreenVideoTrackTest, failures_nameWhatIsMissing)
{
    m_probe.addSound(QStringLiteral("/sound.m4a"), 10);
    MediaAsset empty;
    empty.path = QStringLiteral("/empty.mov");
    MediaTrack video;
    video.kind = MediaTrackKind::video;
    video.durationSeconds = 0.001;
    empty.tracks.push_back(video);
    m_probe.add(empty);

    struct Case {
        QString path;
        QList<TimelineClip> clips;
        VelotrineError::Kind kind;
        QString message;
    };
    const Case cases[] = {
        { QStringLiteral("/sound.m4a"), {}, VelotrineError::Kind::exportFailed,
            QStringLiteral("Video track unavailable") },
        { QStringLiteral("/empty.mov"), {}, VelotrineError::Kind::exportFailed,
            QStringLiteral("Video track is empty") },
        { kScreen, { screenClip(0, 0.02, 0), screenClip(0.02, 0.02, 5) }, VelotrineError::Kind::exportFailed,
            QStringLiteral("Timeline has no screen duration") },
        { QStringLiteral("/absent.mov"), {}, VelotrineError::Kind::missingMedia, QStringLiteral("/absent.mov") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        Composition composition;
        try {
            Builder::insertScreenVideo(composition, m_probe, c.path, c.clips, std::nullopt);
            ADD_FAILURE() << "expected an error";
        } catch (const VelotrineError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(error.payload(), c.message);
        }
    }
}

TEST_F(ScreenVideoTrackTest, theTrackCarriesTheRecordingsOrientation)
{
    MediaAsset turned;
    turned.path = QStringLiteral("/turned.mov");
    turned.durationSeconds = 5;
    MediaTrack video;
    video.kind = MediaTrackKind::video;
    video.durationSeconds = 5;
    video.preferredTransform = QTransform(0, 1, -1, 0, 1080, 0);
    turned.tracks.push_back(video);
    m_probe.add(turned);
    const auto result = Builder::insertScreenVideo(m_composition, m_probe, turned.path, {}, std::nullopt);
    EXPECT_EQ(m_composition.track(result.trackId)->preferredTransform(), video.preferredTransform);
    EXPECT_EQ(m_probe.probeCount(turned.path), 1);
}

} // namespace
} // namespace velotrine
