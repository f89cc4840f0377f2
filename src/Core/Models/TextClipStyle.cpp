#include "Core/Models/TextClipStyle.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velotrine {

namespace {

constexpr double kMinimumPhase = 0.05;

double phaseLength(TextClipStyle::Motion motion, double duration)
{
    if (motion == TextClipStyle::Motion::none)
        return 0;
    return std::isnan(duration) ? kMinimumPhase : std::max(duration, kMinimumPhase);
}

// The entrance's and the exit's lengths, shrunk together to fit a short clip.
std::pair<double, double> phaseLengths(const TextClipStyle& style, double clipStart, double clipEnd)
{
    double in = phaseLength(style.entrance, style.entranceDuration);
    double out = phaseLength(style.exit, style.exitDuration);
    const double span = std::max(clipEnd - clipStart, kMinimumPhase);
    if (in + out > span) {
        const double factor = span / (in + out);
        in *= factor;
        out *= factor;
    }
    return { in, out };
}

} // namespace

WordRoleStyle WordRoleStyle::fromJson(const JsonReader& reader)
{
    WordRoleStyle style;
    style.colorHex = reader.optionalString("colorHex");
    style.opacity = reader.requireDouble("opacity");
    style.underline = reader.requireBool("underline");
    return style;
}

void WordRoleStyle::writeJson(JsonWriter& writer) const
{
    writer.setOptional("colorHex", colorHex);
    writer.set("opacity", opacity);
    writer.set("underline", underline);
}

QJsonObject WordRoleStyle::toJson() const { return jsonObjectOf(*this); }

TextClipStyle TextClipStyle::fromJson(const JsonReader& reader)
{
    TextClipStyle s;
    s.text = reader.stringOr("text", s.text);
    s.fontName = reader.stringOr("fontName", s.fontName);
    s.fontSize = reader.doubleOr("fontSize", s.fontSize);
    s.bold = reader.boolOr("bold", true);
    s.weight = reader.enumOr("weight", s.bold ? Weight::bold : Weight::semibold);
    s.italic = reader.boolOr("italic", s.italic);
    s.colorHex = reader.stringOr("colorHex", s.colorHex);
    s.fillOpacity = reader.doubleOr("fillOpacity", s.fillOpacity);
    s.alignment = reader.enumOr("alignment", s.alignment);
    s.verticalAlign = reader.enumOr("verticalAlign", s.verticalAlign);
    s.letterSpacing = reader.doubleOr("letterSpacing", s.letterSpacing);
    s.lineHeight = reader.doubleOr("lineHeight", s.lineHeight);
    s.paragraphSpacing = reader.doubleOr("paragraphSpacing", s.paragraphSpacing);
    s.textCase = reader.enumOr("textCase", s.textCase);
    s.truncate = reader.enumOr("truncate", s.truncate);
    s.maxLines = std::max<qint64>(reader.intOr<qint64>("maxLines", 0), 0);
    s.maxWords = std::max<qint64>(reader.intOr<qint64>("maxWords", 0), 0);
    s.boxSizing = reader.enumOr("boxSizing", s.boxSizing);
    s.wordEmphasis = reader.enumOr("wordEmphasis", s.wordEmphasis);
    s.highlightHex = reader.stringOr("highlightHex", s.highlightHex);
    s.activeWord = reader.valueOr("activeWord", s.activeWord);
    s.spokenWord = reader.valueOr("spokenWord", s.spokenWord);
    s.upcomingWord = reader.valueOr("upcomingWord", s.upcomingWord);
    s.wordTimings = reader.listOr<CaptionWordTiming>("wordTimings");
    s.shadow = reader.boolOr("shadow", s.shadow);
    s.shadowBlur = reader.doubleOr("shadowBlur", s.shadowBlur);
    s.shadowOffsetX = reader.doubleOr("shadowOffsetX", s.shadowOffsetX);
    s.shadowOffsetY = reader.doubleOr("shadowOffsetY", s.shadowOffsetY);
    s.shadowOpacity = reader.doubleOr("shadowOpacity", s.shadowOpacity);
    s.strokeHex = reader.stringOr("strokeHex", s.strokeHex);
    s.strokeWidth = reader.doubleOr("strokeWidth", s.strokeWidth);
    s.strokeOpacity = reader.doubleOr("strokeOpacity", s.strokeOpacity);
    s.strokeAlignment = reader.enumOr("strokeAlignment", s.strokeAlignment);
    s.padding = reader.doubleOr("padding", s.padding);
    s.backgroundHex = reader.optionalString("backgroundHex");
    s.backgroundOpacity = reader.doubleOr("backgroundOpacity", s.backgroundOpacity);
    s.backgroundLayout = reader.enumOr("backgroundLayout", s.backgroundLayout);
    s.cornerRadius = reader.doubleOr("cornerRadius", s.cornerRadius);
    s.glyphBlur = reader.doubleOr("glyphBlur", s.glyphBlur);
    s.warpAmount = reader.doubleOr("warpAmount", s.warpAmount);
    s.pathClipID = reader.optionalUuid("pathClipID");
    s.pathOffset = reader.doubleOr("pathOffset", s.pathOffset);
    s.entrance = reader.enumOr("entrance", s.entrance);
    s.exit = reader.enumOr("exit", s.exit);
    s.entranceDuration = reader.doubleOr("entranceDuration", s.entranceDuration);
    s.exitDuration = reader.doubleOr("exitDuration", s.exitDuration);
    return s;
}

