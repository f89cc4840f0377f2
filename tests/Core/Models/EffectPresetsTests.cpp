#include "Core/Models/EffectPresets.h"

#include <QSet>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using Anchor = TextClipStyle::CanvasAnchor;

template <typename Preset> QStringList presetIdsOf(const QList<Preset>& presets)
{
    QStringList ids;
    for (const Preset& preset : presets)
        ids.append(preset.id);
    return ids;
}

template <typename Preset> const Preset& presetNamed(const QList<Preset>& presets, const char* id)
{
    for (const Preset& preset : presets) {
        if (preset.id == QLatin1String(id))
            return preset;
    }
    ADD_FAILURE() << "no preset " << id;
    return presets.first();
}

TEST(EffectPresets, tablesHoldEveryPresetInLibraryOrder)
{
    EXPECT_EQ(presetIdsOf(EffectPresets::text()),
        QStringList({ "plain-white", "heavy-outline", "double-edge", "hard-shadow", "soft-glow", "amber-ink",
            "signal-red", "violet-plate", "ink-plate", "night-plate", "lime-night", "offset-mint", "offset-flare",
            "lower-third", "cyan-glow", "bare-shadow", "hero", "all-caps", "hot-pink", "royal", "frost-card",
            "neon-magenta", "ocean-bold", "sunset-bold", "minimal-clean", "label-chip", "chapter", "quote",
            "stripe-bar", "terminal", "violet-glow", "split-stroke", "pop-in", "headline-left", "ember" }));
    EXPECT_EQ(presetIdsOf(EffectPresets::captions()),
        QStringList({ "spotlight", "classic", "one-word", "three-word", "karaoke", "clean", "pop", "outline-cap",
            "neon", "paper", "loud", "subtitle", "news", "glass" }));
    EXPECT_EQ(presetIdsOf(EffectPresets::video()),
        QStringList({ "none", "cinematic", "vibrant", "cool", "fade", "soft", "night", "warm", "crisp", "mono",
            "teal-orange", "bleach", "noir", "haze", "ember", "mint", "fisheye" }));
    EXPECT_EQ(&EffectPresets::text(), &EffectPresets::text()) << "built once and shared";
}

TEST(EffectPresets, textPresetsSetTheirFieldsOnATitle)
{
    const auto& presets = EffectPresets::text();
    const TextClipStyle title = TextClipStyle::titleDefault(QStringLiteral("Title"));
    // Fields a row does not list keep the title's values.
    const TextClipStyle& doubleEdge = presetNamed(presets, "double-edge").style;
    EXPECT_EQ(doubleEdge.fontSize, title.fontSize);
    EXPECT_EQ(doubleEdge.padding, title.padding);
    EXPECT_EQ(doubleEdge.strokeWidth, 3);
    EXPECT_EQ(doubleEdge.shadowOpacity, 0.9);

    const TextClipStyle& lowerThird = presetNamed(presets, "lower-third").style;
    EXPECT_EQ(lowerThird.text, QStringLiteral("Name"));
    EXPECT_EQ(lowerThird.alignment, TextClipStyle::Alignment::left);
    EXPECT_EQ(lowerThird.backgroundHex, QStringLiteral("#0B3A62"));
    EXPECT_EQ(lowerThird.entrance, TextClipStyle::Motion::slideLeft);
    EXPECT_EQ(presetNamed(presets, "chapter").style.text, QStringLiteral("Chapter 1"));

    const EffectPresets::TextPreset& popIn = presetNamed(presets, "pop-in");
    EXPECT_EQ(popIn.style.entrance, TextClipStyle::Motion::pop);
    EXPECT_EQ(popIn.style.entranceDuration, 0.4);

    for (const char* id : { "all-caps", "label-chip" }) {
        const EffectPresets::TextPreset& preset = presetNamed(presets, id);
        EXPECT_EQ(preset.style.textCase, TextClipStyle::TextCase::uppercase) << id;
        EXPECT_EQ(preset.style.text, preset.style.text.toUpper()) << id;
    }
}

