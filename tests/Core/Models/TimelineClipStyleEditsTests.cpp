#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Models/TimelineClip.h"

#include <gtest/gtest.h>

#include <functional>

namespace velotrine {
namespace {

LayerKeyframe styleKeyframeAt(double time, double x)
{
    LayerKeyframe keyframe;
    keyframe.id = QUuid::createUuid();
    keyframe.time = time;
    keyframe.transform.x = x;
    return keyframe;
}

TimelineClip shapeClip(bool animated)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = ClipKind::shape;
    clip.track = TrackKind::overlays;
    clip.start = MediaTime(10);
    clip.duration = MediaTime(4);
    clip.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
    if (animated) {
        clip.keyframes = { styleKeyframeAt(0, 0.2), styleKeyframeAt(2, 0.6) };
    }
    return clip;
}

TimelineClip captionClip(bool animated)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = ClipKind::caption;
    clip.track = TrackKind::captions;
    clip.start = MediaTime(10);
    clip.duration = MediaTime(4);
    clip.textStyle = TextClipStyle::subtitleDefault(QStringLiteral("one two three"));
    clip.textStyle->maxWords = 3;
    clip.textStyle->wordTimings = TextClipStyle::evenWordTimings(clip.textStyle->text, 4);
    clip.label = clip.textStyle->text;
    if (animated) {
        clip.keyframes = { styleKeyframeAt(0, 0.2), styleKeyframeAt(2, 0.6) };
        for (LayerKeyframe& keyframe : clip.keyframes)
            keyframe.textStyle = clip.textStyle;
    }
    return clip;
}

ShapeClipStyle recoloured(QString hex)
{
    ShapeClipStyle style = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
    style.fillHex = std::move(hex);
    return style;
}

TEST(TimelineClipStyleEdits, shapeEdit_betweenKeyframesUpsertsTheShownPose)
{
    TimelineClip clip = shapeClip(true);
    const LayerTransform shown = LayerKeyframeSampler::transform(1, clip.transform, clip.keyframes, true);
    clip.applyShapeStyleEdit(recoloured(QStringLiteral("#FF0000")), {}, 11);

    ASSERT_EQ(clip.keyframes.size(), 3);
    EXPECT_EQ(clip.keyframes[1].time, 1);
    EXPECT_EQ(clip.keyframes[1].transform, shown);
    EXPECT_GT(shown.x, 0.2);
    EXPECT_LT(shown.x, 0.6);
    EXPECT_EQ(clip.keyframes[1].shapeStyle->fillHex, QStringLiteral("#FF0000"));
    EXPECT_EQ(clip.transform, shown);
    EXPECT_EQ(clip.shapeStyle->fillHex, QStringLiteral("#FF0000"));
}

TEST(TimelineClipStyleEdits, shapeEdit_selectedKeyframeAndBaseOnly_afterStamping)
{
    TimelineClip clip = shapeClip(true);
    const ShapeClipStyle old = *clip.shapeStyle;
    clip.applyShapeStyleEdit(recoloured(QStringLiteral("#00FF00")), { clip.keyframes[1].id }, 0);
    ASSERT_EQ(clip.keyframes.size(), 2);
    EXPECT_EQ(clip.keyframes[0].shapeStyle, old) << "stamped with the old base first";
    EXPECT_EQ(clip.keyframes[1].shapeStyle->fillHex, QStringLiteral("#00FF00"));
    EXPECT_EQ(clip.shapeStyle->fillHex, QStringLiteral("#00FF00"));

    TimelineClip still = shapeClip(false);
    still.applyShapeStyleEdit(recoloured(QStringLiteral("#0000FF")), {}, 11);
    EXPECT_TRUE(still.keyframes.isEmpty());
    EXPECT_EQ(still.shapeStyle->fillHex, QStringLiteral("#0000FF"));
}

