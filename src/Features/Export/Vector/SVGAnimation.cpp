#include "Features/Export/Vector/SVGAnimation.h"

#include "Features/Export/Vector/SVGAttributes.h"
#include "Render/Layers/LayerMotion.h"

#include <QSet>
#include <QSizeF>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velotrine::SVGExportService {

namespace {

constexpr int kOutlinePoints = 256;

// The samples that survive on their key times: (key time text, sample index), later wins.
QList<std::pair<QString, qsizetype>> keyedSamples(const QList<PoseSample>& samples)
{
    QList<std::pair<QString, qsizetype>> keyed;
    for (qsizetype i = 0; i < samples.size(); ++i) {
        const QString time = fourDecimal(std::clamp(samples[i].fraction, 0.0, 1.0));
        if (!keyed.isEmpty() && keyed.last().first == time)
            keyed.last().second = i;
        else
            keyed.append({ time, i });
    }
    return keyed;
}

QString joinedKeyTimes(const QList<std::pair<QString, qsizetype>>& keyed)
{
    QStringList times;
    times.reserve(keyed.size());
    for (const auto& [time, index] : keyed)
        times.append(time);
    return times.join(u';');
}

bool animates(const QList<PoseSample>& samples, double duration) { return samples.size() > 1 && duration > 0.001; }

QString timing(double duration, bool loop)
{
    return QStringLiteral(" dur=\"") + twoDecimal(duration) + QStringLiteral("s\" repeatCount=\"")
        + (loop ? QStringLiteral("indefinite") : QStringLiteral("1")) + u'"';
}

// <animate attributeName="name" dur repeatCount [fill="freeze"] calcMode="linear" keyTimes values/>
QString animateElement(
    const QString& attribute, const std::pair<QString, QString>& pairs, double duration, bool loop, bool freeze)
{
    return QStringLiteral("<animate attributeName=\"") + attribute + u'"' + timing(duration, loop)
        + (freeze ? QStringLiteral(" fill=\"freeze\"") : QString()) + QStringLiteral(" calcMode=\"linear\" keyTimes=\"")
        + pairs.first + QStringLiteral("\" values=\"") + pairs.second + QStringLiteral("\"/>");
}

QString transformElement(
    const QString& type, bool additive, const QString& keyTimes, const QStringList& values, double duration, bool loop)
{
    return QStringLiteral("<animateTransform attributeName=\"transform\" type=\"") + type + u'"'
        + (additive ? QStringLiteral(" additive=\"sum\"") : QString()) + timing(duration, loop)
        + QStringLiteral(" fill=\"freeze\" calcMode=\"linear\" keyTimes=\"") + keyTimes + QStringLiteral("\" values=\"")
        + values.join(u';') + QStringLiteral("\"/>");
}

// A placement split into the parts animateTransform can animate: x' = R(rotation) K(skewX) S.
struct PlacementParts {
    double cx = 0;
    double cy = 0;
    double rotation = 0;
    double skewX = 0;
    double sx = 1;
    double sy = 1;
};

PlacementParts placementParts(const SVGPoseParts& pose)
{
    PlacementParts parts { pose.cx, pose.cy, pose.rotation, 0, pose.sx, pose.sy };
    if (!pose.matrix)
        return parts;
    const double a = pose.matrix->m11(), b = pose.matrix->m12(), c = pose.matrix->m21(), d = pose.matrix->m22();
    const double r = std::hypot(a, b);
    if (r < 1e-12) {
        parts.sx = 0;
        parts.sy = 0;
        return parts;
    }
    const double determinant = a * d - b * c;
    parts.rotation = std::atan2(b, a) * 180 / std::numbers::pi;
    parts.skewX = std::abs(determinant) < 1e-12 ? 0 : std::atan((a * c + b * d) / determinant) * 180 / std::numbers::pi;
    parts.sx = pose.sx * r;
    parts.sy = pose.sy * determinant / r;
    return parts;
}

QString outlineData(const ShapeClipStyle& style, const LayerTransform& pose, int canvasW, int canvasH)
{
    return pathData(LayerMotion::tessellatedPosedPath(style, pose, QSizeF(canvasW, canvasH), kOutlinePoints));
}

const ShapeClipStyle& effectiveStyle(const PoseSample& sample, const ShapeClipStyle& base)
{
    return sample.shapeStyle ? *sample.shapeStyle : base;
}

QString opacityValue(const PoseSample& sample) { return fourDecimal(std::clamp(sample.transform.opacity, 0.0, 1.0)); }

} // namespace

