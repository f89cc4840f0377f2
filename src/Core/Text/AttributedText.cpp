#include "Core/Text/AttributedText.h"

#include "Core/Models/ColorHex.h"
#include "Core/Text/TextFonts.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

double clampedOpacity(double value) { return std::isnan(value) ? 1.0 : std::clamp(value, 0.0, 1.0); }

// The paint of the run covering `index`, if any.
const TextRunPaint* runAt(const QList<TextRunPaint>& runs, qsizetype index)
{
    auto it = std::upper_bound(
        runs.cbegin(), runs.cend(), index, [](qsizetype value, const TextRunPaint& run) { return value < run.start; });
    if (it == runs.cbegin())
        return nullptr;
    --it;
    return index < it->start + it->length ? &*it : nullptr;
}

} // namespace

std::optional<WordPaint> WordPaint::of(TextClipStyle::WordEmphasis emphasis, qint64 activeIndex)
{
    switch (emphasis) {
    case TextClipStyle::WordEmphasis::none:
        return std::nullopt;
    case TextClipStyle::WordEmphasis::highlight:
        return WordPaint { Kind::highlight, activeIndex };
    case TextClipStyle::WordEmphasis::karaoke:
        return WordPaint { Kind::karaoke, activeIndex };
    case TextClipStyle::WordEmphasis::underline:
        return WordPaint { Kind::underline, activeIndex };
    }
    return std::nullopt;
}

QColor AttributedText::colorAt(qsizetype index) const
{
    const TextRunPaint* run = runAt(runs, index);
    return run ? run->color : foreground;
}

bool AttributedText::underlineAt(qsizetype index) const
{
    const TextRunPaint* run = runAt(runs, index);
    return run && run->underline;
}

QList<qsizetype> AttributedText::paintBoundaries() const
{
    QList<qsizetype> boundaries { 0 };
    for (const TextRunPaint& run : runs) {
        if (run.start > boundaries.last())
            boundaries.append(run.start);
        if (run.start + run.length > boundaries.last())
            boundaries.append(run.start + run.length);
    }
    if (boundaries.last() < text.size())
        boundaries.append(text.size());
    return boundaries;
}