void TextClipStyle::writeJson(JsonWriter& w) const
{
    w.set("activeWord", activeWord);
    w.set("alignment", alignment);
    w.setOptional("backgroundHex", backgroundHex);
    w.set("backgroundLayout", backgroundLayout);
    w.set("backgroundOpacity", backgroundOpacity);
    w.set("bold", bold);
    w.set("boxSizing", boxSizing);
    w.set("colorHex", colorHex);
    w.set("cornerRadius", cornerRadius);
    w.set("entrance", entrance);
    w.set("entranceDuration", entranceDuration);
    w.set("exit", exit);
    w.set("exitDuration", exitDuration);
    w.set("fillOpacity", fillOpacity);
    w.set("fontName", fontName);
    w.set("fontSize", fontSize);
    w.set("glyphBlur", glyphBlur);
    w.set("highlightHex", highlightHex);
    w.set("italic", italic);
    w.set("letterSpacing", letterSpacing);
    w.set("lineHeight", lineHeight);
    w.set("maxLines", maxLines);
    w.set("maxWords", maxWords);
    w.set("padding", padding);
    w.set("paragraphSpacing", paragraphSpacing);
    w.setOptional("pathClipID", pathClipID);
    w.set("pathOffset", pathOffset);
    w.set("shadow", shadow);
    w.set("shadowBlur", shadowBlur);
    w.set("shadowOffsetX", shadowOffsetX);
    w.set("shadowOffsetY", shadowOffsetY);
    w.set("shadowOpacity", shadowOpacity);
    w.set("spokenWord", spokenWord);
    w.set("strokeAlignment", strokeAlignment);
    w.set("strokeHex", strokeHex);
    w.set("strokeOpacity", strokeOpacity);
    w.set("strokeWidth", strokeWidth);
    w.set("text", text);
    w.set("textCase", textCase);
    w.set("truncate", truncate);
    w.set("upcomingWord", upcomingWord);
    w.set("verticalAlign", verticalAlign);
    w.set("warpAmount", warpAmount);
    w.set("weight", weight);
    w.set("wordEmphasis", wordEmphasis);
    w.set("wordTimings", wordTimings);
}

QJsonObject TextClipStyle::toJson() const { return jsonObjectOf(*this); }

