#include "Core/SavedPresets.h"
#include "Core/Timeline/TimelineTestClips.h"
#include "Features/Editor/Effects/EffectsLibraryRules.h"

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

using Category = EffectsLibraryCategory;
namespace Rules = EffectsLibraryRules;

TimelineClip rulesTitle(int n, double start = 0, TrackKind track = TrackKind::overlays)
{
    TimelineClip clip = timelineClip(n, track, start, 3, 0, ClipKind::title);
    clip.textStyle = TextClipStyle::titleDefault(QStringLiteral("Title %1").arg(n));
    return clip;
}

TimelineClip rulesCaption(int n, double start = 0)
{
    TimelineClip clip = timelineClip(n, TrackKind::captions, start, 2, 0, ClipKind::caption);
    clip.textStyle = TextClipStyle::subtitleDefault(QStringLiteral("Caption %1").arg(n));
    return clip;
}

TimelineClip rulesImage(int n, double start = 0, double duration = 10)
{
    return timelineClip(n, TrackKind::images, start, duration, 0, ClipKind::image);
}

QSet<QUuid> effectIds(std::initializer_list<int> numbers)
{
    QSet<QUuid> set;
    for (const int n : numbers)
        set.insert(clipId(n));
    return set;
}

TEST(EffectsLibraryRules, categoryFollowsTheSelection)
{
    const QList<TimelineClip> clips { rulesCaption(1), rulesTitle(2), rulesImage(3),
        timelineClip(4, TrackKind::microphone, 0, 5, 0, ClipKind::microphoneAudio),
        timelineClip(5, TrackKind::music, 0, 5, 0, ClipKind::music), rulesTitle(6, 0, TrackKind::overlays) };
    struct Case {
        const char* name;
        QSet<QUuid> selected;
        std::optional<Category> expected;
    };
    const Case cases[] = {
        { "caption and title", effectIds({ 1, 2 }), Category::captions },
        { "title and image", effectIds({ 2, 3 }), Category::text },
        { "image and mic clip", effectIds({ 3, 4 }), Category::media },
        { "only audio", effectIds({ 4, 5 }), std::nullopt },
        { "effectIds no longer in the project", effectIds({ 90, 91 }), std::nullopt },
        { "nothing", {}, std::nullopt },
        { "a title on overlays", effectIds({ 6 }), Category::text },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rules::categoryForSelection(clips, c.selected), c.expected) << c.name;
    EXPECT_TRUE(Rules::canGrade(clips[5])) << "a title on the overlays track takes a look";
}

TEST(EffectsLibraryRules, gradeTargetPrefersTheMainPictureThenAnImage)
{
    const TimelineClip screen = numberedScreenClip(1, 0, 10);
    EXPECT_EQ(Rules::gradeTargetAtPlayhead({ screen }, 10.0005).value_or(TimelineClip()).id, clipId(1));
    EXPECT_FALSE(Rules::gradeTargetAtPlayhead({ screen }, 10.002));
    EXPECT_FALSE(Rules::gradeTargetAtPlayhead({ screen }, -0.002));

    const TimelineClip image = rulesImage(2);
    EXPECT_EQ(Rules::gradeTargetAtPlayhead({ image, screen }, 5)->id, clipId(1)) << "layer 0 of screen wins";

    const TimelineClip overlay = timelineClip(3, TrackKind::overlays, 0, 10, 0, ClipKind::overlay);
    EXPECT_EQ(Rules::gradeTargetAtPlayhead({ overlay, image }, 5)->id, clipId(2))
        << "an image beats an earlier overlay";
    EXPECT_EQ(Rules::gradeTargetAtPlayhead({ overlay }, 5)->id, clipId(3));
    EXPECT_FALSE(Rules::gradeTargetAtPlayhead({ rulesCaption(4, 0) }, 1)) << "a caption takes no look";
}

