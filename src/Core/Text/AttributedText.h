#pragma once

#include "Core/Models/TextClipStyle.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

namespace velotrine {

// Which paint a styled string carries.
struct StrokePaint {
    enum class Kind {
        fill, // fill colour, shadow and word paint; no stroke
        strokeOnly, // the outline pass: stroke at width x factor, clear fill, no shadow or word paint
        fillAndStroke, // fill with a centred stroke, shadow and word paint
    };
    Kind kind = Kind::fill;
    double factor = 1;

    static StrokePaint fill() { return { Kind::fill, 1 }; }
    static StrokePaint strokeOnly(double factor) { return { Kind::strokeOnly, factor }; }
    static StrokePaint fillAndStroke() { return { Kind::fillAndStroke, 1 }; }
};

// How the words of a caption are painted at the current time.
struct WordPaint {
    enum class Kind { highlight, karaoke, underline };
    Kind kind = Kind::highlight;
    qint64 activeIndex = 0;

    // The paint of a style's word emphasis at an active word; nothing for `none`.
    static std::optional<WordPaint> of(TextClipStyle::WordEmphasis emphasis, qint64 activeIndex);
};

// A colour or underline over a range of the text (UTF-16 units), from word paint.
struct TextRunPaint {
    qsizetype start = 0;
    qsizetype length = 0;
    QColor color;
    bool underline = false;
};

struct TextShadow {
    double blur = 0; // platform shadow blur, pixels
    QPointF offset; // pixels, y down
    QColor color;
};

// Our stand-in for an attributed string: one text with paragraph attributes, the whole
// range's paint, and per-word overrides. Lengths are pixels.
struct AttributedText {
    QString text;
    QFont font;
    double fontSize = 10;
    TextClipStyle::Alignment alignment = TextClipStyle::Alignment::center;
    bool truncateTail = false;
    double lineHeightMultiple = 0; // 0: natural line height
    double paragraphSpacing = 0;
    double kerning = 0;
    QColor foreground;
    bool stroked = false;
    bool strokeOnlyPass = false; // stroke drawn alone, fill clear
    double strokeWidth = 0; // pixels, centred on the glyph edges
    QColor strokeColor;
    std::optional<TextShadow> shadow;
    QList<TextRunPaint> runs; // sorted by start, not overlapping

    // The paint of the character at `index`.
    QColor colorAt(qsizetype index) const;
    bool underlineAt(qsizetype index) const;
    // Boundaries where colour or underline change, from 0 to text.size().
    QList<qsizetype> paintBoundaries() const;
};

namespace StyledText {

// The fallback highlight: sRGB (0.96, 0.77, 0.26).
QColor fallbackHighlight();

// 0.2126 R + 0.7152 G + 0.0722 B of the gamma-encoded sRGB components.
double srgbLuminance(const QColor& color);

// The styled string of a text clip's style at a pixel font size and a scale (canvas height
// / 1080).
AttributedText attributedString(const TextClipStyle& style, double fontSize, double scale, StrokePaint strokePaint,
    std::optional<WordPaint> wordPaint);

void applyWordPaint(const TextClipStyle& style, const WordPaint& paint, AttributedText& text, const QColor& fill);

// The UTF-16 range of the active word for highlight emphasis at a time, or nothing.
std::optional<WordRange> currentWordRange(
    const TextClipStyle& style, std::optional<double> time, double clipStart, double clipEnd);

} // namespace StyledText

} // namespace velotrine