TEST(TimelineClipStyleEdits, textEdit_colourChangeOnAnimatedCaptionUpsertsAKeyframe)
{
    TimelineClip clip = captionClip(true);
    TextClipStyle edited = *clip.textStyle;
    edited.colorHex = QStringLiteral("#FFFF00");
    clip.applyTextStyleEdit(edited, {}, 13, false);
    ASSERT_EQ(clip.keyframes.size(), 3);
    EXPECT_EQ(clip.keyframes[2].time, 3);
    EXPECT_EQ(clip.keyframes[2].textStyle->colorHex, QStringLiteral("#FFFF00"));
    EXPECT_EQ(clip.textStyle->colorHex, QStringLiteral("#FFFF00"));
}

TEST(TimelineClipStyleEdits, textEdit_packingChangeGoesEverywhereAndNothingElseIsWritten)
{
    TimelineClip clip = captionClip(true);
    const QString colour = clip.textStyle->colorHex;
    TextClipStyle edited = *clip.textStyle;
    edited.maxWords = 1;
    edited.colorHex = QStringLiteral("#FFFF00");
    clip.applyTextStyleEdit(edited, {}, 11, false);

    ASSERT_EQ(clip.keyframes.size(), 2) << "no keyframe is added";
    QList<TextClipStyle> styles { *clip.textStyle };
    for (const LayerKeyframe& keyframe : clip.keyframes)
        styles.append(*keyframe.textStyle);
    for (const TextClipStyle& style : styles) {
        EXPECT_EQ(style.maxWords, 1);
        EXPECT_EQ(style.spokenWord.opacity, 0);
        EXPECT_EQ(style.upcomingWord.opacity, 0);
        EXPECT_EQ(style.colorHex, colour) << "the colour in the same edit is dropped";
    }
}

TEST(TimelineClipStyleEdits, textEdit_selectedKeyframeTakesTheLookButBaseKeepsItsWords)
{
    TimelineClip clip = captionClip(true);
    const TextClipStyle base = *clip.textStyle;
    TextClipStyle edited = base;
    edited.text = QStringLiteral("other words");
    edited.wordTimings.clear();
    edited.fontSize = 90;
    clip.applyTextStyleEdit(edited, { clip.keyframes[0].id }, 0, false);

    EXPECT_EQ(clip.keyframes[0].textStyle->text, QStringLiteral("other words"));
    EXPECT_EQ(clip.keyframes[0].textStyle->fontSize, 90);
    EXPECT_EQ(clip.keyframes[1].textStyle, base);
    EXPECT_EQ(clip.textStyle->text, base.text);
    EXPECT_EQ(clip.textStyle->wordTimings, base.wordTimings);
    EXPECT_EQ(clip.textStyle->fontSize, 90);
}

TEST(TimelineClipStyleEdits, textEdit_onClipWithoutStyleCreatesTheBase)
{
    TimelineClip clip = shapeClip(false);
    clip.shapeStyle.reset();
    TextClipStyle edited = TextClipStyle::titleDefault(QStringLiteral("New"));
    edited.maxWords = 1;
    clip.applyTextStyleEdit(edited, {}, 0, false);
    ASSERT_TRUE(clip.textStyle.has_value());
    EXPECT_EQ(clip.textStyle->text, QStringLiteral("New"));
    EXPECT_EQ(clip.textStyle->upcomingWord.opacity, 0) << "the word-role rule applies";
}

TEST(TimelineClipStyleEdits, wordRoleRule_hidesForOneWordAndRestoresOnlyHiddenRoles)
{
    struct Case {
        qint64 maxWords;
        double spoken, upcoming;
        double expectedSpoken, expectedUpcoming;
    };
    const Case cases[] = {
        { 1, 0.8, 0.42, 0, 0 },
        { 3, 0.0, 0.01, 1.0, 0.42 },
        { 4, 0.02, 0.3, 1.0, 0.3 },
        { 0, 0.05, 0.05, 0.05, 0.05 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxWords);
        TextClipStyle style;
        style.spokenWord.opacity = c.spoken;
        style.upcomingWord.opacity = c.upcoming;
        TimelineClip::applyWordRoleRule(style, c.maxWords);
        EXPECT_EQ(style.spokenWord.opacity, c.expectedSpoken);
        EXPECT_EQ(style.upcomingWord.opacity, c.expectedUpcoming);
    }
}

