#include "Features/Export/Vector/SVGClipElements.h"

#include "Core/Export/ExportMotionSampling.h"
#include "Core/Models/CompoundLayer.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Text/TextBoxFitting.h"
#include "Core/Timeline/LayerFrameStyle.h"
#include "Features/Export/Vector/SVGAnimation.h"
#include "Features/Export/Vector/SVGAttributes.h"
#include "Features/Export/Vector/SVGMedia.h"
#include "Render/Layers/LayerMotion.h"

#include <QSizeF>

#include <algorithm>
#include <cmath>

namespace velotrine::SVGExportService {

namespace {

using ExportMotionSampling::PoseSample;

// What appendClip works with for one clip.
struct ClipPlan {
    LayerTransform base;
    QRectF box;
    QString id;
    QList<PoseSample> samples;
    bool needs3D = false;
    std::optional<ShapeClipStyle> style;
    bool morph = false;
};

bool turnedIn3D(const LayerTransform& t)
{
    return std::abs(t.rotateX) > LayerMotion::kTiltThreshold || std::abs(t.rotateY) > LayerMotion::kTiltThreshold;
}

bool isTextClip(const TimelineClip& clip)
{
    return clip.kind == ClipKind::caption || clip.kind == ClipKind::title || clip.textStyle;
}

ClipPlan planOf(const TimelineClip& clip, const VectorExportScene& scene)
{
    ClipPlan plan;
    plan.base = LayerKeyframeSampler::transform(0, clip.transform, clip.keyframes, clip.autoAnimate);
    if (isTextClip(clip)) {
        const TextClipStyle style
            = LayerKeyframeSampler::textStyle(0, clip.textStyle, clip.keyframes, clip.autoAnimate)
                  .value_or(clip.textStyle.value_or(TextClipStyle::titleDefault(QStringLiteral("Title"))));
        if (style.boxSizing != TextClipStyle::BoxSizing::fixed && !style.pathClipID)
            plan.base = TextBoxFitting::fittedTransform(
                style, plan.base, scene.canvasW, scene.canvasH, clip.kind != ClipKind::title);
    }
    plan.box = LayerMotion::box(plan.base, QSizeF(scene.canvasW, scene.canvasH));
    plan.id = elementID(clip.id);
    plan.samples = ExportMotionSampling::samples(clip, scene.duration, scene.start, 30);
    plan.needs3D = turnedIn3D(plan.base)
        || std::any_of(clip.keyframes.begin(), clip.keyframes.end(),
            [](const LayerKeyframe& key) { return turnedIn3D(key.transform); })
        || std::any_of(plan.samples.begin(), plan.samples.end(),
            [](const PoseSample& sample) { return turnedIn3D(sample.transform); });
    if (clip.kind == ClipKind::shape || clip.kind == ClipKind::path || clip.shapeStyle) {
        plan.style
            = LayerKeyframeSampler::shapeStyle(0, clip.shapeStyle, clip.keyframes, clip.autoAnimate)
                  .value_or(clip.shapeStyle.value_or(ShapeClipStyle::solid(ShapeClipStyle::Kind::roundedRectangle)));
        plan.morph = ExportMotionSampling::needsShapePathMorph(plan.samples, *plan.style);
    }
    return plan;
}

QString attribute(const char* name, const QString& value)
{
    return u' ' + QLatin1String(name) + QStringLiteral("=\"") + value + u'"';
}

QString opacityText(const LayerTransform& base) { return shortest(std::clamp(base.opacity, 0.0, 1.0)); }

QString layerGroup(LayerGroupForm form, const ClipPlan& plan, const QString& element, const VectorExportScene& scene)
{
    QString start = QStringLiteral("  <g class=\"layer ") + plan.id + u'"';
    QString animations;
    if (form == LayerGroupForm::full) {
        start += attribute(
            "transform", escaped(svgPose(plan.base, plan.base, scene.canvasW, scene.canvasH, plan.needs3D)));
        animations = transformSMIL(
            plan.samples, plan.base, scene.canvasW, scene.canvasH, scene.duration, scene.loop, plan.needs3D);
    }
    if (form != LayerGroupForm::plain) {
        start += attribute("opacity", opacityText(plan.base));
        animations += opacitySMIL(plan.samples, scene.duration, scene.loop);
    }
    return start + u'>' + animations + QStringLiteral("\n    ") + element + QStringLiteral("\n  </g>");
}

QString shapeElement(const ClipPlan& plan, VectorExportScene& scene, SVGDocumentParts& parts)
{
    const ShapeClipStyle& style = *plan.style;
    const QRectF local = localBox(plan.base, scene.canvasW, scene.canvasH);
    const QString morph
        = plan.morph ? localPathMorphAnimation(plan.samples, style, local, scene.duration, scene.loop) : QString();
    const std::optional<QString> rect = plan.morph ? std::nullopt : roundedRectAttributes(style, local);
    const QString d = pathData(style.cgPath(local));
    // A rect of the list, or a path of the outline holding the morph.
    const auto element = [&](const QString& attributes) {
        if (rect)
            return QStringLiteral("<rect ") + attributes + QStringLiteral("/>");
        const QString start = QStringLiteral("<path ") + attributes;
        return morph.isEmpty() ? start + QStringLiteral("/>") : start + u'>' + morph + QStringLiteral("</path>");
    };
    const auto geometry = [&]() { return rect ? *rect : QStringLiteral("d=\"") + d + u'"'; };

    QString text;
    if (style.shouldFill() && !plan.base.invertMask) {
        const QString className = plan.id + QStringLiteral("Fill");
        text += element(QStringLiteral("class=\"") + className + QStringLiteral("\" ") + geometry()
            + attribute("fill", escaped(svgColor(style.fillHex)))
            + attribute("fill-opacity", shortest(style.fillOpacity)));
        if (const auto css = fillKeyframesCSS(className, plan.samples, style, scene.duration, scene.loop))
            parts.styles.append(css->toUtf8());
    }
    if (style.strokeWidth > 0.05 && style.strokeOpacity > 0.005) {
        std::optional<QString> clipID;
        if (style.strokeAlignment == ShapeClipStyle::StrokeAlignment::inside) {
            clipID = plan.id + QStringLiteral("InStroke") + integer(++parts.maskIndex);
            const QString shape = rect ? QStringLiteral("<rect ") + *rect + QStringLiteral(" fill=\"white\"/>")
                                       : QStringLiteral("<path d=\"") + d + QStringLiteral("\" fill=\"white\"/>");
            parts.addDef((QStringLiteral("  <clipPath id=\"") + *clipID + QStringLiteral("\">") + shape
                + QStringLiteral("</clipPath>"))
                             .toUtf8());
        }
        text += element(geometry() + QStringLiteral(" fill=\"none\" ") + strokeSVGAttributes(style, clipID));
    }
    return text;
}

QString groupElement(const TimelineClip& group, const ClipPlan& plan, const QList<TimelineClip>& children,
    VectorExportScene& scene, SVGDocumentParts& parts)
{
    QList<TimelineClip> ordered = children;
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const TimelineClip& a, const TimelineClip& b) { return a.layerIndex < b.layerIndex; });
    QList<QByteArray> outer = std::exchange(parts.body, {});
    for (const TimelineClip& child : ordered)
        appendClip(child, CompoundLayer::children(child.id, scene.kept), scene, parts);
    const QList<QByteArray> own = std::exchange(parts.body, std::move(outer));
    QString element = QString::fromUtf8(own.join('\n'));
    if (group.clipsToBounds) {
        const QString clipID = QStringLiteral("gclip") + integer(++parts.maskIndex);
        parts.addDef((QStringLiteral("  <clipPath id=\"") + clipID + QStringLiteral("\"><rect")
            + attribute("x", twoDecimal(plan.box.left())) + attribute("y", twoDecimal(plan.box.top()))
            + attribute("width", twoDecimal(plan.box.width())) + attribute("height", twoDecimal(plan.box.height()))
            + QStringLiteral("/></clipPath>"))
                         .toUtf8());
        element = QStringLiteral("<g clip-path=\"url(#") + clipID + QStringLiteral(")\">\n    ") + element
            + QStringLiteral("\n  </g>");
    }
    return element;
}