TEST(EffectsLibraryRules, canGradeLooksAtTrackAndKindOnly)
{
    struct Case {
        TrackKind track;
        ClipKind kind;
        std::int64_t layer;
        bool gradable;
    };
    const Case cases[] = {
        { TrackKind::screen, ClipKind::screenVideo, 0, true }, { TrackKind::camera, ClipKind::cameraVideo, 0, true },
        { TrackKind::broll, ClipKind::broll, 2, true }, { TrackKind::images, ClipKind::image, 0, true },
        { TrackKind::overlays, ClipKind::title, 0, true }, { TrackKind::captions, ClipKind::caption, 0, false },
        { TrackKind::music, ClipKind::music, 0, false }, { TrackKind::microphone, ClipKind::microphoneAudio, 1, false },
        { TrackKind::captions, ClipKind::image, 0, true }, // the kind alone is enough
    };
    for (const Case& c : cases) {
        const TimelineClip clip = timelineClip(1, c.track, 0, 1, c.layer, c.kind);
        EXPECT_EQ(Rules::canGrade(clip), c.gradable)
            << enumName(c.track).toStdString() << " " << enumName(c.kind).toStdString();
    }
}

TEST(EffectsLibraryRules, selectedTextClipsSplitsCaptionsFromTheRest)
{
    TimelineClip shape = timelineClip(3, TrackKind::overlays, 0, 3, 1, ClipKind::shape);
    shape.textStyle = TextClipStyle::titleDefault(QStringLiteral("On a shape"));
    const QList<TimelineClip> clips { rulesCaption(1), rulesTitle(2), shape, rulesImage(4) };
    const QSet<QUuid> all = effectIds({ 1, 2, 3, 4 });
    QList<QUuid> others;
    for (const TimelineClip& clip : Rules::selectedTextClips(clips, all, false))
        others << clip.id;
    EXPECT_EQ(others, (QList<QUuid> { clipId(2), clipId(3) }));
    const QList<TimelineClip> captions = Rules::selectedTextClips(clips, all, true);
    ASSERT_EQ(captions.size(), 1);
    EXPECT_EQ(captions.first().id, clipId(1));
}

TEST(EffectsLibraryRules, restyleKeepsWhatIsParticularToTheClip)
{
    TimelineClip clip = rulesTitle(1);
    TextClipStyle& own = *clip.textStyle;
    own.text = QStringLiteral("Launch day");
    own.fontName = QStringLiteral("DejaVu Serif");
    own.fontSize = 72;
    own.bold = true;
    own.weight = TextClipStyle::Weight::heavy;
    own.alignment = TextClipStyle::Alignment::right;
    own.verticalAlign = TextClipStyle::VerticalAnchor::bottom;
    own.boxSizing = TextClipStyle::BoxSizing::autoHeight;
    own.wordTimings = { { 0, 0.5 }, { 0.5, 1 } };
    own.padding = 30;
    own.pathClipID = clipId(9);
    own.pathOffset = 0.25;
    own.colorHex = QStringLiteral("#123456");

    TextClipStyle preset = TextClipStyle::titleDefault(QStringLiteral("Preset"));
    preset.colorHex = QStringLiteral("#FF00AA");
    preset.strokeWidth = 6;
    preset.strokeHex = QStringLiteral("#00FF00");
    preset.shadowBlur = 18;
    preset.entrance = TextClipStyle::Motion::pop;
    preset.fontSize = 20;
    preset.alignment = TextClipStyle::Alignment::left;

    const TextClipStyle restyled = Rules::restyledText(preset, clip);
    EXPECT_EQ(restyled.text, own.text);
    EXPECT_EQ(restyled.fontName, own.fontName);
    EXPECT_EQ(restyled.fontSize, 72);
    EXPECT_EQ(restyled.weight, TextClipStyle::Weight::heavy);
    EXPECT_EQ(restyled.alignment, TextClipStyle::Alignment::right);
    EXPECT_EQ(restyled.verticalAlign, TextClipStyle::VerticalAnchor::bottom);
    EXPECT_EQ(restyled.boxSizing, TextClipStyle::BoxSizing::autoHeight);
    EXPECT_EQ(restyled.wordTimings, own.wordTimings);
    EXPECT_EQ(restyled.padding, 30);
    EXPECT_EQ(restyled.pathClipID, clipId(9));
    EXPECT_EQ(restyled.pathOffset, 0.25);
    EXPECT_EQ(restyled.colorHex, preset.colorHex);
    EXPECT_EQ(restyled.strokeWidth, 6);
    EXPECT_EQ(restyled.strokeHex, preset.strokeHex);
    EXPECT_EQ(restyled.shadowBlur, 18);
    EXPECT_EQ(restyled.entrance, TextClipStyle::Motion::pop);
}