std::optional<std::pair<QString, QString>> smilPairs(
    const QList<PoseSample>& samples, const std::function<QString(const PoseSample&)>& value)
{
    const QList<std::pair<QString, qsizetype>> keyed = keyedSamples(samples);
    if (keyed.size() < 2)
        return std::nullopt;
    QStringList values;
    values.reserve(keyed.size());
    for (const auto& [time, index] : keyed)
        values.append(value(samples[index]));
    return std::pair { joinedKeyTimes(keyed), values.join(u';') };
}

QString transformSMIL(const QList<PoseSample>& samples, const LayerTransform& base, int canvasW, int canvasH,
    double duration, bool loop, bool useMatrix)
{
    if (!animates(samples, duration))
        return {};
    QSet<QString> distinct;
    for (const PoseSample& sample : samples)
        distinct.insert(svgPose(sample.transform, base, canvasW, canvasH, useMatrix));
    if (distinct.size() < 2)
        return {};
    const QList<std::pair<QString, qsizetype>> keyed = keyedSamples(samples);
    if (keyed.size() < 2)
        return {};
    QStringList translate, rotate, skew, scale;
    for (const auto& [time, index] : keyed) {
        const PlacementParts parts
            = placementParts(svgPoseParts(samples[index].transform, base, canvasW, canvasH, useMatrix));
        translate.append(fourDecimal(parts.cx) + u' ' + fourDecimal(parts.cy));
        rotate.append(fourDecimal(parts.rotation));
        skew.append(fourDecimal(parts.skewX));
        scale.append(fourDecimal(parts.sx) + u' ' + fourDecimal(parts.sy));
    }
    const QString keyTimes = joinedKeyTimes(keyed);
    QString text = transformElement(QStringLiteral("translate"), false, keyTimes, translate, duration, loop)
        + transformElement(QStringLiteral("rotate"), true, keyTimes, rotate, duration, loop);
    if (useMatrix)
        text += transformElement(QStringLiteral("skewX"), true, keyTimes, skew, duration, loop);
    return text + transformElement(QStringLiteral("scale"), true, keyTimes, scale, duration, loop);
}

QString opacitySMIL(const QList<PoseSample>& samples, double duration, bool loop)
{
    if (!animates(samples, duration))
        return {};
    QSet<QString> distinct;
    for (const PoseSample& sample : samples)
        distinct.insert(opacityValue(sample));
    if (distinct.size() < 2)
        return {};
    const auto pairs = smilPairs(samples, opacityValue);
    return pairs ? animateElement(QStringLiteral("opacity"), *pairs, duration, loop, true) : QString();
}

QString localPathMorphAnimation(
    const QList<PoseSample>& samples, const ShapeClipStyle& base, const QRectF& local, double duration, bool loop)
{
    if (!animates(samples, duration))
        return {};
    const auto pairs = smilPairs(
        samples, [&](const PoseSample& sample) { return pathData(effectiveStyle(sample, base).cgPath(local)); });
    return pairs ? animateElement(QStringLiteral("d"), *pairs, duration, loop, false) : QString();
}

