#pragma once

#include "Core/Models/CaptionWordTiming.h"
#include "Core/Models/ShapeClipStyle.h"
#include "Core/Utilities/EnumNames.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace velotrine {

class JsonReader;
class JsonWriter;

// The look of one word role of word emphasis (active, spoken, upcoming).
struct WordRoleStyle {
    std::optional<QString> colorHex;
    double opacity = 1;
    bool underline = false;

    bool operator==(const WordRoleStyle&) const = default;

    static WordRoleStyle fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
};

// The whole look and behaviour of a text clip (titles and captions): text, typography,
// layout, limits, word emphasis, shadow, stroke, background, blur, warp, path and motion.
struct TextClipStyle {
    enum class Weight { regular, medium, semibold, bold, heavy };
    enum class Alignment { left, center, right };
    enum class VerticalAnchor { top, middle, bottom };
    enum class TextCase { none, uppercase, lowercase, capitalize, smallCaps };
    enum class Truncate { none, ellipsis };
    enum class BoxSizing { autoWidth, autoHeight, fixed };
    enum class WordEmphasis { none, highlight, karaoke, underline };
    enum class BackgroundLayout { box, lines };
    enum class Motion { none, fade, slideUp, slideDown, slideLeft, slideRight, pop, zoom, spin, twist, bounce };
    // The nine position presets of the inspector; never stored.
    enum class CanvasAnchor { topLeft, top, topRight, left, center, right, bottomLeft, bottom, bottomRight };

    struct MotionSample {
        double opacity = 1;
        double offsetX = 0;
        double offsetY = 0;
        double scale = 1;
        double rotation = 0;
        bool operator==(const MotionSample&) const = default;
    };

    struct AnchorPoint {
        double x = 0.5;
        double y = 0.5;
        bool operator==(const AnchorPoint&) const = default;
    };

    QString text = QStringLiteral("Title");
    QString fontName;
    double fontSize = 64;
    bool bold = true;
    Weight weight = Weight::bold;
    bool italic = false;
    QString colorHex = QStringLiteral("#FFFFFF");
    double fillOpacity = 1;
    Alignment alignment = Alignment::center;
    VerticalAnchor verticalAlign = VerticalAnchor::middle;
    double letterSpacing = 0;
    double lineHeight = 1;
    double paragraphSpacing = 0;
    TextCase textCase = TextCase::none;
    Truncate truncate = Truncate::none;
    qint64 maxLines = 0;
    qint64 maxWords = 0;
    BoxSizing boxSizing = BoxSizing::fixed;
    WordEmphasis wordEmphasis = WordEmphasis::none;
    QString highlightHex = QStringLiteral("#F5C542");
    WordRoleStyle activeWord;
    WordRoleStyle spokenWord;
    WordRoleStyle upcomingWord { std::nullopt, 0.42, false };
    QList<CaptionWordTiming> wordTimings;
    bool shadow = true;
    double shadowBlur = 4;
    double shadowOffsetX = 0;
    double shadowOffsetY = 2;
    double shadowOpacity = 0.55;
    QString strokeHex = QStringLiteral("#000000");
    double strokeWidth = 0;
    double strokeOpacity = 1;
    ShapeClipStyle::StrokeAlignment strokeAlignment = ShapeClipStyle::StrokeAlignment::outside;
    double padding = 12;
    std::optional<QString> backgroundHex;
    double backgroundOpacity = 0.55;
    BackgroundLayout backgroundLayout = BackgroundLayout::box;
    double cornerRadius = 12;
    double glyphBlur = 0;
    double warpAmount = 0;
    std::optional<QUuid> pathClipID;
    double pathOffset = 0;
    Motion entrance = Motion::fade;
    Motion exit = Motion::fade;
    double entranceDuration = 0.4;
    double exitDuration = 0.4;

    bool operator==(const TextClipStyle&) const = default;

    static TextClipStyle fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;

    static TextClipStyle titleDefault(const QString& text);
    static TextClipStyle subtitleDefault(const QString& text);

    bool followsPath() const { return pathClipID.has_value(); }

    // The entrance and exit pose change at a time (all times on one time line).
    MotionSample motionSample(double time, double clipStart, double clipEnd) const;
    // How long after the clip's start the entrance motion has run its course (0 without one).
    double entranceLength(double clipStart, double clipEnd) const;

    // `text` as displayed, after `textCase`.
    QString displayText() const;

    // Word timing (implemented in CaptionWordTiming.cpp). One segmentation shared by every
    // user of word indices: Unicode word boundaries, keeping pieces with a letter or digit.
    static QList<WordRange> wordRanges(QStringView text);
    static QList<CaptionWordTiming> evenWordTimings(QStringView text, double duration);
    static QList<CaptionWordTiming> bridgeWordTimings(QList<CaptionWordTiming> timings, double span);
    static QList<CaptionWordTiming> alignedWordTimings(
        const QList<CaptionWordTiming>& timings, QStringView text, double duration);
    std::optional<qsizetype> activeWordIndex(double time, double clipStart, double clipEnd) const;
    // The same for a display text of `wordCount` words (wordRanges), counted once by a caller
    // that asks at many times: counting the words of a long text is the costly part.
    std::optional<qsizetype> activeWordIndex(double time, double clipStart, double clipEnd, qsizetype wordCount) const;

    static AnchorPoint anchorCenter(CanvasAnchor anchor, double width, double height, double margin);
    static bool isBoldish(Weight weight) { return weight == Weight::bold || weight == Weight::heavy; }
    static QString motionTitle(Motion motion);
};