TEST(TimelineClipStyleEdits, captionPacking_clampsNegativesAndSkipsClipsWithoutStyles)
{
    TimelineClip clip = captionClip(true);
    clip.applyCaptionPacking(-1, 1);
    EXPECT_EQ(clip.textStyle->maxLines, 0);
    for (const LayerKeyframe& keyframe : clip.keyframes) {
        EXPECT_EQ(keyframe.textStyle->maxLines, 0);
        EXPECT_EQ(keyframe.textStyle->maxWords, 1);
        EXPECT_EQ(keyframe.textStyle->spokenWord.opacity, 0);
    }

    TimelineClip plain = shapeClip(true);
    const TimelineClip before = plain;
    plain.applyCaptionPacking(2, 1);
    EXPECT_EQ(plain, before);
}

TEST(TimelineClipStyleEdits, textContentEdit_writesLabelBaseAndEveryKeyframeButNotTimings)
{
    TimelineClip clip = captionClip(true);
    clip.keyframes.append(styleKeyframeAt(3, 0.1));
    clip.keyframes.last().textStyle = clip.textStyle;
    const auto timings = clip.textStyle->wordTimings;
    clip.applyTextContentEdit(QStringLiteral("typed"));
    EXPECT_EQ(clip.label, QStringLiteral("typed"));
    EXPECT_EQ(clip.textStyle->text, QStringLiteral("typed"));
    EXPECT_EQ(clip.textStyle->wordTimings, timings);
    for (const LayerKeyframe& keyframe : clip.keyframes)
        EXPECT_EQ(keyframe.textStyle->text, QStringLiteral("typed"));
}

TEST(TimelineClipStyleEdits, textContentOnlyChange_comparesOnlyTheTextStylesLook)
{
    const TimelineClip original = captionClip(false);
    struct Case {
        const char* name;
        std::function<void(TimelineClip&)> change;
        bool expected;
    };
    const Case cases[] = {
        { "a word gained, same look",
            [](TimelineClip& c) {
                c.textStyle->text += QStringLiteral(" four");
                c.textStyle->wordTimings.clear();
                c.transform.x = 0.1; // other fields do not count
            },
            true },
        { "same text, bigger font", [](TimelineClip& c) { c.textStyle->fontSize = 99; }, false },
        { "identical texts, different looks",
            [](TimelineClip& c) { c.textStyle->colorHex = QStringLiteral("#000000"); }, false },
        { "new text and a new look",
            [](TimelineClip& c) {
                c.textStyle->text = QStringLiteral("x");
                c.textStyle->italic = !c.textStyle->italic;
            },
            false },
        { "style removed",
            [](TimelineClip& c) {
                c.textStyle.reset();
                c.label = QStringLiteral("label");
            },
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineClip changed = original;
        c.change(changed);
        EXPECT_EQ(TimelineClip::isTextContentOnlyChange(original, changed), c.expected);
    }

    TimelineClip unstyled = shapeClip(false);
    unstyled.label = QStringLiteral("a");
    TimelineClip relabelled = unstyled;
    relabelled.label = QStringLiteral("b");
    EXPECT_TRUE(TimelineClip::isTextContentOnlyChange(unstyled, relabelled));
}

TEST(TimelineClipStyleEdits, liveCanvasPose_appliesTransformAndStylesAtThePlayhead)
{
    TimelineClip stored = shapeClip(true);
    TimelineClip live = stored;
    live.transform.x = 0.9;
    live.shapeStyle = recoloured(QStringLiteral("#123456"));
    stored.applyLiveCanvasPose(live, {}, 11);
    ASSERT_EQ(stored.keyframes.size(), 3);
    EXPECT_EQ(stored.keyframes[1].time, 1);
    EXPECT_NEAR(stored.keyframes[1].transform.x, 0.9, 1e-12);
    EXPECT_EQ(stored.keyframes[1].shapeStyle->fillHex, QStringLiteral("#123456"));
}

} // namespace
} // namespace velotrine