std::optional<QString> fillKeyframesCSS(
    const QString& className, const QList<PoseSample>& samples, const ShapeClipStyle& base, double duration, bool loop)
{
    if (!animates(samples, duration))
        return std::nullopt;
    QSet<QString> colours;
    QSet<long long> opacities;
    for (const PoseSample& sample : samples) {
        const ShapeClipStyle& style = effectiveStyle(sample, base);
        colours.insert(svgColor(style.fillHex));
        opacities.insert(std::llround(style.fillOpacity * 100));
    }
    if (colours.size() < 2 && opacities.size() < 2)
        return std::nullopt;
    QList<std::pair<QString, QString>> entries;
    for (const PoseSample& sample : samples) {
        const ShapeClipStyle& style = effectiveStyle(sample, base);
        const QString percent = fourDecimal(std::clamp(sample.fraction * 100, 0.0, 100.0));
        const QString declaration = QStringLiteral("fill: ") + escaped(svgColor(style.fillHex))
            + QStringLiteral("; fill-opacity: ") + shortest(std::clamp(style.fillOpacity, 0.0, 1.0)) + u';';
        if (!entries.isEmpty() && entries.last().first == percent)
            entries.last().second = declaration;
        else
            entries.append({ percent, declaration });
    }
    QStringList frames;
    for (const auto& [percent, declaration] : entries)
        frames.append(QStringLiteral("    ") + percent + QStringLiteral("% { ") + declaration + QStringLiteral(" }"));
    return QStringLiteral("  @keyframes ") + className + QStringLiteral("Anim { ") + frames.join(u' ')
        + QStringLiteral(" }\n  .") + className + QStringLiteral(" { animation: ") + className + QStringLiteral("Anim ")
        + twoDecimal(duration) + QStringLiteral("s linear ") + (loop ? QStringLiteral("infinite") : QStringLiteral("1"))
        + QStringLiteral(" both; }");
}

QString animatedShapeSVG(const ShapeClipStyle& style, const LayerTransform& base, const QList<PoseSample>& samples,
    int canvasW, int canvasH, double duration, bool loop)
{
    const QString d = outlineData(style, base, canvasW, canvasH);
    QString outline;
    QString animations;
    if (animates(samples, duration)) {
        const auto outlines = smilPairs(samples, [&](const PoseSample& sample) {
            return outlineData(effectiveStyle(sample, style), sample.transform, canvasW, canvasH);
        });
        if (outlines) {
            outline = animateElement(QStringLiteral("d"), *outlines, duration, loop, false);
            animations = outline;
            if (const auto pairs = smilPairs(samples, opacityValue))
                animations += animateElement(QStringLiteral("opacity"), *pairs, duration, loop, false);
            QSet<QString> colours;
            QSet<QString> opacities;
            const auto colour
                = [&](const PoseSample& s) { return escaped(svgColor(effectiveStyle(s, style).fillHex)); };
            const auto opacity = [&](const PoseSample& s) {
                return twoDecimal(std::clamp(effectiveStyle(s, style).fillOpacity, 0.0, 1.0));
            };
            for (const PoseSample& sample : samples) {
                colours.insert(colour(sample));
                opacities.insert(opacity(sample));
            }
            if (colours.size() > 1)
                if (const auto pairs = smilPairs(samples, colour))
                    animations += animateElement(QStringLiteral("fill"), *pairs, duration, loop, false);
            if (opacities.size() > 1)
                if (const auto pairs = smilPairs(samples, opacity))
                    animations += animateElement(QStringLiteral("fill-opacity"), *pairs, duration, loop, false);
        }
    }
    QString text;
    if (style.shouldFill() && !base.invertMask)
        text += QStringLiteral("<path d=\"") + d + QStringLiteral("\" fill=\"") + escaped(svgColor(style.fillHex))
            + QStringLiteral("\" fill-opacity=\"") + shortest(style.fillOpacity) + QStringLiteral("\">") + animations
            + QStringLiteral("</path>");
    if (style.strokeWidth > 0.05 && style.strokeOpacity > 0.005)
        text += QStringLiteral("<path d=\"") + d + QStringLiteral("\" fill=\"none\" ")
            + strokeSVGAttributes(style, std::nullopt) + u'>' + outline + QStringLiteral("</path>");
    return text;
}

} // namespace velotrine::SVGExportService