void appendInvertedMask(const ClipPlan& plan, VectorExportScene& scene, SVGDocumentParts& parts)
{
    const QString maskID = QStringLiteral("spot") + integer(++parts.maskIndex);
    QString hole;
    if (!plan.style) {
        hole = QStringLiteral("<rect") + attribute("x", twoDecimal(plan.box.left()))
            + attribute("y", twoDecimal(plan.box.top())) + attribute("width", twoDecimal(plan.box.width()))
            + attribute("height", twoDecimal(plan.box.height()))
            + attribute("rx", twoDecimal(LayerFrameStyle::cornerRadius(plan.base, plan.box.width(), plan.box.height())))
            + QStringLiteral(" fill=\"black\"/>");
    } else {
        const QRectF local = localBox(plan.base, scene.canvasW, scene.canvasH);
        const QString placed = QStringLiteral(" fill=\"black\"")
            + attribute(
                "transform", escaped(svgPose(plan.base, plan.base, scene.canvasW, scene.canvasH, plan.needs3D)));
        if (const std::optional<QString> rect = roundedRectAttributes(*plan.style, local))
            hole = QStringLiteral("<rect ") + *rect + placed + QStringLiteral("/>");
        else
            hole = QStringLiteral("<path d=\"") + pathData(plan.style->cgPath(local)) + u'"' + placed
                + QStringLiteral("/>");
    }
    const QString w = integer(scene.canvasW), h = integer(scene.canvasH);
    parts.addDef((QStringLiteral("  <mask id=\"") + maskID + QStringLiteral("\" maskUnits=\"userSpaceOnUse\">\n    ")
        + QStringLiteral("<rect width=\"") + w + QStringLiteral("\" height=\"") + h
        + QStringLiteral("\" fill=\"white\"/>\n    ") + hole + QStringLiteral("\n  </mask>"))
                     .toUtf8());
    parts.body.append(
        (QStringLiteral("  <rect class=\"layer ") + plan.id + u'"' + attribute("width", w) + attribute("height", h)
            + QStringLiteral(" fill=\"#000\"") + attribute("fill-opacity", shortest(plan.base.invertMaskOpacity))
            + QStringLiteral(" mask=\"url(#") + maskID + QStringLiteral(")\"/>"))
            .toUtf8());
}

} // namespace