namespace StyledText {

QColor fallbackHighlight() { return QColor::fromRgbF(0.96f, 0.77f, 0.26f, 1.0f); }

double srgbLuminance(const QColor& color)
{
    if (!color.isValid())
        return 0.5;
    const QColor rgb = color.toRgb();
    return 0.2126 * rgb.redF() + 0.7152 * rgb.greenF() + 0.0722 * rgb.blueF();
}

AttributedText attributedString(const TextClipStyle& style, double fontSize, double scale, StrokePaint strokePaint,
    std::optional<WordPaint> wordPaint)
{
    AttributedText result;
    result.font = TextFonts::styleFont(style, fontSize);
    result.fontSize = fontSize;
    result.alignment = style.alignment;
    result.truncateTail = style.truncate == TextClipStyle::Truncate::ellipsis;
    result.lineHeightMultiple = style.lineHeight > 1.01 ? style.lineHeight : 0;
    result.paragraphSpacing = std::abs(style.paragraphSpacing) > 0.01 ? style.paragraphSpacing * scale : 0;
    const QColor fill = withAlpha(ColorHex::nsColor(style.colorHex).value_or(QColor(Qt::white)), style.fillOpacity);
    result.foreground = fill;
    if (std::abs(style.letterSpacing) > 0.01)
        result.kerning = style.letterSpacing * fontSize / 100;

    const bool wantsStroke
        = strokePaint.kind != StrokePaint::Kind::fill && style.strokeWidth > 0.2 && style.strokeOpacity > 0.01;
    if (wantsStroke) {
        result.stroked = true;
        QColor stroke = ColorHex::nsColor(style.strokeHex).value_or(QColor(Qt::black));
        stroke.setAlphaF(float(std::min(style.strokeOpacity, 1.0)));
        result.strokeColor = stroke;
        // A stroke width in percent of the font size, as the text system stores it.
        const double percent = style.strokeWidth * scale * 100 / std::max(fontSize, 1.0);
        if (strokePaint.kind == StrokePaint::Kind::strokeOnly) {
            result.strokeOnlyPass = true;
            result.strokeWidth = percent * strokePaint.factor * fontSize / 100;
            result.foreground = QColor(0, 0, 0, 0);
        } else {
            result.strokeWidth = percent * fontSize / 100;
        }
    }
    const bool outlinePass = result.strokeOnlyPass;
    if (!outlinePass && style.shadow) {
        result.shadow = TextShadow { std::max(style.shadowBlur, 0.0) * scale,
            QPointF(style.shadowOffsetX * scale, style.shadowOffsetY * scale),
            QColor::fromRgbF(0, 0, 0, float(std::clamp(style.shadowOpacity, 0.0, 1.0))) };
    }
    result.text = style.displayText();
    if (wordPaint && !outlinePass)
        applyWordPaint(style, *wordPaint, result, fill);
    return result;
}

void applyWordPaint(const TextClipStyle& style, const WordPaint& paint, AttributedText& text, const QColor& fill)
{
    const QList<WordRange> words = TextClipStyle::wordRanges(text.text);
    const QColor parsedHighlight = ColorHex::nsColor(style.highlightHex).value_or(fallbackHighlight());
    const QColor highlight = srgbLuminance(parsedHighlight) < 0.14 ? fallbackHighlight() : parsedHighlight;
    const qint64 active = paint.activeIndex;
    const bool oneAtATime = style.maxWords == 1;
    QList<TextRunPaint> runs;
    runs.reserve(words.size());

    for (qsizetype i = 0; i < words.size(); ++i) {
        const WordRange& word = words[i];
        if (word.location + word.length > text.text.size())
            continue;
        const WordRoleStyle* role = nullptr;
        bool emphasised = false;
        bool highlighted = false;
        bool hidden = false;
        if (oneAtATime) {
            switch (paint.kind) {
            case WordPaint::Kind::highlight:
                highlighted = i == active;
                hidden = !highlighted;
                break;
            case WordPaint::Kind::underline:
                role = i == active ? &style.activeWord : nullptr;
                hidden = i != active;
                break;
            case WordPaint::Kind::karaoke:
                role = i == active ? &style.activeWord : (i < active ? &style.spokenWord : nullptr);
                hidden = i > active;
                break;
            }
            emphasised = !hidden;
        } else {
            switch (paint.kind) {
            case WordPaint::Kind::highlight:
                highlighted = i == active;
                role = i < active ? &style.spokenWord : &style.upcomingWord;
                break;
            case WordPaint::Kind::karaoke:
                if (i <= active) {
                    role = i == active ? &style.activeWord : &style.spokenWord;
                    emphasised = true;
                } else {
                    role = &style.upcomingWord;
                }
                break;
            case WordPaint::Kind::underline:
                if (i == active) {
                    role = &style.activeWord;
                    emphasised = true;
                } else {
                    role = i < active ? &style.spokenWord : &style.upcomingWord;
                }
                break;
            }
        }
        if (hidden) {
            runs.append({ word.location, word.length, QColor(0, 0, 0, 0), false });
            continue;
        }
        QColor color;
        bool underline = false;
        double opacity = 1;
        if (highlighted) {
            role = &style.activeWord;
            emphasised = true;
            const auto own = role->colorHex ? ColorHex::nsColor(*role->colorHex) : std::nullopt;
            if (own && std::abs(srgbLuminance(*own) - srgbLuminance(highlight)) > 0.35)
                color = *own;
            else
                color = srgbLuminance(highlight) > 0.55 ? QColor(0x11, 0x11, 0x11) : QColor(Qt::white);
        } else {
            const auto own = role && role->colorHex ? ColorHex::nsColor(*role->colorHex) : std::nullopt;
            color = own ? *own : (emphasised ? parsedHighlight : fill);
        }
        if (role) {
            opacity = clampedOpacity(role->opacity);
            underline = role->underline;
        }
        if (paint.kind == WordPaint::Kind::underline && i == active)
            underline = true;
        const double base
            = emphasised ? (style.fillOpacity < 1 ? std::max(style.fillOpacity, 0.2) : 1.0) : fill.alphaF();
        color.setAlphaF(float(std::clamp(opacity * base, 0.0, 1.0)));
        runs.append({ word.location, word.length, color, underline });
    }
    text.runs = runs;
}

std::optional<WordRange> currentWordRange(
    const TextClipStyle& style, std::optional<double> time, double clipStart, double clipEnd)
{
    if (style.wordEmphasis != TextClipStyle::WordEmphasis::highlight || !time)
        return std::nullopt;
    const auto index = style.activeWordIndex(*time, clipStart, clipEnd);
    if (!index)
        return std::nullopt;
    const QList<WordRange> words = TextClipStyle::wordRanges(style.displayText());
    if (*index >= words.size())
        return std::nullopt;
    return words[*index];
}

} // namespace StyledText

} // namespace velotrine
