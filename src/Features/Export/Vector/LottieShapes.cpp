#include "Features/Export/Vector/LottieShapes.h"

#include "Core/Models/LayerKeyframeSampler.h"
#include "Render/Layers/LayerMotion.h"

#include <algorithm>
#include <cmath>

namespace velotrine::LottieExportService {

namespace {

// The points of each pose's canvas-space outline.
constexpr int kBakedOutlinePoints = 256;

struct Vertex {
    QPointF point;
    QPointF inn;
    QPointF out;
};

bool sameVertexPoint(const QPointF& a, const QPointF& b)
{
    return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6;
}

void pairs(JsonTextWriter& w, const QList<Vertex>& vertices, QPointF Vertex::*member, QPointF offset)
{
    w.beginArray();
    for (const Vertex& vertex : vertices) {
        const QPointF p = vertex.*member + offset;
        numberArray(w, { geometry(p.x()), geometry(p.y()) });
    }
    w.endArray();
}

const ShapeClipStyle& styleOf(const PoseSample& sample, const ShapeClipStyle& base)
{
    return sample.shapeStyle ? *sample.shapeStyle : base;
}

double percent(double fraction) { return std::clamp(finiteOr0(fraction * 100), 0.0, 100.0); }

void colour(JsonTextWriter& w, const QString& hex)
{
    const std::array<double, 3> c = rgb(hex);
    numberArray(w, { c[0], c[1], c[2], 1 });
}

void nameKey(JsonTextWriter& w, const QString& name)
{
    w.key("nm");
    w.value(QStringView(name));
}

void fillItem(JsonTextWriter& w, const ShapeClipStyle& base, const QList<PoseSample>& samples, double fr)
{
    if (samples.size() < 2) {
        solidFillItem(w, base.fillHex, percent(base.fillOpacity));
        return;
    }
    beginShapeItem(w, "fl");
    keyframedProperty(w, "c", samples, fr, [&](qsizetype i) { colour(w, styleOf(samples[i], base).fillHex); });
    nameKey(w, QStringLiteral("Fill"));
    keyframedProperty(
        w, "o", samples, fr, [&](qsizetype i) { numberArray(w, { percent(styleOf(samples[i], base).fillOpacity) }); });
    w.key("r");
    w.value(std::int64_t(1));
    w.endObject();
}

void strokeItem(JsonTextWriter& w, const ShapeClipStyle& style)
{
    using Alignment = ShapeClipStyle::StrokeAlignment;
    const std::int64_t join = style.strokeJoin == ShapeClipStyle::StrokeJoin::round ? 2 : 1;
    const double width = style.strokeAlignment == Alignment::center ? style.strokeWidth : style.strokeWidth * 2;
    beginShapeItem(w, "st");
    fixedProperty(w, "c", [&] { colour(w, style.strokeHex); });
    w.key("lc");
    w.value(join);
    w.key("lj");
    w.value(join);
    nameKey(w, QStringLiteral("Stroke"));
    fixedNumber(w, "o", percent(style.strokeOpacity));
    fixedNumber(w, "w", std::max(finiteOr0(width), 0.5));
    w.endObject();
}

void fixedPathItem(JsonTextWriter& w, const QPainterPath& path, QPointF offset, const QString& name)
{
    beginShapeItem(w, "sh");
    fixedProperty(w, "ks", [&] { lottiePathValue(w, path, offset.x(), offset.y()); });
    nameKey(w, name);
    w.endObject();
}

// One outline per sample, each keyframe's value a one-element array holding the path.
void keyframedPathItem(JsonTextWriter& w, const QList<QPainterPath>& paths, QPointF offset,
    const QList<PoseSample>& samples, double fr, const QString& name)
{
    beginShapeItem(w, "sh");
    keyframedProperty(w, "ks", samples, fr, [&](qsizetype i) {
        w.beginArray();
        lottiePathValue(w, paths[i], offset.x(), offset.y());
        w.endArray();
    });
    nameKey(w, name);
    w.endObject();
}

struct ShapePlan {
    ShapeClipStyle style;
    LayerTransform base;
    QList<PoseSample> samples;
};

void groupObject(JsonTextWriter& w, const ShapePlan& plan, const LottieDocument& doc, bool baked, bool morph)
{
    const ShapeClipStyle& style = plan.style;
    const QString kindName = ShapeClipStyle::kindDisplayName(style.kind);
    beginShapeItem(w, "gr");
    w.key("it");
    w.beginArray();
    if (baked) {
        const QSizeF canvas(doc.W(), doc.H());
        const QPointF offset(-doc.originX, -doc.originY);
        if (plan.samples.size() < 2) {
            fixedPathItem(w, LayerMotion::tessellatedPosedPath(style, plan.base, canvas, kBakedOutlinePoints), offset,
                QStringLiteral("Path"));
        } else {
            QList<QPainterPath> outlines;
            outlines.reserve(plan.samples.size());
            for (const PoseSample& sample : plan.samples)
                outlines.append(LayerMotion::tessellatedPosedPath(
                    styleOf(sample, style), sample.transform, canvas, kBakedOutlinePoints));
            keyframedPathItem(w, outlines, offset, plan.samples, doc.fr, QStringLiteral("Path"));
        }
    } else {
        const QRectF box = LayerMotion::box(plan.base, QSizeF(doc.W(), doc.H()));
        const QRectF local(-box.width() / 2, -box.height() / 2, box.width(), box.height());
        if (morph && plan.samples.size() > 1) {
            QList<QPainterPath> outlines;
            outlines.reserve(plan.samples.size());
            for (const PoseSample& sample : plan.samples)
                outlines.append(styleOf(sample, style).cgPath(local));
            keyframedPathItem(w, outlines, QPointF(), plan.samples, doc.fr, QStringLiteral("Morph"));
        } else {
            fixedPathItem(w, style.cgPath(local), QPointF(), kindName);
        }
    }
    if (style.shouldFill() && !plan.base.invertMask)
        fillItem(w, style, plan.samples, doc.fr);
    if (style.strokeWidth > 0.05 && style.strokeOpacity > 0.005)
        strokeItem(w, style);
    groupTransformItem(w);
    w.endArray();
    nameKey(w, kindName);
    w.endObject();
}

} // namespace

void beginShapeItem(JsonTextWriter& w, const char* type)
{
    w.beginObject(JsonTextWriter::KeyOrder::asWritten);
    w.key("ty");
    w.utf8Value(type);
}

void solidFillItem(JsonTextWriter& w, const QString& hex, double opacityPercent)
{
    beginShapeItem(w, "fl");
    fixedProperty(w, "c", [&] { colour(w, hex); });
    nameKey(w, QStringLiteral("Fill"));
    fixedNumber(w, "o", opacityPercent);
    w.key("r");
    w.value(std::int64_t(1));
    w.endObject();
}

void groupTransformItem(JsonTextWriter& w)
{
    beginShapeItem(w, "tr");
    fixedArray(w, "a", { 0, 0 });
    nameKey(w, QStringLiteral("Transform"));
    fixedNumber(w, "o", 100);
    fixedArray(w, "p", { 0, 0 });
    fixedNumber(w, "r", 0);
    fixedArray(w, "s", { 100, 100 });
    w.endObject();
}

void lottiePathValue(JsonTextWriter& w, const QPainterPath& path, double offsetX, double offsetY)
{
    QList<Vertex> vertices;
    vertices.reserve(path.elementCount());
    bool closed = false;
    bool started = false;
    qsizetype subpathStart = 0;
    QPointF current;
    const auto endSubpath = [&] {
        if (!started || vertices.size() - subpathStart < 2
            || !sameVertexPoint(vertices.last().point, vertices[subpathStart].point))
            return;
        vertices[subpathStart].inn = vertices.last().inn;
        vertices.removeLast();
        closed = true;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p(e.x, e.y);
        if (e.isMoveTo()) {
            endSubpath();
            started = true;
            subpathStart = vertices.size();
            vertices.append({ p, {}, {} });
            current = p;
        } else if (e.isLineTo()) {
            if (!started)
                continue;
            vertices.append({ p, {}, {} });
            current = p;
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            const QPointF c2(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
            const QPointF end(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
            i += 2;
            if (!started)
                continue;
            if (!vertices.isEmpty())
                vertices.last().out = p - current;
            vertices.append({ end, c2 - end, {} });
            current = end;
        }
    }
    endSubpath();
    if (vertices.isEmpty())
        vertices = { { QPointF(-1, 0), {}, {} }, { QPointF(1, 0), {}, {} } };
    w.beginObject();
    w.key("c");
    w.value(closed);
    w.key("i");
    pairs(w, vertices, &Vertex::inn, QPointF());
    w.key("o");
    pairs(w, vertices, &Vertex::out, QPointF());
    w.key("v");
    pairs(w, vertices, &Vertex::point, QPointF(offsetX, offsetY));
    w.endObject();
}

std::array<double, 3> rgb(const QString& colour)
{
    QStringView text = QStringView(colour).trimmed();
    if (text.startsWith(u'#'))
        text = text.mid(1);
    const bool hexDigits = std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
    });
    if (text.size() != 6 || !hexDigits)
        return { 1, 1, 1 };
    const uint v = text.toString().toUInt(nullptr, 16);
    return { ((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0 };
}

void writeShapeLayer(const TimelineClip& clip, LottieDocument& doc)
{
    ShapePlan plan;
    plan.style = LayerKeyframeSampler::shapeStyle(0, clip.shapeStyle, clip.keyframes, clip.autoAnimate)
                     .value_or(clip.shapeStyle.value_or(ShapeClipStyle::solid(ShapeClipStyle::Kind::roundedRectangle)));
    plan.base = basePose(clip);
    plan.samples = ExportMotionSampling::samples(clip, doc.scene.duration, doc.scene.start, doc.fr);
    const bool baked = LayerMotion::isTilted(plan.base)
        || std::any_of(clip.keyframes.begin(), clip.keyframes.end(),
            [](const LayerKeyframe& key) { return LayerMotion::isTilted(key.transform); })
        || std::any_of(plan.samples.begin(), plan.samples.end(),
            [](const PoseSample& sample) { return LayerMotion::isTilted(sample.transform); });
    const bool morph = ExportMotionSampling::needsShapePathMorph(plan.samples, plan.style);

    JsonTextWriter& w = doc.layers;
    writeLayer(
        w, doc.layerIndex, 4, labelOr(clip, ShapeClipStyle::kindDisplayName(plan.style.kind)), doc.inFrame(clip),
        doc.outFrame(clip),
        [&] {
            if (baked)
                canvasSpaceKS(w, plan.base, plan.samples, doc.fr);
            else
                transformKS(w, doc, plan.base, plan.samples, std::nullopt);
        },
        [&] {
            w.key("shapes");
            w.beginArray();
            groupObject(w, plan, doc, baked, morph);
            w.endArray();
        });
    ++doc.layerIndex;
}

} // namespace velotrine::LottieExportService