TextClipStyle TextClipStyle::titleDefault(const QString& text)
{
    TextClipStyle style;
    style.text = text;
    style.fontSize = 72;
    style.boxSizing = BoxSizing::autoWidth;
    style.padding = 0;
    return style;
}

TextClipStyle TextClipStyle::subtitleDefault(const QString& text)
{
    TextClipStyle style;
    style.text = text;
    style.fontSize = 36;
    style.bold = false;
    style.weight = Weight::semibold;
    style.maxLines = 2;
    style.boxSizing = BoxSizing::autoHeight;
    style.wordEmphasis = WordEmphasis::highlight;
    style.padding = 6;
    style.backgroundHex = QStringLiteral("#000000");
    style.backgroundOpacity = 0.72;
    style.cornerRadius = 8;
    style.entrance = Motion::none;
    style.exit = Motion::none;
    return style;
}

double TextClipStyle::entranceLength(double clipStart, double clipEnd) const
{
    return wordEmphasis != WordEmphasis::none ? 0 : phaseLengths(*this, clipStart, clipEnd).first;
}

TextClipStyle::MotionSample TextClipStyle::motionSample(double t, double clipStart, double clipEnd) const
{
    MotionSample m;
    if (wordEmphasis != WordEmphasis::none)
        return m;
    const auto [in, out] = phaseLengths(*this, clipStart, clipEnd);
    if (entrance != Motion::none && in > 0 && t - clipStart < in) {
        const double x = std::clamp((t - clipStart) / in, 0.0, 1.0);
        const double p = 1 - std::pow(1 - x, 3);
        const double rest = 1 - p;
        switch (entrance) {
        case Motion::none:
            break;
        case Motion::fade:
            m.opacity = p;
            break;
        case Motion::slideUp:
            m.opacity = std::max(p, 0.2);
            m.offsetY = 0.08 * rest;
            break;
        case Motion::slideDown:
            m.opacity = std::max(p, 0.2);
            m.offsetY = -0.08 * rest;
            break;
        case Motion::slideLeft:
            m.opacity = std::max(p, 0.2);
            m.offsetX = 0.08 * rest;
            break;
        case Motion::slideRight:
            m.opacity = std::max(p, 0.2);
            m.offsetX = -0.08 * rest;
            break;
        case Motion::pop:
            m.opacity = p;
            m.scale = 0.82 + 0.18 * p;
            break;
        case Motion::zoom:
            m.opacity = std::max(p, 0.15);
            m.scale = 0.35 + 0.65 * p;
            break;
        case Motion::spin:
            m.opacity = std::max(p, 0.2);
            m.rotation = -90 * rest;
            break;
        case Motion::twist:
            m.opacity = std::max(p, 0.2);
            m.scale = 0.72 + 0.28 * p;
            m.rotation = -22 * rest;
            break;
        case Motion::bounce:
            m.opacity = std::max(p, 0.2);
            m.offsetY = 0.08 * rest + 0.06 * rest * std::sin(-M_PI * p);
            m.scale = 0.88 + 0.12 * p;
            break;
        }
    }
    if (exit != Motion::none && out > 0 && clipEnd - t < out) {
        const double y = std::clamp(1 - (clipEnd - t) / out, 0.0, 1.0);
        const double q = y * y * y;
        const double fadeFloor = std::max(1 - q, 0.2);
        switch (exit) {
        case Motion::none:
            break;
        case Motion::fade:
            m.opacity *= 1 - q;
            break;
        case Motion::slideUp:
            m.opacity *= fadeFloor;
            m.offsetY -= 0.08 * q;
            break;
        case Motion::slideDown:
            m.opacity *= fadeFloor;
            m.offsetY += 0.08 * q;
            break;
        case Motion::slideLeft:
            m.opacity *= fadeFloor;
            m.offsetX -= 0.08 * q;
            break;
        case Motion::slideRight:
            m.opacity *= fadeFloor;
            m.offsetX += 0.08 * q;
            break;
        case Motion::pop:
            m.opacity *= 1 - q;
            m.scale *= 1 - 0.18 * q;
            break;
        case Motion::zoom:
            m.opacity *= std::max(1 - q, 0.15);
            m.scale *= 1 - 0.55 * q;
            break;
        case Motion::spin:
            m.opacity *= fadeFloor;
            m.rotation += 90 * q;
            break;
        case Motion::twist:
            m.opacity *= fadeFloor;
            m.scale *= 1 - 0.22 * q;
            m.rotation += 22 * q;
            break;
        case Motion::bounce:
            m.opacity *= fadeFloor;
            m.offsetY += 0.05 * std::sin(M_PI * q);
            m.scale *= 1 - 0.1 * q;
            break;
        }
    }
    return m;
}