template <> struct EnumNames<TextClipStyle::Weight> {
    static constexpr std::string_view typeName = "TextClipStyle.Weight";
    static constexpr EnumCase<TextClipStyle::Weight> cases[] = { { TextClipStyle::Weight::regular, "regular" },
        { TextClipStyle::Weight::medium, "medium" }, { TextClipStyle::Weight::semibold, "semibold" },
        { TextClipStyle::Weight::bold, "bold" }, { TextClipStyle::Weight::heavy, "heavy" } };
};
template <> struct EnumNames<TextClipStyle::Alignment> {
    static constexpr std::string_view typeName = "TextClipStyle.Alignment";
    static constexpr EnumCase<TextClipStyle::Alignment> cases[] = { { TextClipStyle::Alignment::left, "left" },
        { TextClipStyle::Alignment::center, "center" }, { TextClipStyle::Alignment::right, "right" } };
};
template <> struct EnumNames<TextClipStyle::VerticalAnchor> {
    static constexpr std::string_view typeName = "TextClipStyle.VerticalAnchor";
    static constexpr EnumCase<TextClipStyle::VerticalAnchor> cases[] = { { TextClipStyle::VerticalAnchor::top, "top" },
        { TextClipStyle::VerticalAnchor::middle, "middle" }, { TextClipStyle::VerticalAnchor::bottom, "bottom" } };
};
template <> struct EnumNames<TextClipStyle::TextCase> {
    static constexpr std::string_view typeName = "TextClipStyle.TextCase";
    static constexpr EnumCase<TextClipStyle::TextCase> cases[] = { { TextClipStyle::TextCase::none, "none" },
        { TextClipStyle::TextCase::uppercase, "uppercase" }, { TextClipStyle::TextCase::lowercase, "lowercase" },
        { TextClipStyle::TextCase::capitalize, "capitalize" }, { TextClipStyle::TextCase::smallCaps, "smallCaps" } };
};
template <> struct EnumNames<TextClipStyle::Truncate> {
    static constexpr std::string_view typeName = "TextClipStyle.Truncate";
    static constexpr EnumCase<TextClipStyle::Truncate> cases[]
        = { { TextClipStyle::Truncate::none, "none" }, { TextClipStyle::Truncate::ellipsis, "ellipsis" } };
};
template <> struct EnumNames<TextClipStyle::BoxSizing> {
    static constexpr std::string_view typeName = "TextClipStyle.BoxSizing";
    static constexpr EnumCase<TextClipStyle::BoxSizing> cases[]
        = { { TextClipStyle::BoxSizing::autoWidth, "autoWidth" },
              { TextClipStyle::BoxSizing::autoHeight, "autoHeight" }, { TextClipStyle::BoxSizing::fixed, "fixed" } };
};
template <> struct EnumNames<TextClipStyle::WordEmphasis> {
    static constexpr std::string_view typeName = "TextClipStyle.WordEmphasis";
    static constexpr EnumCase<TextClipStyle::WordEmphasis> cases[] = { { TextClipStyle::WordEmphasis::none, "none" },
        { TextClipStyle::WordEmphasis::highlight, "highlight" }, { TextClipStyle::WordEmphasis::karaoke, "karaoke" },
        { TextClipStyle::WordEmphasis::underline, "underline" } };
};
template <> struct EnumNames<TextClipStyle::BackgroundLayout> {
    static constexpr std::string_view typeName = "TextClipStyle.BackgroundLayout";
    static constexpr EnumCase<TextClipStyle::BackgroundLayout> cases[]
        = { { TextClipStyle::BackgroundLayout::box, "box" }, { TextClipStyle::BackgroundLayout::lines, "lines" } };
};
template <> struct EnumNames<TextClipStyle::Motion> {
    static constexpr std::string_view typeName = "TextClipStyle.Motion";
    static constexpr EnumCase<TextClipStyle::Motion> cases[] = { { TextClipStyle::Motion::none, "none" },
        { TextClipStyle::Motion::fade, "fade" }, { TextClipStyle::Motion::slideUp, "slideUp" },
        { TextClipStyle::Motion::slideDown, "slideDown" }, { TextClipStyle::Motion::slideLeft, "slideLeft" },
        { TextClipStyle::Motion::slideRight, "slideRight" }, { TextClipStyle::Motion::pop, "pop" },
        { TextClipStyle::Motion::zoom, "zoom" }, { TextClipStyle::Motion::spin, "spin" },
        { TextClipStyle::Motion::twist, "twist" }, { TextClipStyle::Motion::bounce, "bounce" } };
};
template <> struct EnumNames<TextClipStyle::CanvasAnchor> {
    static constexpr std::string_view typeName = "TextClipStyle.CanvasAnchor";
    static constexpr EnumCase<TextClipStyle::CanvasAnchor> cases[]
        = { { TextClipStyle::CanvasAnchor::topLeft, "topLeft" }, { TextClipStyle::CanvasAnchor::top, "top" },
              { TextClipStyle::CanvasAnchor::topRight, "topRight" }, { TextClipStyle::CanvasAnchor::left, "left" },
              { TextClipStyle::CanvasAnchor::center, "center" }, { TextClipStyle::CanvasAnchor::right, "right" },
              { TextClipStyle::CanvasAnchor::bottomLeft, "bottomLeft" },
              { TextClipStyle::CanvasAnchor::bottom, "bottom" },
              { TextClipStyle::CanvasAnchor::bottomRight, "bottomRight" } };
};

} // namespace velotrine