TEST(EffectPresets, onlyFourTextPresetsHaveABox_theRestAreCentredExceptTheLabel)
{
    const QSet<QString> boxed { "lower-third", "quote", "stripe-bar", "headline-left" };
    for (const EffectPresets::TextPreset& preset : EffectPresets::text()) {
        SCOPED_TRACE(preset.id.toStdString());
        EXPECT_EQ(preset.width.has_value(), boxed.contains(preset.id));
        EXPECT_EQ(preset.height.has_value(), boxed.contains(preset.id));
        EXPECT_EQ(preset.swatch.size(), 2);
        if (!boxed.contains(preset.id)) {
            EXPECT_EQ(preset.anchor, preset.id == QLatin1String("label-chip") ? Anchor::top : Anchor::center);
        }
    }
    const EffectPresets::TextPreset& stripe = presetNamed(EffectPresets::text(), "stripe-bar");
    EXPECT_EQ(stripe.width, 0.92);
    EXPECT_EQ(stripe.height, 0.09);
    EXPECT_EQ(stripe.anchor, Anchor::bottom);
    EXPECT_EQ(presetNamed(EffectPresets::text(), "headline-left").anchor, Anchor::topLeft);
}

TEST(EffectPresets, captionPresetsSetTheirFieldsOnASubtitle)
{
    const auto& presets = EffectPresets::captions();
    const TextClipStyle subtitle = TextClipStyle::subtitleDefault(QStringLiteral("Subtitle"));
    const TextClipStyle& karaoke = presetNamed(presets, "karaoke").style;
    EXPECT_EQ(karaoke.text, QStringLiteral("Subtitle"));
    EXPECT_EQ(karaoke.maxLines, subtitle.maxLines);
    EXPECT_EQ(karaoke.boxSizing, subtitle.boxSizing);
    EXPECT_FALSE(karaoke.backgroundHex) << "the row removes the subtitle's plate";
    EXPECT_EQ(karaoke.upcomingWord, (WordRoleStyle { QStringLiteral("#FFFFFF"), 0.38, false }));

    const TextClipStyle& clean = presetNamed(presets, "clean").style;
    EXPECT_EQ(clean.activeWord, (WordRoleStyle { QStringLiteral("#64D2FF"), 1, true }));
    EXPECT_EQ(clean.maxLines, 1);

    const TextClipStyle& subtitleBar = presetNamed(presets, "subtitle").style;
    EXPECT_EQ(subtitleBar.entrance, TextClipStyle::Motion::fade);
    EXPECT_EQ(subtitleBar.exitDuration, 0.15);
    EXPECT_EQ(presetNamed(presets, "news").anchor, Anchor::bottomLeft);
    EXPECT_EQ(presetNamed(presets, "spotlight").swatch.size(), 3);

    for (const EffectPresets::CaptionPreset& preset : presets)
        EXPECT_FALSE(preset.height) << preset.id.toStdString();
}

TEST(EffectPresets, looks_noneResetsTheGrade)
{
    const auto& looks = EffectPresets::video();
    EXPECT_TRUE(presetNamed(looks, "none").look.isIdentity());
    const ClipLook& fisheye = presetNamed(looks, "fisheye").look;
    EXPECT_EQ(fisheye.fisheye, 0.36);
    EXPECT_EQ(fisheye.vignette, 0.16);
    const ClipLook& noir = presetNamed(looks, "noir").look;
    EXPECT_EQ(noir, (ClipLook { -0.08, 0.36, -1, 0, 0.55, 0, 0 }));
    for (const EffectPresets::VideoPreset& preset : looks) {
        if (preset.id != QLatin1String("none")) {
            EXPECT_FALSE(preset.look.isIdentity()) << preset.id.toStdString();
        }
    }
}

TEST(EffectPresets, idsAreUniqueWithinEachTable_andMayRepeatAcrossTables)
{
    const QStringList textIds = presetIdsOf(EffectPresets::text());
    EXPECT_EQ(QSet<QString>(textIds.begin(), textIds.end()).size(), 35);
    const QStringList captionIds = presetIdsOf(EffectPresets::captions());
    EXPECT_EQ(QSet<QString>(captionIds.begin(), captionIds.end()).size(), 14);
    const QStringList lookIds = presetIdsOf(EffectPresets::video());
    EXPECT_EQ(QSet<QString>(lookIds.begin(), lookIds.end()).size(), 17);
    EXPECT_TRUE(textIds.contains("ember"));
    EXPECT_TRUE(lookIds.contains("ember"));
}

} // namespace
} // namespace velotrine