void appendClip(
    const TimelineClip& clip, const QList<TimelineClip>& children, VectorExportScene& scene, SVGDocumentParts& parts)
{
    scene.throwIfStopped();
    const ClipPlan plan = planOf(clip, scene);
    MediaElement drawing;
    if (clip.kind == ClipKind::group) {
        drawing = { groupElement(clip, plan, children, scene, parts), LayerGroupForm::opacity };
    } else if (plan.style && plan.needs3D) {
        drawing = { animatedShapeSVG(
                        *plan.style, plan.base, plan.samples, scene.canvasW, scene.canvasH, scene.duration, scene.loop),
            LayerGroupForm::opacity };
    } else if (plan.style) {
        drawing = { shapeElement(plan, scene, parts), LayerGroupForm::full };
    } else if (isTextClip(clip)) {
        drawing = { textFramesElement(clip, plan.id, scene, parts), LayerGroupForm::plain };
    } else {
        drawing = mediaElement(
            clip, plan.id, plan.box.width(), plan.box.height(), plan.samples, plan.needs3D, scene, parts);
    }
    if (plan.base.invertMask)
        appendInvertedMask(plan, scene, parts);
    parts.body.append(layerGroup(drawing.form, plan, drawing.element, scene).toUtf8());
}

} // namespace velotrine::SVGExportService
