#include "Core/Models/EffectPresets.h"
#include "Core/Models/TimelineClip.h"

#include "../Timeline/TimelineTestClips.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

const EffectPresets::CaptionPreset& presetNamed(const char* id)
{
    for (const EffectPresets::CaptionPreset& preset : EffectPresets::captions()) {
        if (preset.id == QLatin1String(id))
            return preset;
    }
    ADD_FAILURE() << "no caption preset " << id;
    return EffectPresets::captions().first();
}

TextClipStyle packing(
    qint64 maxWords, qint64 maxLines, std::optional<QString> background = std::nullopt, double backgroundOpacity = 0.72)
{
    TextClipStyle style = TextClipStyle::subtitleDefault(QStringLiteral("Subtitle"));
    style.maxWords = maxWords;
    style.maxLines = maxLines;
    style.backgroundHex = std::move(background);
    style.backgroundOpacity = backgroundOpacity;
    return style;
}

TEST(CaptionPreset, inferredLayoutWidth_followsTheWordPacking)
{
    struct Case {
        TextClipStyle style;
        double width;
    };
    const Case cases[] = {
        { packing(1, 0), 0.34 },
        { packing(2, 0), 0.48 },
        { packing(3, 1), 0.52 },
        { packing(4, 0), 0.66 },
        { packing(5, 0), 0.74 },
        { packing(8, 0), 0.92 },
        { packing(20, 0), 0.92 },
        { packing(0, 2, QStringLiteral("#000000"), 0.72), 0.9 },
        { packing(0, 2, QStringLiteral("#000000"), 0.45), 0.82 }, // the plate must be more opaque than 0.45
        { packing(-1, 1), 0.68 },
        { packing(0, 1, QStringLiteral("#000000"), 0.2), 0.68 },
        { packing(0, 3), 0.82 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "maxWords " << c.style.maxWords << " maxLines " << c.style.maxLines);
        EXPECT_NEAR(EffectPresets::CaptionPreset::inferredLayoutWidth(c.style), c.width, 1e-12);
    }
}

TEST(CaptionPreset, effectiveWidthsOfThePresets)
{
    const std::pair<const char*, double> widths[]
        = { { "spotlight", 0.9 }, { "classic", 0.9 }, { "subtitle", 0.9 }, { "news", 0.88 }, { "one-word", 0.34 },
              { "three-word", 0.52 }, { "karaoke", 0.82 }, { "pop", 0.82 }, { "outline-cap", 0.82 }, { "neon", 0.82 },
              { "clean", 0.68 }, { "paper", 0.9 }, { "loud", 0.9 }, { "glass", 0.9 } };
    for (const auto& [id, width] : widths)
        EXPECT_NEAR(presetNamed(id).effectiveWidth(), width, 1e-12) << id;
}

TEST(CaptionPreset, packingLabelsAndThumbnailSamples)
{
    EXPECT_EQ(presetNamed("one-word").packingLabel(), QStringLiteral("1 word"));
    EXPECT_EQ(presetNamed("three-word").packingLabel(), QStringLiteral("3 words"));
    EXPECT_EQ(presetNamed("clean").packingLabel(), QStringLiteral("1 line"));
    EXPECT_EQ(presetNamed("karaoke").packingLabel(), QStringLiteral("2 lines"));

    EffectPresets::CaptionPreset custom = presetNamed("karaoke");
    custom.style.maxLines = 0;
    EXPECT_EQ(custom.packingLabel(), QStringLiteral("Auto lines"));
    custom.style.maxLines = 4;
    EXPECT_EQ(custom.packingLabel(), QStringLiteral("4 lines"));
    custom.style.maxWords = 2;
    EXPECT_EQ(custom.packingLabel(), QStringLiteral("4 lines")) << "two words fall through to the line rules";

    EXPECT_EQ(presetNamed("three-word").thumbSample(), QStringLiteral("Say it in"));
    EXPECT_EQ(presetNamed("one-word").thumbSample(), QStringLiteral("Focus"));
    for (const EffectPresets::CaptionPreset& preset : EffectPresets::captions()) {
        if (preset.style.maxWords != 1 && preset.style.maxWords != 3) {
            EXPECT_EQ(preset.thumbSample(), preset.previewSample) << preset.id.toStdString();
        }
    }
    custom.style.maxWords = 3;
    custom.previewSample = QStringLiteral("  Two   words ");
    EXPECT_EQ(custom.thumbSample(), QStringLiteral("Two words"));
    custom.previewSample = QStringLiteral("   ");
    EXPECT_EQ(custom.thumbSample(), QStringLiteral("   "));
}