QString TextClipStyle::displayText() const
{
    const QLocale locale;
    switch (textCase) {
    case TextCase::uppercase:
        return locale.toUpper(text);
    case TextCase::lowercase:
        return locale.toLower(text);
    case TextCase::capitalize: {
        // First letter of every whitespace-separated word upper, the rest lower.
        QString result = locale.toLower(text);
        bool atWordStart = true;
        for (qsizetype i = 0; i < result.size(); ++i) {
            const QChar c = result[i];
            if (c.isSpace()) {
                atWordStart = true;
            } else if (atWordStart) {
                const qsizetype length = c.isHighSurrogate() && i + 1 < result.size() ? 2 : 1;
                const QString upper = locale.toUpper(result.mid(i, length));
                if (upper.size() == length)
                    result.replace(i, length, upper);
                i += length - 1;
                atWordStart = false;
            }
        }
        return result;
    }
    case TextCase::none:
    case TextCase::smallCaps:
        break;
    }
    return text;
}

TextClipStyle::AnchorPoint TextClipStyle::anchorCenter(CanvasAnchor anchor, double width, double height, double margin)
{
    const double w = std::isnan(width) ? 0.08 : std::clamp(width, 0.08, 1.0);
    const double h = std::isnan(height) ? 0.06 : std::clamp(height, 0.06, 1.0);
    const double m = margin < 0 ? 0 : margin;
    double left = m + w / 2;
    double right = 1 - w / 2 - m;
    if (right < left)
        left = right = 0.5;
    double top = m + h / 2;
    double bottom = 1 - h / 2 - m;
    if (top > bottom)
        top = bottom = 0.5;
    switch (anchor) {
    case CanvasAnchor::topLeft:
        return { left, top };
    case CanvasAnchor::top:
        return { 0.5, top };
    case CanvasAnchor::topRight:
        return { right, top };
    case CanvasAnchor::left:
        return { left, 0.5 };
    case CanvasAnchor::center:
        return { 0.5, 0.5 };
    case CanvasAnchor::right:
        return { right, 0.5 };
    case CanvasAnchor::bottomLeft:
        return { left, bottom };
    case CanvasAnchor::bottom:
        return { 0.5, bottom };
    case CanvasAnchor::bottomRight:
        return { right, bottom };
    }
    return {};
}

QString TextClipStyle::motionTitle(Motion motion)
{
    switch (motion) {
    case Motion::none:
        return QStringLiteral("None");
    case Motion::fade:
        return QStringLiteral("Fade");
    case Motion::slideUp:
        return QStringLiteral("Slide Up");
    case Motion::slideDown:
        return QStringLiteral("Slide Down");
    case Motion::slideLeft:
        return QStringLiteral("Slide Left");
    case Motion::slideRight:
        return QStringLiteral("Slide Right");
    case Motion::pop:
        return QStringLiteral("Pop");
    case Motion::zoom:
        return QStringLiteral("Zoom");
    case Motion::spin:
        return QStringLiteral("Spin");
    case Motion::twist:
        return QStringLiteral("Twist");
    case Motion::bounce:
        return QStringLiteral("Bounce");
    }
    return {};
}

} // namespace velotrine
