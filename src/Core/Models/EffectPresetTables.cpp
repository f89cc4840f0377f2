#include "Core/Models/EffectPresets.h"

#include <functional>

// The three preset tables as the effects library shows them, in order. Each style is its
// base style (a title, or a subtitle for captions) with the row's fields set.

namespace velotrine::EffectPresets {

using namespace Qt::StringLiterals;

namespace {

using A = TextClipStyle::CanvasAnchor;
using StyleEdit = std::function<void(TextClipStyle&)>;
constexpr std::nullopt_t unset = std::nullopt;

TextPreset textRow(QString id, QString title, QString subtitle, QStringList swatch, QString previewSample,
    const QString& baseText, std::optional<double> width, std::optional<double> height, A anchor, const StyleEdit& edit)
{
    TextClipStyle style = TextClipStyle::titleDefault(baseText);
    edit(style);
    return { std::move(id), std::move(title), std::move(subtitle), std::move(swatch), std::move(style), width, height,
        anchor, std::move(previewSample) };
}

CaptionPreset captionRow(QString id, QString title, QString subtitle, QStringList swatch, QString previewSample,
    std::optional<double> width, std::optional<double> height, A anchor, const StyleEdit& edit)
{
    TextClipStyle style = TextClipStyle::subtitleDefault(u"Subtitle"_s);
    edit(style);
    return { std::move(id), std::move(title), std::move(subtitle), std::move(swatch), std::move(style),
        std::move(previewSample), width, height, anchor };
}

// The look's fields in order: brightness, contrast, saturation, warmth, vignette, blur, fisheye.
VideoPreset lookRow(QString id, QString title, QString subtitle, QStringList swatch, ClipLook grade)
{
    return { std::move(id), std::move(title), std::move(subtitle), std::move(swatch), grade };
}

} // namespace

const QList<TextPreset>& text()
{
    static const QList<TextPreset> presets {
        textRow(u"plain-white"_s, u"Plain"_s, u"No background"_s, { u"#FFFFFF"_s, u"#1A1A1C"_s }, u"Aa"_s, u"Title"_s,
            unset, unset, A::center,
            [](TextClipStyle& s) {
                s.fontSize = 64;
                s.weight = TextClipStyle::Weight::bold;
                s.shadow = false;
                s.strokeWidth = 0;
                s.backgroundHex = unset;
            }),
        textRow(u"heavy-outline"_s, u"Heavy outline"_s, u"White + thick stroke"_s, { u"#FFFFFF"_s, u"#000000"_s },
            u"Aa"_s, u"Title"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.fontSize = 68;
                s.weight = TextClipStyle::Weight::heavy;
                s.shadow = false;
                s.strokeHex = u"#000000"_s;
                s.strokeWidth = 5;
                s.backgroundHex = unset;
            }),
        textRow(u"double-edge"_s, u"Double edge"_s, u"Stroke + soft rim"_s, { u"#FFFFFF"_s, u"#000000"_s }, u"Aa"_s,
            u"Title"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.weight = TextClipStyle::Weight::bold;
                s.shadow = true;
                s.shadowBlur = 0;
                s.shadowOffsetX = 0;
                s.shadowOffsetY = 0;
                s.shadowOpacity = 0.9;
                s.strokeHex = u"#000000"_s;
                s.strokeWidth = 3;
                s.backgroundHex = unset;
            }),
        textRow(u"hard-shadow"_s, u"Hard shadow"_s, u"Sharp offset"_s, { u"#FFFFFF"_s, u"#111111"_s }, u"Aa"_s,
            u"Title"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.weight = TextClipStyle::Weight::bold;
                s.shadow = true;
                s.shadowBlur = 0;
                s.shadowOffsetX = 3;
                s.shadowOffsetY = 3;
                s.shadowOpacity = 1;
                s.backgroundHex = unset;
            }),
        textRow(u"soft-glow"_s, u"Soft glow"_s, u"Diffuse halo"_s, { u"#FFFFFF"_s, u"#2A2A2C"_s }, u"Aa"_s, u"Title"_s,
            unset, unset, A::center,
            [](TextClipStyle& s) {
                s.weight = TextClipStyle::Weight::semibold;
                s.shadow = true;
                s.shadowBlur = 16;
                s.shadowOffsetX = 0;
                s.shadowOffsetY = 0;
                s.shadowOpacity = 0.85;
                s.backgroundHex = unset;
            }),
        textRow(u"amber-ink"_s, u"Amber ink"_s, u"Yellow + black edge"_s, { u"#FFD60A"_s, u"#000000"_s }, u"Aa"_s,
            u"Title"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.weight = TextClipStyle::Weight::heavy;
                s.colorHex = u"#FFD60A"_s;
                s.shadow = false;
                s.strokeHex = u"#000000"_s;
                s.strokeWidth = 4;
                s.backgroundHex = unset;
            }),
        textRow(u"signal-red"_s, u"Signal"_s, u"Red + white edge"_s, { u"#FF453A"_s, u"#FFFFFF"_s }, u"Aa"_s,
            u"Title"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.weight = TextClipStyle::Weight::heavy;
                s.colorHex = u"#FF453A"_s;
                s.shadow = false;
                s.strokeHex = u"#FFFFFF"_s;
                s.strokeWidth = 4;
                s.backgroundHex = unset;
            }),
        textRow(u"violet-plate"_s, u"Violet plate"_s, u"On white card"_s, { u"#5E5CE6"_s, u"#FFFFFF"_s }, u"Aa"_s,
            u"Title"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.weight = TextClipStyle::Weight::bold;
                s.colorHex = u"#5E5CE6"_s;
                s.shadow = false;
                s.padding = 14;
                s.backgroundHex = u"#FFFFFF"_s;
                s.backgroundOpacity = 1;
                s.cornerRadius = 10;
            }),
        textRow(u"ink-plate"_s, u"Ink plate"_s, u"Black on white"_s, { u"#111111"_s, u"#FFFFFF"_s }, u"Aa"_s,
            u"Title"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.weight = TextClipStyle::Weight::bold;
                s.colorHex = u"#111111"_s;
                s.shadow = false;
                s.padding = 14;
                s.backgroundHex = u"#FFFFFF"_s;
                s.backgroundOpacity = 1;
                s.cornerRadius = 10;
            }),
        textRow(u"night-plate"_s, u"Night plate"_s, u"White on black"_s, { u"#FFFFFF"_s, u"#111111"_s }, u"Aa"_s,
            u"Title"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.weight = TextClipStyle::Weight::bold;
                s.shadow = false;
                s.padding = 14;
                s.backgroundHex = u"#111111"_s;
                s.backgroundOpacity = 1;
                s.cornerRadius = 10;
            }),
        textRow(u"lime-night"_s, u"Lime night"_s, u"Neon on black"_s, { u"#30D158"_s, u"#111111"_s }, u"Aa"_s,
            u"Title"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.weight = TextClipStyle::Weight::heavy;
                s.colorHex = u"#30D158"_s;
                s.shadow = false;
                s.padding = 14;
                s.backgroundHex = u"#111111"_s;
                s.backgroundOpacity = 1;
                s.cornerRadius = 10;
            }),
        textRow(u"offset-mint"_s, u"Offset mint"_s, u"Hard green cast"_s, { u"#111111"_s, u"#30D158"_s }, u"Aa"_s,
            u"Title"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.weight = TextClipStyle::Weight::heavy;
                s.colorHex = u"#111111"_s;
                s.shadow = true;
                s.shadowBlur = 0;
                s.shadowOffsetX = 3;
                s.shadowOffsetY = 3;
                s.shadowOpacity = 1;
                s.strokeWidth = 0;
                s.backgroundHex = unset;
            }),
        textRow(u"offset-flare"_s, u"Offset flare"_s, u"Yellow hard cast"_s, { u"#FFD60A"_s, u"#FF453A"_s }, u"Aa"_s,
            u"Title"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.weight = TextClipStyle::Weight::heavy;
                s.colorHex = u"#FFD60A"_s;
                s.shadow = true;
                s.shadowBlur = 0;
                s.shadowOffsetX = 3;
                s.shadowOffsetY = 3;
                s.shadowOpacity = 0.85;
                s.strokeHex = u"#FF453A"_s;
                s.strokeWidth = 2;
                s.backgroundHex = unset;
            }),
        textRow(u"lower-third"_s, u"Lower third"_s, u"Bar + left type"_s, { u"#FFFFFF"_s, u"#0B3A62"_s }, u"Name"_s,
            u"Name"_s, 0.55, 0.1, A::bottomLeft,
            [](TextClipStyle& s) {
                s.fontSize = 42;
                s.weight = TextClipStyle::Weight::semibold;
                s.alignment = TextClipStyle::Alignment::left;
                s.verticalAlign = TextClipStyle::VerticalAnchor::middle;
                s.shadow = false;
                s.padding = 16;
                s.backgroundHex = u"#0B3A62"_s;
                s.backgroundOpacity = 0.92;
                s.cornerRadius = 8;
                s.entrance = TextClipStyle::Motion::slideLeft;
            }),
        textRow(u"cyan-glow"_s, u"Cyan glow"_s, u"No plate"_s, { u"#7DF0FF"_s, u"#041820"_s }, u"Aa"_s, u"Title"_s,
            unset, unset, A::center,
            [](TextClipStyle& s) {
                s.colorHex = u"#7DF0FF"_s;
                s.shadow = true;
                s.shadowBlur = 14;
                s.shadowOpacity = 0.9;
                s.strokeHex = u"#1AA3B8"_s;
                s.strokeWidth = 1.2;
                s.backgroundHex = unset;
            }),
        textRow(u"bare-shadow"_s, u"Bare shadow"_s, u"No background"_s, { u"#FFF6E8"_s, u"#2B2118"_s }, u"Aa"_s,
            u"Title"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.colorHex = u"#FFF6E8"_s;
                s.shadow = true;
                s.shadowBlur = 12;
                s.shadowOffsetY = 4;
                s.shadowOpacity = 0.7;
                s.backgroundHex = unset;
            }),
        textRow(u"hero"_s, u"Hero"_s, u"Large white · soft depth"_s, { u"#FFFFFF"_s, u"#1A1A1C"_s }, u"Hero"_s,
            u"Title"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.fontSize = 76;
                s.weight = TextClipStyle::Weight::heavy;
                s.shadow = true;
                s.shadowBlur = 10;
                s.shadowOffsetY = 3;
                s.shadowOpacity = 0.65;
                s.strokeWidth = 0;
                s.backgroundHex = unset;
            }),
        textRow(u"all-caps"_s, u"All caps"_s, u"Bold outline · viral"_s, { u"#FFFFFF"_s, u"#000000"_s }, u"TITLE"_s,
            u"TITLE"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.fontSize = 64;
                s.weight = TextClipStyle::Weight::heavy;
                s.letterSpacing = 2;
                s.textCase = TextClipStyle::TextCase::uppercase;
                s.shadow = false;
                s.strokeHex = u"#000000"_s;
                s.strokeWidth = 4;
                s.backgroundHex = unset;
            }),
        textRow(u"hot-pink"_s, u"Hot pink"_s, u"Pop color · white edge"_s, { u"#FF2D55"_s, u"#FFFFFF"_s }, u"Aa"_s,
            u"Title"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.fontSize = 68;
                s.weight = TextClipStyle::Weight::heavy;
                s.colorHex = u"#FF2D55"_s;
                s.shadow = true;
                s.shadowBlur = 8;
                s.shadowOpacity = 0.5;
                s.strokeHex = u"#FFFFFF"_s;
                s.strokeWidth = 3;
                s.backgroundHex = unset;
            }),
        textRow(u"royal"_s, u"Royal"_s, u"Gold on navy card"_s, { u"#FFD60A"_s, u"#1B2A4A"_s }, u"Aa"_s, u"Title"_s,
            unset, unset, A::center,
            [](TextClipStyle& s) {
                s.weight = TextClipStyle::Weight::heavy;
                s.colorHex = u"#FFD60A"_s;
                s.shadow = false;
                s.padding = 10;
                s.backgroundHex = u"#1B2A4A"_s;
                s.backgroundOpacity = 0.96;
                s.cornerRadius = 8;
            }),
        textRow(u"frost-card"_s, u"Frost"_s, u"Ink on light card"_s, { u"#111111"_s, u"#F2F2F7"_s }, u"Aa"_s,
            u"Title"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.weight = TextClipStyle::Weight::bold;
                s.colorHex = u"#111111"_s;
                s.shadow = true;
                s.shadowBlur = 6;
                s.shadowOffsetY = 2;
                s.shadowOpacity = 0.12;
                s.padding = 10;
                s.backgroundHex = u"#F2F2F7"_s;
                s.backgroundOpacity = 0.96;
                s.cornerRadius = 10;
            }),
        textRow(u"neon-magenta"_s, u"Neon magenta"_s, u"Glow · no plate"_s, { u"#FF2D95"_s, u"#3A0030"_s }, u"Aa"_s,
            u"Title"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.weight = TextClipStyle::Weight::heavy;
                s.colorHex = u"#FF2D95"_s;
                s.shadow = true;
                s.shadowBlur = 18;
                s.shadowOpacity = 0.95;
                s.strokeHex = u"#FFFFFF"_s;
                s.strokeWidth = 1.5;
                s.backgroundHex = unset;
            }),
        textRow(u"ocean-bold"_s, u"Ocean"_s, u"Blue type · black edge"_s, { u"#0A84FF"_s, u"#000000"_s }, u"Aa"_s,
            u"Title"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.fontSize = 66;
                s.weight = TextClipStyle::Weight::heavy;
                s.colorHex = u"#0A84FF"_s;
                s.shadow = false;
                s.strokeHex = u"#000000"_s;
                s.strokeWidth = 3.5;
                s.backgroundHex = unset;
            }),
        textRow(u"sunset-bold"_s, u"Sunset"_s, u"Warm orange · heavy"_s, { u"#FF9F0A"_s, u"#FFFFFF"_s }, u"Aa"_s,
            u"Title"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.fontSize = 68;
                s.weight = TextClipStyle::Weight::heavy;
                s.colorHex = u"#FF9F0A"_s;
                s.shadow = true;
                s.shadowBlur = 6;
                s.shadowOpacity = 0.4;
                s.strokeHex = u"#FFFFFF"_s;
                s.strokeWidth = 2;
                s.backgroundHex = unset;
            }),
        textRow(u"minimal-clean"_s, u"Minimal"_s, u"Light weight · no effects"_s, { u"#FFFFFF"_s, u"#3A3A3C"_s },
            u"Aa"_s, u"Title"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.fontSize = 56;
                s.weight = TextClipStyle::Weight::regular;
                s.fillOpacity = 0.95;
                s.shadow = false;
                s.strokeWidth = 0;
                s.backgroundHex = unset;
            }),
        textRow(u"label-chip"_s, u"Label"_s, u"Small uppercase chip"_s, { u"#FFFFFF"_s, u"#2C2C2E"_s }, u"NEW"_s,
            u"NEW"_s, unset, unset, A::top,
            [](TextClipStyle& s) {
                s.fontSize = 28;
                s.weight = TextClipStyle::Weight::semibold;
                s.letterSpacing = 3;
                s.textCase = TextClipStyle::TextCase::uppercase;
                s.shadow = false;
                s.padding = 8;
                s.backgroundHex = u"#2C2C2E"_s;
                s.backgroundOpacity = 0.92;
                s.cornerRadius = 6;
            }),
        textRow(u"chapter"_s, u"Chapter"_s, u"Big title · slide up"_s, { u"#FFFFFF"_s, u"#000000"_s }, u"Ch 1"_s,
            u"Chapter 1"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.fontSize = 80;
                s.weight = TextClipStyle::Weight::heavy;
                s.shadow = true;
                s.shadowBlur = 8;
                s.shadowOpacity = 0.55;
                s.backgroundHex = unset;
                s.entrance = TextClipStyle::Motion::slideUp;
                s.entranceDuration = 0.45;
            }),
        textRow(u"quote"_s, u"Quote"_s, u"Italic · warm tone"_s, { u"#FFF6E8"_s, u"#2B2118"_s }, u"Quote"_s, u"Quote"_s,
            0.72, 0.12, A::bottomLeft,
            [](TextClipStyle& s) {
                s.fontSize = 44;
                s.weight = TextClipStyle::Weight::medium;
                s.italic = true;
                s.colorHex = u"#FFF6E8"_s;
                s.alignment = TextClipStyle::Alignment::left;
                s.shadow = true;
                s.shadowBlur = 10;
                s.shadowOffsetY = 2;
                s.shadowOpacity = 0.55;
                s.backgroundHex = unset;
            }),
        textRow(u"stripe-bar"_s, u"Stripe"_s, u"Full-width bottom bar"_s, { u"#FFFFFF"_s, u"#111111"_s }, u"Headline"_s,
            u"Headline"_s, 0.92, 0.09, A::bottom,
            [](TextClipStyle& s) {
                s.fontSize = 40;
                s.weight = TextClipStyle::Weight::bold;
                s.alignment = TextClipStyle::Alignment::left;
                s.verticalAlign = TextClipStyle::VerticalAnchor::middle;
                s.shadow = false;
                s.padding = 10;
                s.backgroundHex = u"#111111"_s;
                s.backgroundOpacity = 0.88;
                s.cornerRadius = 0;
                s.entrance = TextClipStyle::Motion::slideUp;
                s.entranceDuration = 0.35;
            }),
        textRow(u"terminal"_s, u"Terminal"_s, u"Green on black card"_s, { u"#32D74B"_s, u"#0A0A0A"_s }, u"Aa"_s,
            u"Title"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.fontSize = 48;
                s.weight = TextClipStyle::Weight::semibold;
                s.colorHex = u"#32D74B"_s;
                s.shadow = false;
                s.padding = 10;
                s.backgroundHex = u"#0A0A0A"_s;
                s.backgroundOpacity = 0.94;
                s.cornerRadius = 4;
            }),
        textRow(u"violet-glow"_s, u"Violet glow"_s, u"Purple halo · no plate"_s, { u"#BF5AF2"_s, u"#1A1030"_s },
            u"Aa"_s, u"Title"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.weight = TextClipStyle::Weight::heavy;
                s.colorHex = u"#BF5AF2"_s;
                s.shadow = true;
                s.shadowBlur = 16;
                s.shadowOpacity = 0.9;
                s.strokeHex = u"#FFFFFF"_s;
                s.strokeWidth = 1;
                s.backgroundHex = unset;
            }),
        textRow(u"split-stroke"_s, u"Split stroke"_s, u"White fill · violet edge"_s, { u"#FFFFFF"_s, u"#5E5CE6"_s },
            u"Aa"_s, u"Title"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.fontSize = 66;
                s.weight = TextClipStyle::Weight::heavy;
                s.colorHex = u"#FFFFFF"_s;
                s.shadow = true;
                s.shadowBlur = 4;
                s.shadowOpacity = 0.35;
                s.strokeHex = u"#5E5CE6"_s;
                s.strokeWidth = 4;
                s.backgroundHex = unset;
            }),
        textRow(u"pop-in"_s, u"Pop in"_s, u"Bold · bounce entrance"_s, { u"#FFFFFF"_s, u"#FFD60A"_s }, u"Aa"_s,
            u"Title"_s, unset, unset, A::center,
            [](TextClipStyle& s) {
                s.fontSize = 64;
                s.weight = TextClipStyle::Weight::heavy;
                s.strokeHex = u"#000000"_s;
                s.strokeWidth = 3;
                s.backgroundHex = unset;
                s.entrance = TextClipStyle::Motion::pop;
                s.entranceDuration = 0.4;
            }),
        textRow(u"headline-left"_s, u"Headline"_s, u"Left aligned · no plate"_s, { u"#FFFFFF"_s, u"#111111"_s },
            u"Headline"_s, u"Headline"_s, 0.78, 0.14, A::topLeft,
            [](TextClipStyle& s) {
                s.fontSize = 58;
                s.weight = TextClipStyle::Weight::bold;
                s.alignment = TextClipStyle::Alignment::left;
                s.shadow = true;
                s.shadowBlur = 8;
                s.shadowOpacity = 0.7;
                s.strokeWidth = 0;
                s.backgroundHex = unset;
            }),
        textRow(u"ember"_s, u"Ember"_s, u"Coral + dark cast"_s, { u"#FF6B35"_s, u"#2B0A0A"_s }, u"Aa"_s, u"Title"_s,
            unset, unset, A::center,
            [](TextClipStyle& s) {
                s.weight = TextClipStyle::Weight::heavy;
                s.colorHex = u"#FF6B35"_s;
                s.shadow = true;
                s.shadowBlur = 0;
                s.shadowOffsetX = 2;
                s.shadowOffsetY = 2;
                s.shadowOpacity = 0.9;
                s.strokeHex = u"#2B0A0A"_s;
                s.strokeWidth = 2;
                s.backgroundHex = unset;
            }),
    };
    return presets;
}