TimelineClip captionClip(int n, double start, double duration, const QString& text, double x = 0.5, double y = 0.85)
{
    TimelineClip clip = test::timelineClip(n, TrackKind::captions, start, duration, 0, ClipKind::caption);
    TextClipStyle style = TextClipStyle::subtitleDefault(text);
    clip.textStyle = style;
    clip.label = text;
    clip.transform.x = x;
    clip.transform.y = y;
    clip.transform.width = 0.6;
    clip.transform.height = 0.1;
    return clip;
}

QStringList textsOf(const QList<TimelineClip>& clips)
{
    QStringList texts;
    for (const TimelineClip& clip : clips)
        texts.append(clip.textStyle ? clip.textStyle->text : QString());
    return texts;
}

TEST(CaptionPreset, applying_restylesEveryTopLevelCaptionInStartOrder)
{
    TimelineClip grouped = captionClip(3, 0, 1, QStringLiteral("grouped"));
    grouped.parentID = test::clipId(99);
    const QList<TimelineClip> clips = { captionClip(2, 2, 1, QStringLiteral("later words")),
        captionClip(1, 0, 1, QStringLiteral("early words"), 0.3, 0.7), grouped,
        test::timelineClip(4, TrackKind::images, 0, 3, 0, ClipKind::image) };
    // A selection holding no clip of the list counts as nothing selected.
    const QList<TimelineClip> result
        = EffectPresets::captionClipsApplying(presetNamed("one-word"), clips, { test::clipId(77) }, false, 1920, 1080);
    EXPECT_EQ(textsOf(result), (QStringList { "early", "words", "later", "words" }));
    for (const TimelineClip& clip : result) {
        EXPECT_EQ(clip.textStyle->maxWords, 1);
        EXPECT_EQ(clip.textStyle->spokenWord.opacity, 0);
        EXPECT_DOUBLE_EQ(clip.transform.x, 0.3) << "placed at the earliest caption";
        EXPECT_DOUBLE_EQ(clip.transform.y, 0.7);
    }
}

TEST(CaptionPreset, applying_keepsTheEarliestTargetsTypefaceSizeWeightAndPadding)
{
    TimelineClip first = captionClip(1, 0, 1, QStringLiteral("Hello there"));
    first.textStyle->fontName = QStringLiteral("DejaVu Serif");
    first.textStyle->fontSize = 48;
    first.textStyle->weight = TextClipStyle::Weight::regular;
    first.textStyle->bold = false;
    first.textStyle->padding = 9;
    const QList<TimelineClip> result = EffectPresets::captionClipsApplying(
        presetNamed("paper"), { captionClip(2, 3, 1, QStringLiteral("Second line")), first }, {}, true, 1920, 1080);
    ASSERT_FALSE(result.isEmpty());
    for (const TimelineClip& clip : result) {
        EXPECT_EQ(clip.textStyle->fontName, QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(clip.textStyle->fontSize, 48);
        EXPECT_EQ(clip.textStyle->weight, TextClipStyle::Weight::regular);
        EXPECT_FALSE(clip.textStyle->bold);
        EXPECT_EQ(clip.textStyle->padding, 9);
        EXPECT_EQ(clip.textStyle->backgroundHex, QStringLiteral("#FFFFFF")) << "the rest is the preset's";
        EXPECT_EQ(clip.textStyle->colorHex, QStringLiteral("#111111"));
    }
}

TEST(CaptionPreset, applying_toASelectionReflowsOnlyTheSelectedCaption)
{
    const QList<TimelineClip> clips
        = { captionClip(1, 0, 1, QStringLiteral("one two three four")), captionClip(2, 2, 1, QStringLiteral("five")) };
    const QList<TimelineClip> result
        = EffectPresets::captionClipsApplying(presetNamed("three-word"), clips, { test::clipId(1) }, false, 1920, 1080);
    EXPECT_EQ(textsOf(result), (QStringList { "one two three", "four" }));

    // A selected clip that is no top-level caption still gives the position, but is left out.
    TimelineClip image = test::timelineClip(5, TrackKind::images, -1, 3, 0, ClipKind::image);
    image.transform.x = 0.25;
    const QList<TimelineClip> withImage = EffectPresets::captionClipsApplying(presetNamed("three-word"),
        clips + QList<TimelineClip> { image }, { test::clipId(2), test::clipId(5) }, false, 1920, 1080);
    ASSERT_EQ(textsOf(withImage), QStringList { "five" });
    EXPECT_DOUBLE_EQ(withImage[0].transform.x, 0.25);
}

TEST(CaptionPreset, applying_withoutCaptionsGivesNothing)
{
    const QList<TimelineClip> clips = { test::timelineClip(4, TrackKind::images, 0, 3, 0, ClipKind::image) };
    EXPECT_TRUE(EffectPresets::captionClipsApplying(presetNamed("classic"), clips, {}, true, 1920, 1080).isEmpty());
    EXPECT_TRUE(EffectPresets::captionClipsApplying(presetNamed("classic"), {}, {}, false, 1920, 1080).isEmpty());
}

} // namespace
} // namespace velotrine
