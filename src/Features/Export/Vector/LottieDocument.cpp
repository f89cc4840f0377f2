#include "Features/Export/Vector/LottieDocument.h"

#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Export/Vector/ExportTextRaster.h"
#include "Render/Layers/LayerMotion.h"

#include <algorithm>
#include <cmath>

namespace velotrine::LottieExportService {

namespace {

void linearHandles(JsonTextWriter& w)
{
    for (const auto& [key, value] : { std::pair { "i", std::int64_t(1) }, std::pair { "o", std::int64_t(0) } }) {
        w.key(key);
        w.beginObject();
        w.key("x");
        w.value(value);
        w.key("y");
        w.value(value);
        w.endObject();
    }
}

struct PoseValues {
    double opacity = 0;
    double rotation = 0;
    QPointF position;
    QPointF scale;
};

PoseValues valuesOf(const LayerTransform& pose, const LayerTransform& base, const LottieDocument& doc,
    const std::optional<QSizeF>& picture)
{
    const QRectF box = LayerMotion::box(pose, QSizeF(doc.W(), doc.H()));
    PoseValues values;
    values.opacity = geometry(finiteOr0(pose.opacity * 100));
    values.rotation = geometry(finiteOr0(pose.rotation));
    values.position
        = { geometry(finiteOr0(box.center().x() - doc.originX)), geometry(finiteOr0(box.center().y() - doc.originY)) };
    double x = 0, y = 0;
    if (!picture) {
        x = pose.width / std::max(base.width, 0.0001) * 100;
        y = pose.height / std::max(base.height, 0.0001) * 100;
    } else {
        x = picture->width() < 1 ? box.width() * 100 : box.width() / picture->width() * 100;
        y = picture->height() < 1 ? box.height() * 100 : box.height() / picture->height() * 100;
    }
    values.scale
        = { geometry(finiteOr0(pose.flipHorizontal ? -x : x)), geometry(finiteOr0(pose.flipVertical ? -y : y)) };
    return values;
}

} // namespace

QString LottieDocument::addAsset(const QByteArray& base64Png, QSize pixelSize)
{
    const QString id = QStringLiteral("image_") + QString::number(++assetCounter);
    JsonTextWriter asset(base64Png.size() + 128, {}, JsonTextWriter::Form::compact);
    asset.beginObject();
    asset.key("e");
    asset.value(std::int64_t(1));
    asset.key("h");
    asset.value(std::int64_t(pixelSize.height()));
    asset.key("id");
    asset.value(QStringView(id));
    asset.key("p");
    QByteArray url;
    url.reserve(base64Png.size() + 22);
    url += "data:image/png;base64,";
    url += base64Png;
    asset.utf8Value(std::string_view(url.constData(), std::size_t(url.size())));
    asset.key("u");
    asset.utf8Value("");
    asset.key("w");
    asset.value(std::int64_t(pixelSize.width()));
    asset.endObject();
    writeAsset(asset.takeDocument());
    return id;
}

QByteArray LottieDocument::encodedPicture(const QImage& picture)
{
    const std::optional<QByteArray> png = ExportTextRaster::base64Png(picture);
    if (!png || png->size() <= 44) // 32 bytes of PNG
        throw VelotrineError::exportFailed(QStringLiteral("Could not encode Lottie image asset."));
    return *png;
}

double LottieDocument::frame(double seconds) const { return std::round(seconds * fr); }

double LottieDocument::inFrame(const TimelineClip& clip) const
{
    return frame(std::max(0.0, std::max(clip.start.seconds, scene.start) - scene.start));
}

double LottieDocument::outFrame(const TimelineClip& clip) const
{
    const double end = std::min(scene.start + scene.duration, clip.start.seconds + clip.duration.seconds);
    return std::round(std::max(inFrame(clip) + 1, (end - scene.start) * fr));
}

double LottieDocument::compositionFrames() const { return frame(scene.duration); }

QString labelOr(const TimelineClip& clip, const QString& fallback)
{
    return clip.label && !clip.label->isEmpty() ? *clip.label : fallback;
}

void numberArray(JsonTextWriter& w, std::initializer_list<double> values)
{
    w.beginArray();
    for (double value : values)
        w.value(value);
    w.endArray();
}

void fixedProperty(JsonTextWriter& w, const char* key, const std::function<void()>& value)
{
    w.key(key);
    w.beginObject();
    w.key("a");
    w.value(std::int64_t(0));
    w.key("k");
    value();
    w.endObject();
}

void fixedNumber(JsonTextWriter& w, const char* key, double value)
{
    fixedProperty(w, key, [&] { w.value(value); });
}

void fixedArray(JsonTextWriter& w, const char* key, std::initializer_list<double> values)
{
    fixedProperty(w, key, [&] { numberArray(w, values); });
}

void keyframedProperty(JsonTextWriter& w, const char* key, const QList<PoseSample>& samples, double fr,
    const std::function<void(qsizetype sample)>& value)
{
    w.key(key);
    w.beginObject();
    w.key("a");
    w.value(std::int64_t(1));
    w.key("k");
    w.beginArray();
    for (qsizetype i = 0; i < samples.size(); ++i) {
        w.beginObject();
        const bool last = i + 1 == samples.size();
        if (!last) {
            w.key("e");
            value(i + 1);
            linearHandles(w);
        }
        w.key("s");
        value(i);
        w.key("t");
        w.value(std::round(samples[i].timelineTime * fr));
        w.endObject();
    }
    w.endArray();
    w.endObject();
}

LayerTransform basePose(const TimelineClip& clip)
{
    return LayerKeyframeSampler::transform(0, clip.transform, clip.keyframes, clip.autoAnimate);
}

void transformKS(JsonTextWriter& w, const LottieDocument& doc, const LayerTransform& base,
    const QList<PoseSample>& samples, std::optional<QSizeF> pictureSize)
{
    const QPointF anchor = pictureSize ? QPointF(pictureSize->width() * 0.5, pictureSize->height() * 0.5) : QPointF();
    w.key("ks");
    w.beginObject();
    fixedArray(w, "a", { anchor.x(), anchor.y() });
    if (samples.size() > 1) {
        QList<PoseValues> values;
        values.reserve(samples.size());
        for (const PoseSample& sample : samples)
            values.append(valuesOf(sample.transform, base, doc, pictureSize));
        keyframedProperty(w, "o", samples, doc.fr, [&](qsizetype i) { numberArray(w, { values[i].opacity }); });
        keyframedProperty(w, "p", samples, doc.fr, [&](qsizetype i) {
            numberArray(w, { values[i].position.x(), values[i].position.y() });
        });
        keyframedProperty(w, "r", samples, doc.fr, [&](qsizetype i) { numberArray(w, { values[i].rotation }); });
        keyframedProperty(w, "s", samples, doc.fr, [&](qsizetype i) {
            numberArray(w, { values[i].scale.x(), values[i].scale.y() });
        });
    } else {
        const PoseValues values = valuesOf(base, base, doc, pictureSize);
        fixedNumber(w, "o", values.opacity);
        fixedArray(w, "p", { values.position.x(), values.position.y() });
        fixedNumber(w, "r", values.rotation);
        fixedArray(w, "s", { values.scale.x(), values.scale.y() });
    }
    w.endObject();
}

void canvasSpaceKS(JsonTextWriter& w, const LayerTransform& base, const QList<PoseSample>& samples, double fr)
{
    w.key("ks");
    w.beginObject();
    fixedArray(w, "a", { 0, 0 });
    if (samples.size() > 1)
        keyframedProperty(w, "o", samples, fr,
            [&](qsizetype i) { numberArray(w, { finiteOr0(samples[i].transform.opacity * 100) }); });
    else
        fixedNumber(w, "o", finiteOr0(base.opacity * 100));
    fixedArray(w, "p", { 0, 0 });
    fixedNumber(w, "r", 0);
    fixedArray(w, "s", { 100, 100 });
    w.endObject();
}

void fixedKS(JsonTextWriter& w, double opacity, double rotation, QPointF position, QPointF anchor, QPointF scale)
{
    w.key("ks");
    w.beginObject();
    fixedArray(w, "a", { anchor.x(), anchor.y() });
    fixedNumber(w, "o", opacity);
    fixedArray(w, "p", { position.x(), position.y() });
    fixedNumber(w, "r", rotation);
    fixedArray(w, "s", { scale.x(), scale.y() });
    w.endObject();
}

void writeLayer(JsonTextWriter& w, int index, int type, const QString& name, double in, double out,
    const std::function<void()>& ks, const std::function<void()>& content)
{
    w.beginObject();
    w.key("ao");
    w.value(std::int64_t(0));
    w.key("bm");
    w.value(std::int64_t(0));
    w.key("ddd");
    w.value(std::int64_t(0));
    w.key("ind");
    w.value(std::int64_t(index + 1));
    w.key("ip");
    w.value(in);
    ks();
    w.key("nm");
    w.value(QStringView(name));
    w.key("op");
    w.value(out);
    content();
    w.key("sr");
    w.value(std::int64_t(1));
    w.key("st");
    w.value(in);
    w.key("ty");
    w.value(std::int64_t(type));
    w.endObject();
}

} // namespace velotrine::LottieExportService