const QList<CaptionPreset>& captions()
{
    static const QList<CaptionPreset> presets {
        captionRow(u"spotlight"_s, u"Spotlight"_s, u"Coral word · dark bar"_s,
            { u"#FF3B30"_s, u"#FFFFFF"_s, u"#111111"_s }, u"Currency and validity period"_s, 0.9, unset, A::bottom,
            [](TextClipStyle& s) {
                s.fontSize = 36;
                s.weight = TextClipStyle::Weight::heavy;
                s.textCase = TextClipStyle::TextCase::uppercase;
                s.wordEmphasis = TextClipStyle::WordEmphasis::highlight;
                s.highlightHex = u"#FF3B30"_s;
                s.activeWord = { u"#FFFFFF"_s, 1, false };
                s.spokenWord = { u"#FFFFFF"_s, 0.95, false };
                s.upcomingWord = { u"#FFFFFF"_s, 0.45, false };
                s.padding = 4;
                s.backgroundHex = u"#111111"_s;
                s.backgroundOpacity = 0.82;
                s.cornerRadius = 6;
                s.entrance = TextClipStyle::Motion::none;
                s.exit = TextClipStyle::Motion::none;
            }),
        captionRow(u"classic"_s, u"Classic"_s, u"Gold focus · black bar"_s,
            { u"#FFD60A"_s, u"#FFFFFF"_s, u"#000000"_s }, u"Add your logos later on"_s, 0.9, unset, A::bottom,
            [](TextClipStyle& s) {
                s.fontSize = 36;
                s.weight = TextClipStyle::Weight::bold;
                s.wordEmphasis = TextClipStyle::WordEmphasis::highlight;
                s.highlightHex = u"#FFD60A"_s;
                s.activeWord = { u"#111111"_s, 1, false };
                s.spokenWord = { u"#FFFFFF"_s, 0.95, false };
                s.upcomingWord = { u"#FFFFFF"_s, 0.42, false };
                s.padding = 4;
                s.backgroundHex = u"#000000"_s;
                s.backgroundOpacity = 0.82;
                s.cornerRadius = 6;
                s.entrance = TextClipStyle::Motion::none;
                s.exit = TextClipStyle::Motion::none;
            }),
        captionRow(u"one-word"_s, u"1 word"_s, u"One word at a time"_s, { u"#FFFFFF"_s, u"#0A84FF"_s },
            u"Focus word beat now here"_s, 0.34, unset, A::bottom,
            [](TextClipStyle& s) {
                s.fontSize = 52;
                s.weight = TextClipStyle::Weight::heavy;
                s.maxLines = 1;
                s.maxWords = 1;
                s.boxSizing = TextClipStyle::BoxSizing::autoWidth;
                s.wordEmphasis = TextClipStyle::WordEmphasis::highlight;
                s.highlightHex = u"#0A84FF"_s;
                s.activeWord = { u"#FFFFFF"_s, 1, false };
                s.spokenWord = { u"#FFFFFF"_s, 0, false };
                s.upcomingWord = { u"#FFFFFF"_s, 0, false };
                s.shadow = true;
                s.shadowBlur = 12;
                s.shadowOpacity = 0.9;
                s.padding = 2;
                s.backgroundHex = unset;
                s.entrance = TextClipStyle::Motion::none;
                s.exit = TextClipStyle::Motion::none;
            }),
        captionRow(u"three-word"_s, u"3 words"_s, u"Three words per beat"_s, { u"#FFFFFF"_s, u"#30D158"_s },
            u"Say it in three words now"_s, 0.52, unset, A::bottom,
            [](TextClipStyle& s) {
                s.fontSize = 40;
                s.weight = TextClipStyle::Weight::heavy;
                s.maxLines = 1;
                s.maxWords = 3;
                s.boxSizing = TextClipStyle::BoxSizing::autoHeight;
                s.wordEmphasis = TextClipStyle::WordEmphasis::karaoke;
                s.highlightHex = u"#30D158"_s;
                s.activeWord = { u"#30D158"_s, 1, false };
                s.spokenWord = { u"#30D158"_s, 1, false };
                s.upcomingWord = { u"#FFFFFF"_s, 0.4, false };
                s.shadow = true;
                s.shadowBlur = 10;
                s.shadowOpacity = 0.85;
                s.padding = 3;
                s.backgroundHex = unset;
                s.entrance = TextClipStyle::Motion::none;
                s.exit = TextClipStyle::Motion::none;
            }),
        captionRow(u"karaoke"_s, u"Karaoke"_s, u"Fill words as you speak"_s, { u"#FFFFFF"_s, u"#FFD60A"_s },
            u"Sing along with every word"_s, unset, unset, A::bottom,
            [](TextClipStyle& s) {
                s.fontSize = 40;
                s.weight = TextClipStyle::Weight::heavy;
                s.wordEmphasis = TextClipStyle::WordEmphasis::karaoke;
                s.highlightHex = u"#FFD60A"_s;
                s.activeWord = { u"#FFD60A"_s, 1, false };
                s.spokenWord = { u"#FFD60A"_s, 1, false };
                s.upcomingWord = { u"#FFFFFF"_s, 0.38, false };
                s.shadow = true;
                s.shadowBlur = 10;
                s.shadowOpacity = 0.9;
                s.padding = 3;
                s.backgroundHex = unset;
                s.entrance = TextClipStyle::Motion::none;
                s.exit = TextClipStyle::Motion::none;
            }),
        captionRow(u"clean"_s, u"Clean"_s, u"White type · blue underline"_s, { u"#FFFFFF"_s, u"#64D2FF"_s },
            u"Clean type with clear focus"_s, unset, unset, A::bottom,
            [](TextClipStyle& s) {
                s.fontSize = 38;
                s.weight = TextClipStyle::Weight::heavy;
                s.maxLines = 1;
                s.wordEmphasis = TextClipStyle::WordEmphasis::underline;
                s.highlightHex = u"#64D2FF"_s;
                s.activeWord = { u"#64D2FF"_s, 1, true };
                s.spokenWord = { u"#FFFFFF"_s, 0.95, false };
                s.upcomingWord = { u"#FFFFFF"_s, 0.7, false };
                s.shadow = true;
                s.shadowBlur = 12;
                s.shadowOpacity = 0.85;
                s.padding = 2;
                s.backgroundHex = unset;
                s.entrance = TextClipStyle::Motion::none;
                s.exit = TextClipStyle::Motion::none;
            }),
        captionRow(u"pop"_s, u"Pop"_s, u"White word · gold pill"_s, { u"#FFFFFF"_s, u"#FFD60A"_s },
            u"Make every line feel punchy"_s, unset, unset, A::bottom,
            [](TextClipStyle& s) {
                s.fontSize = 40;
                s.weight = TextClipStyle::Weight::heavy;
                s.wordEmphasis = TextClipStyle::WordEmphasis::highlight;
                s.highlightHex = u"#FFD60A"_s;
                s.activeWord = { u"#111111"_s, 1, false };
                s.spokenWord = { u"#FFFFFF"_s, 0.95, false };
                s.upcomingWord = { u"#FFFFFF"_s, 0.4, false };
                s.shadow = true;
                s.shadowBlur = 8;
                s.padding = 2;
                s.backgroundHex = unset;
                s.entrance = TextClipStyle::Motion::none;
                s.exit = TextClipStyle::Motion::none;
            }),
        captionRow(u"outline-cap"_s, u"Outline"_s, u"Black edge · white fill"_s, { u"#FFFFFF"_s, u"#000000"_s },
            u"Outline keeps type crisp"_s, unset, unset, A::bottom,
            [](TextClipStyle& s) {
                s.fontSize = 40;
                s.weight = TextClipStyle::Weight::heavy;
                s.wordEmphasis = TextClipStyle::WordEmphasis::highlight;
                s.highlightHex = u"#FFD60A"_s;
                s.activeWord = { u"#111111"_s, 1, false };
                s.spokenWord = { u"#FFFFFF"_s, 1, false };
                s.upcomingWord = { u"#FFFFFF"_s, 0.55, false };
                s.shadow = false;
                s.strokeHex = u"#000000"_s;
                s.strokeWidth = 4;
                s.padding = 2;
                s.backgroundHex = unset;
                s.entrance = TextClipStyle::Motion::none;
                s.exit = TextClipStyle::Motion::none;
            }),
        captionRow(u"neon"_s, u"Neon"_s, u"Cyan underline · glow"_s, { u"#00F0FF"_s, u"#FFFFFF"_s },
            u"Neon focus on each word"_s, unset, unset, A::bottom,
            [](TextClipStyle& s) {
                s.fontSize = 38;
                s.weight = TextClipStyle::Weight::heavy;
                s.colorHex = u"#FFFFFF"_s;
                s.wordEmphasis = TextClipStyle::WordEmphasis::underline;
                s.highlightHex = u"#00F0FF"_s;
                s.activeWord = { u"#00F0FF"_s, 1, true };
                s.spokenWord = { u"#FFFFFF"_s, 0.92, false };
                s.upcomingWord = { u"#FFFFFF"_s, 0.38, false };
                s.shadow = true;
                s.shadowBlur = 14;
                s.shadowOpacity = 0.75;
                s.padding = 2;
                s.backgroundHex = unset;
                s.entrance = TextClipStyle::Motion::none;
                s.exit = TextClipStyle::Motion::none;
            }),
        captionRow(u"paper"_s, u"Paper"_s, u"Ink on white · gold mark"_s, { u"#111111"_s, u"#FFFFFF"_s, u"#FFD60A"_s },
            u"Paper card with gold focus"_s, unset, unset, A::bottom,
            [](TextClipStyle& s) {
                s.fontSize = 34;
                s.weight = TextClipStyle::Weight::bold;
                s.colorHex = u"#111111"_s;
                s.wordEmphasis = TextClipStyle::WordEmphasis::highlight;
                s.highlightHex = u"#FFD60A"_s;
                s.activeWord = { u"#111111"_s, 1, false };
                s.spokenWord = { u"#111111"_s, 0.95, false };
                s.upcomingWord = { u"#111111"_s, 0.4, false };
                s.shadow = true;
                s.shadowBlur = 5;
                s.shadowOffsetY = 1;
                s.shadowOpacity = 0.2;
                s.padding = 4;
                s.backgroundHex = u"#FFFFFF"_s;
                s.backgroundOpacity = 0.96;
                s.cornerRadius = 6;
                s.entrance = TextClipStyle::Motion::none;
                s.exit = TextClipStyle::Motion::none;
            }),
        captionRow(u"loud"_s, u"Loud"_s, u"All caps · red hit"_s, { u"#FFFFFF"_s, u"#FF3B30"_s, u"#1C1C1E"_s },
            u"MAKE EVERY WORD STAND OUT"_s, unset, unset, A::bottom,
            [](TextClipStyle& s) {
                s.fontSize = 34;
                s.weight = TextClipStyle::Weight::heavy;
                s.letterSpacing = 1.5;
                s.textCase = TextClipStyle::TextCase::uppercase;
                s.boxSizing = TextClipStyle::BoxSizing::autoHeight;
                s.wordEmphasis = TextClipStyle::WordEmphasis::highlight;
                s.highlightHex = u"#FF3B30"_s;
                s.activeWord = { u"#FFFFFF"_s, 1, false };
                s.spokenWord = { u"#FFFFFF"_s, 1, false };
                s.upcomingWord = { u"#FFFFFF"_s, 0.5, false };
                s.padding = 4;
                s.backgroundHex = u"#1C1C1E"_s;
                s.backgroundOpacity = 0.9;
                s.cornerRadius = 4;
                s.entrance = TextClipStyle::Motion::none;
                s.exit = TextClipStyle::Motion::none;
            }),
        captionRow(u"subtitle"_s, u"Subtitle"_s, u"Classic TV bar"_s, { u"#FFFFFF"_s, u"#000000"_s },
            u"Traditional subtitle bar"_s, 0.9, unset, A::bottom,
            [](TextClipStyle& s) {
                s.fontSize = 32;
                s.weight = TextClipStyle::Weight::medium;
                s.wordEmphasis = TextClipStyle::WordEmphasis::none;
                s.shadow = false;
                s.padding = 4;
                s.backgroundHex = u"#000000"_s;
                s.backgroundOpacity = 0.82;
                s.cornerRadius = 3;
                s.entrance = TextClipStyle::Motion::fade;
                s.exit = TextClipStyle::Motion::fade;
                s.entranceDuration = 0.2;
                s.exitDuration = 0.15;
            }),
        captionRow(u"news"_s, u"News"_s, u"Lower third · navy"_s, { u"#FFFFFF"_s, u"#1B2A4A"_s },
            u"News lower third caption"_s, 0.88, unset, A::bottomLeft,
            [](TextClipStyle& s) {
                s.fontSize = 30;
                s.weight = TextClipStyle::Weight::semibold;
                s.alignment = TextClipStyle::Alignment::left;
                s.wordEmphasis = TextClipStyle::WordEmphasis::none;
                s.shadow = false;
                s.padding = 5;
                s.backgroundHex = u"#1B2A4A"_s;
                s.backgroundOpacity = 0.94;
                s.cornerRadius = 2;
                s.entrance = TextClipStyle::Motion::fade;
                s.exit = TextClipStyle::Motion::fade;
                s.entranceDuration = 0.25;
            }),
        captionRow(u"glass"_s, u"Glass"_s, u"Frosted plate"_s, { u"#FFFFFF"_s, u"#1C3A5A"_s },
            u"Frosted plate over the scene"_s, unset, unset, A::bottom,
            [](TextClipStyle& s) {
                s.fontSize = 34;
                s.weight = TextClipStyle::Weight::semibold;
                s.colorHex = u"#FFFFFF"_s;
                s.wordEmphasis = TextClipStyle::WordEmphasis::none;
                s.shadow = true;
                s.shadowBlur = 6;
                s.shadowOpacity = 0.4;
                s.padding = 4;
                s.backgroundHex = u"#1C3A5A"_s;
                s.backgroundOpacity = 0.55;
                s.cornerRadius = 8;
                s.entrance = TextClipStyle::Motion::fade;
                s.exit = TextClipStyle::Motion::fade;
                s.entranceDuration = 0.25;
            }),
    };
    return presets;
}

