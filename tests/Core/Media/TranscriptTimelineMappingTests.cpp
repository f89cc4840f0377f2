#include "Core/Media/TranscriptTimelineMapping.h"

#include "../Timeline/TimelineTestClips.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TranscriptCue cue(double start, double end, QList<CaptionWordTiming> timings = {})
{
    TranscriptCue value;
    value.start = start;
    value.end = end;
    value.text = QStringLiteral("some words");
    value.wordTimings = std::move(timings);
    return value;
}

VelotrineProject projectWith(QList<TimelineClip> clips)
{
    VelotrineProject project;
    project.timeline.clips = std::move(clips);
    return project;
}

TEST(TranscriptTimelineMapping, fastClipHalvesTheCueAndItsWords)
{
    const VelotrineProject project = projectWith({ test::numberedScreenClip(1, 10, 5, 0, 2) });
    const TranscriptCue source = cue(2.0, 3.0, { { 0, 0.5 }, { 0.5, 0.56 }, { 0.56, 1.0 } });
    const auto mapped = TranscriptTimelineMapping::mapCuesOntoTimeline({ source }, TranscriptSource::screen, project);
    ASSERT_EQ(mapped.size(), 1);
    EXPECT_EQ(mapped[0].id, source.id);
    EXPECT_EQ(mapped[0].text, source.text);
    EXPECT_DOUBLE_EQ(mapped[0].start, 11.0);
    EXPECT_DOUBLE_EQ(mapped[0].end, 11.5);
    ASSERT_EQ(mapped[0].wordTimings.size(), 3);
    EXPECT_NEAR(mapped[0].wordTimings[0].start, 0, 1e-9);
    EXPECT_NEAR(mapped[0].wordTimings[1].start, 0.25, 1e-9);
    EXPECT_NEAR(mapped[0].wordTimings[2].start, 0.28, 1e-9);
    for (const CaptionWordTiming& timing : mapped[0].wordTimings) {
        EXPECT_GE(timing.end - timing.start, 0.05 - 1e-9);
        EXPECT_LE(timing.end, 0.5 + 1e-9);
    }
}

TEST(TranscriptTimelineMapping, cutsReversalAndMissingClips)
{
    // Source 0-4 at 0 s, source 6-10 at 4 s: 4-6 is cut out.
    const VelotrineProject cut
        = projectWith({ test::numberedScreenClip(1, 0, 4, 0), test::numberedScreenClip(2, 4, 4, 6) });
    const auto mapped = TranscriptTimelineMapping::mapCuesOntoTimeline(
        { cue(4.5, 5.5), cue(3.5, 4.8), cue(7, 8) }, TranscriptSource::microphone, cut);
    ASSERT_EQ(mapped.size(), 2) << "the cue starting in the cut is dropped";
    EXPECT_DOUBLE_EQ(mapped[0].start, 3.5);
    EXPECT_NEAR(mapped[0].end, 4.8, 1e-9) << "its end is cut: it keeps its own length";
    EXPECT_DOUBLE_EQ(mapped[1].start, 5.0);
    EXPECT_DOUBLE_EQ(mapped[1].end, 6.0);

    TimelineClip reversed = test::numberedScreenClip(1, 20, 10, 0);
    reversed.isReversed = true;
    const auto backwards = TranscriptTimelineMapping::mapCuesOntoTimeline(
        { cue(2, 3) }, TranscriptSource::system, projectWith({ reversed }));
    ASSERT_EQ(backwards.size(), 1);
    EXPECT_DOUBLE_EQ(backwards[0].start, 28.0);

    const QList<TranscriptCue> cues { cue(1, 2), cue(50, 51) };
    const VelotrineProject noScreen = projectWith(
        { test::timelineClip(3, TrackKind::music, 0, 5), test::timelineClip(4, TrackKind::screen, 0, 5, 1) });
    EXPECT_EQ(TranscriptTimelineMapping::mapCuesOntoTimeline(cues, TranscriptSource::screen, noScreen), cues);
    EXPECT_EQ(TranscriptTimelineMapping::mapCuesOntoTimeline(cues, TranscriptSource::timeline, cut), cues);
}

TEST(TranscriptTimelineMapping, voiceoverMapsThroughTheMicrophoneClips)
{
    TimelineClip voice = test::timelineClip(5, TrackKind::microphone, 30, 10, 2, ClipKind::microphoneAudio);
    voice.sourceIn = MediaTime(1);
    const VelotrineProject project = projectWith({ test::numberedScreenClip(1, 0, 60, 0), voice });
    const auto mapped
        = TranscriptTimelineMapping::mapCuesOntoTimeline({ cue(2, 3) }, TranscriptSource::voiceover, project);
    ASSERT_EQ(mapped.size(), 1);
    EXPECT_DOUBLE_EQ(mapped[0].start, 31.0);
    EXPECT_DOUBLE_EQ(mapped[0].end, 32.0);
    const QList<TranscriptCue> cues { cue(2, 3) };
    EXPECT_EQ(TranscriptTimelineMapping::mapCuesOntoTimeline(
                  cues, TranscriptSource::voiceover, projectWith({ test::numberedScreenClip(1, 5, 60, 0) })),
        cues);
}

} // namespace
} // namespace velotrine
