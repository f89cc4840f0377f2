#include "Core/Media/TranscriptCaptionClips.h"

#include "Core/Text/TextBoxFitting.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velotrine {
namespace {

TranscriptCue cue(double start, double end, const QString& text, QList<CaptionWordTiming> timings = {})
{
    TranscriptCue value;
    value.start = start;
    value.end = end;
    value.text = text;
    value.wordTimings = std::move(timings);
    return value;
}

TEST(TranscriptCaptionClips, cueBecomesABottomCentredCaptionSizedToItsText)
{
    const TranscriptCue source = cue(1.0, 2.5, QStringLiteral("  Hello world  "), { { 0, 0.6 }, { 0.7, 1.5 } });
    const auto clips = TranscriptCaptionClips::captionClips({ source }, 0, 1920, 1080);
    ASSERT_EQ(clips.size(), 1);
    const TimelineClip& clip = clips[0];
    EXPECT_DOUBLE_EQ(clip.start.seconds, 1.0);
    EXPECT_DOUBLE_EQ(clip.duration.seconds, 1.5);
    EXPECT_EQ(clip.label, QStringLiteral("Hello world"));
    EXPECT_EQ(clip.kind, ClipKind::caption);
    EXPECT_EQ(clip.track, TrackKind::captions);
    EXPECT_EQ(clip.layerIndex, 0);
    EXPECT_FALSE(clip.id.isNull());
    EXPECT_NE(clip.id, source.id);
    EXPECT_TRUE(clip.clipsToBounds);
    EXPECT_FALSE(clip.mediaID);
    EXPECT_FALSE(clip.shapeStyle);
    EXPECT_TRUE(clip.keyframes.isEmpty());

    ASSERT_TRUE(clip.textStyle);
    TextClipStyle expectedStyle = TextClipStyle::subtitleDefault(QStringLiteral("Hello world"));
    const double height
        = std::clamp(TextBoxFitting::fittedNormalizedBox(expectedStyle, 1920, 1080, 0.78).height, 0.05, 1.0);
    EXPECT_EQ(clip.transform.width, 0.78);
    EXPECT_DOUBLE_EQ(clip.transform.height, height);
    EXPECT_GT(height, 0.05);
    EXPECT_EQ(clip.transform.x, 0.5);
    EXPECT_DOUBLE_EQ(clip.transform.y, 1 - std::max(height, 0.06) / 2);
    LayerTransform box = LayerTransform::identity;
    box.width = clip.transform.width;
    box.height = clip.transform.height;
    box.x = clip.transform.x;
    box.y = clip.transform.y;
    EXPECT_EQ(clip.transform, box) << "every other field stays neutral";

    EXPECT_EQ(clip.textStyle->text, QStringLiteral("Hello world"));
    EXPECT_EQ(clip.textStyle->wordEmphasis, expectedStyle.wordEmphasis);
    ASSERT_EQ(clip.textStyle->wordTimings.size(), 2);
    EXPECT_NEAR(clip.textStyle->wordTimings[0].start, 0, 1e-9);
    EXPECT_NEAR(clip.textStyle->wordTimings[1].start, 0.7, 1e-9);
    EXPECT_NEAR(clip.textStyle->wordTimings[1].end, 1.5, 1e-9);
}

TEST(TranscriptCaptionClips, shortBlankAndTwinCues)
{
    const auto clips = TranscriptCaptionClips::captionClips(
        { cue(2, 2.01, QStringLiteral("Hi")), cue(3, 4, QStringLiteral(" \n\t ")), cue(5, 6, QStringLiteral("Same")),
            cue(5, 6, QStringLiteral("Same")) },
        10, 1920, 1080);
    ASSERT_EQ(clips.size(), 3);
    EXPECT_DOUBLE_EQ(clips[0].start.seconds, 12.0);
    EXPECT_DOUBLE_EQ(clips[0].duration.seconds, 0.05);
    EXPECT_EQ(clips[0].textStyle->wordTimings.size(), 1);
    EXPECT_NE(clips[1].id, clips[2].id);
    EXPECT_EQ(clips[1].lane(), clips[2].lane());
    // Without timings the words share the cue evenly.
    EXPECT_EQ(clips[1].textStyle->wordTimings, (QList<CaptionWordTiming> { { 0, 1 } }));
}

} // namespace
} // namespace velotrine