const QList<VideoPreset>& video()
{
    static const QList<VideoPreset> presets {
        lookRow(u"none"_s, u"None"_s, u"Reset grade"_s, { u"#D0D0D0"_s, u"#8A8A8A"_s }, { 0, 0, 0, 0, 0, 0, 0 }),
        lookRow(u"cinematic"_s, u"Cinematic"_s, u"Warm + vignette"_s, { u"#C4A574"_s, u"#2A2118"_s },
            { -0.04, 0.14, -0.08, 0.22, 0.38, 0, 0 }),
        lookRow(u"vibrant"_s, u"Vibrant"_s, u"Punchy color"_s, { u"#F04B6E"_s, u"#3D8BFF"_s },
            { 0, 0.1, 0.28, 0.04, 0, 0, 0 }),
        lookRow(u"cool"_s, u"Cool"_s, u"Blue grade"_s, { u"#8EC5E8"_s, u"#1B3A4A"_s },
            { 0.02, 0.06, 0.05, -0.28, 0, 0, 0 }),
        lookRow(u"fade"_s, u"Fade"_s, u"Soft desat"_s, { u"#E6E1D8"_s, u"#9A958C"_s },
            { 0.08, -0.12, -0.42, 0.06, 0, 0, 0 }),
        lookRow(
            u"soft"_s, u"Soft"_s, u"Glow blur"_s, { u"#F3EFE6"_s, u"#C8C2B6"_s }, { 0.06, -0.04, 0, 0, 0, 0.22, 0 }),
        lookRow(u"night"_s, u"Night"_s, u"Dark edges"_s, { u"#1C2430"_s, u"#6A7C92"_s },
            { -0.14, 0.2, -0.06, -0.12, 0.48, 0, 0 }),
        lookRow(u"warm"_s, u"Warm"_s, u"Golden lift"_s, { u"#F0C27A"_s, u"#8B5A2B"_s },
            { 0.05, 0.04, 0.08, 0.36, 0, 0, 0 }),
        lookRow(u"crisp"_s, u"Crisp"_s, u"Punchy contrast"_s, { u"#F5F5F5"_s, u"#2C2C2E"_s },
            { 0.02, 0.28, 0.06, 0, 0.12, 0, 0 }),
        lookRow(
            u"mono"_s, u"Mono"_s, u"Black & white"_s, { u"#E8E8E8"_s, u"#3A3A3C"_s }, { 0, 0.12, -1, 0, 0.18, 0, 0 }),
        lookRow(u"teal-orange"_s, u"Teal & orange"_s, u"Split tone grade"_s, { u"#2A9D8F"_s, u"#E76F51"_s },
            { 0, 0.16, 0.12, 0.18, 0.22, 0, 0 }),
        lookRow(u"bleach"_s, u"Bleach"_s, u"High key lift"_s, { u"#F8F4EC"_s, u"#B8B0A4"_s },
            { 0.16, -0.08, -0.18, 0.1, 0, 0, 0 }),
        lookRow(u"noir"_s, u"Noir"_s, u"Hard B&W drama"_s, { u"#111111"_s, u"#C7C7CC"_s },
            { -0.08, 0.36, -1, 0, 0.55, 0, 0 }),
        lookRow(u"haze"_s, u"Haze"_s, u"Dreamy soft focus"_s, { u"#DDE8F0"_s, u"#8FA3B5"_s },
            { 0.08, -0.1, -0.12, -0.06, 0, 0.34, 0 }),
        lookRow(u"ember"_s, u"Ember"_s, u"Hot contrast"_s, { u"#FF6B35"_s, u"#2B0A0A"_s },
            { -0.06, 0.22, 0.18, 0.42, 0.32, 0, 0 }),
        lookRow(u"mint"_s, u"Mint"_s, u"Cool clean lift"_s, { u"#A8E6CF"_s, u"#1B4332"_s },
            { 0.06, 0.08, 0.04, -0.18, 0.1, 0, 0 }),
        lookRow(u"fisheye"_s, u"Fisheye"_s, u"Wide-angle barrel warp"_s, { u"#7DD3FC"_s, u"#1E3A8A"_s },
            { 0, 0, 0.08, 0, 0.16, 0, 0.36 }),
    };
    return presets;
}

} // namespace velotrine::EffectPresets