TEST(EffectsLibraryRules, restyleTakesTheWordsFromTheTextThenTheLabelThenThePreset)
{
    const TextClipStyle preset = TextClipStyle::titleDefault(QStringLiteral("Preset words"));
    struct Case {
        const char* name;
        std::optional<QString> styleText; // none: the clip has no style
        std::optional<QString> label;
        QString expected;
    };
    const Case cases[] = {
        { "its own text", QStringLiteral("Own"), QStringLiteral("Label"), QStringLiteral("Own") },
        { "empty text, a label", QString(), QStringLiteral("Intro"), QStringLiteral("Intro") },
        { "empty text, an empty label", QString(), QString(), QString() },
        { "empty text, no label", QString(), std::nullopt, QStringLiteral("Preset words") },
        { "no style", std::nullopt, std::nullopt, QStringLiteral("Title") },
    };
    for (const Case& c : cases) {
        TimelineClip clip = rulesTitle(1);
        clip.label = c.label;
        if (c.styleText)
            clip.textStyle->text = *c.styleText;
        else
            clip.textStyle.reset();
        EXPECT_EQ(Rules::restyledText(preset, clip).text, c.expected) << c.name;
    }
}

TEST(EffectsLibraryRules, wordRolesAreMadeVisible)
{
    struct Case {
        qint64 maxWords;
        double spoken;
        double upcoming;
        double expectedSpoken;
        double expectedUpcoming;
    };
    const Case cases[] = {
        { 1, 1, 0.6, 0, 0 },
        { 0, 0.02, 0.02, 1, 0.42 },
        { 3, 0.05, 0.05, 0.05, 0.05 },
        { 2, 0.8, 0.3, 0.8, 0.3 },
    };
    for (const Case& c : cases) {
        TextClipStyle style = TextClipStyle::subtitleDefault(QStringLiteral("Words"));
        style.maxWords = c.maxWords;
        style.spokenWord.opacity = c.spoken;
        style.upcomingWord.opacity = c.upcoming;
        const TextClipStyle normalized = Rules::normalizedWordRoles(style);
        EXPECT_DOUBLE_EQ(normalized.spokenWord.opacity, c.expectedSpoken) << c.maxWords << " " << c.spoken;
        EXPECT_DOUBLE_EQ(normalized.upcomingWord.opacity, c.expectedUpcoming) << c.maxWords << " " << c.upcoming;
    }
}

TEST(EffectsLibraryRules, savedStylesApplyAsCaptionPresetsWithTheirBadges)
{
    struct Case {
        qint64 maxWords;
        qint64 maxLines;
        const char* badge;
    };
    const Case cases[] = { { 1, 2, "1 word" }, { 3, 1, "3 words" }, { 2, 2, "2 lines" }, { 0, 0, "Auto lines" },
        { 0, 4, "4 lines" }, { 0, 1, "1 line" } };
    for (const Case& c : cases) {
        TextClipStyle style = TextClipStyle::subtitleDefault(QStringLiteral("x"));
        style.maxWords = c.maxWords;
        style.maxLines = c.maxLines;
        EXPECT_EQ(Rules::savedCaptionPackingLabel(style), QString::fromUtf8(c.badge)) << c.maxWords << c.maxLines;
    }
    SavedCaptionStyle saved;
    saved.id = QUuid(QStringLiteral("{3f2504e0-4f89-11d3-9a0c-0305e82c3301}"));
    saved.name = QStringLiteral("Lower third");
    saved.style = TextClipStyle::subtitleDefault(QString());
    const EffectPresets::CaptionPreset preset = Rules::captionPresetFromSaved(saved);
    EXPECT_EQ(preset.id, QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
    EXPECT_EQ(preset.title, saved.name);
    EXPECT_EQ(preset.subtitle, QStringLiteral("Saved"));
    EXPECT_EQ(preset.previewSample, QStringLiteral("Saved look with four words"));
    EXPECT_FALSE(preset.width);
    EXPECT_EQ(preset.anchor, TextClipStyle::CanvasAnchor::bottom);
    EXPECT_EQ(preset.style, saved.style);
}

} // namespace
} // namespace velotrine::test
