#include "Features/Export/Vector/LottieTextAndBackground.h"

#include "Core/Models/MediaReference.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/CanvasPresentationLayout.h"
#include "Core/Utilities/PackagePath.h"
#include "Features/Export/Vector/ExportTextRaster.h"
#include "Features/Export/Vector/LottieShapes.h"
#include "Render/Backgrounds/CanvasGradientPainter.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <QPainter>

#include <algorithm>

namespace velotrine::LottieExportService {

namespace {

struct TimedRaster {
    double startTime = 0; // seconds from S
    double endTime = 0;
    QString assetID;
};

void imageLayer(LottieDocument& doc, const QString& name, const QString& assetID, double in, double out,
    const std::function<void(JsonTextWriter&)>& ks)
{
    JsonTextWriter& w = doc.layers;
    writeLayer(
        w, doc.layerIndex, 2, name, in, out, [&] { ks(w); },
        [&] {
            w.key("refId");
            w.value(QStringView(assetID));
        });
    ++doc.layerIndex;
}

void solidBackgroundLayer(LottieDocument& doc, const QString& hex, double op)
{
    JsonTextWriter& w = doc.layers;
    writeLayer(
        w, doc.layerIndex, 4, QStringLiteral("Canvas background"), 0, op,
        [&] { fixedKS(w, 100, 0, QPointF(doc.W() * 0.5, doc.H() * 0.5), QPointF(), QPointF(100, 100)); },
        [&] {
            w.key("shapes");
            w.beginArray();
            beginShapeItem(w, "gr");
            w.key("it");
            w.beginArray();
            beginShapeItem(w, "rc");
            w.key("nm");
            w.utf8Value("Rect");
            fixedArray(w, "p", { 0, 0 });
            fixedNumber(w, "r", 0);
            fixedArray(w, "s", { doc.W(), doc.H() });
            w.endObject();
            solidFillItem(w, hex, 100);
            groupTransformItem(w);
            w.endArray();
            w.key("nm");
            w.utf8Value("Background");
            w.endObject();
            w.endArray();
        });
    ++doc.layerIndex;
}

// A picture scaled from its pixels onto `target`, about its centre.
void pictureLayer(LottieDocument& doc, const QImage& picture, const QRectF& target, const QString& name, double op)
{
    const QString id = doc.addAsset(LottieDocument::encodedPicture(picture), picture.size());
    const double pw = picture.width(), ph = picture.height();
    imageLayer(doc, name, id, 0, op, [&](JsonTextWriter& w) {
        fixedKS(w, 100, 0, target.center(), QPointF(pw * 0.5, ph * 0.5),
            QPointF(target.width() / std::max(pw, 1.0) * 100, target.height() / std::max(ph, 1.0) * 100));
    });
}

std::optional<QImage> gradientPicture(const CanvasSettings& canvas, int w, int h)
{
    QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return std::nullopt;
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    CanvasGradientPainter::draw(painter, canvas.gradientSpec, QSizeF(w, h), GradientLook::exported);
    painter.end();
    return picture;
}

std::optional<QImage> backgroundPicture(LottieDocument& doc)
{
    const VelotrineProject& project = doc.scene.project;
    if (!project.canvas.backgroundMediaID)
        return std::nullopt;
    const MediaReference* media = findMedia(project.media, *project.canvas.backgroundMediaID);
    if (!media)
        return std::nullopt;
    const std::optional<QString> path = resolvePackagePath(doc.scene.packageURL, media->relativePath);
    if (!path || !QFileInfo(*path).isFile())
        return std::nullopt;
    return doc.scene.readPicture(*path);
}

} // namespace

void writeTextLayers(const TimelineClip& clip, LottieDocument& doc)
{
    VectorExportScene& scene = doc.scene;
    const QString name = clip.textStyle ? clip.textStyle->text : labelOr(clip, QStringLiteral("Text"));
    const QList<PoseSample> samples
        = ExportMotionSampling::textRasterSamples(clip, scene.duration, scene.start, doc.fr);
    const double L = scene.duration;
    // The times drawn and the span each picture covers, seconds from S.
    QList<double> times, ends;
    if (samples.size() < 2) {
        times = { samples.isEmpty() ? 0.0 : samples.first().timelineTime };
        ends = { L };
    } else {
        for (qsizetype i = 0; i < samples.size(); ++i) {
            times.append(samples[i].timelineTime);
            ends.append(i + 1 < samples.size() ? samples[i + 1].timelineTime : L);
        }
    }
    // Each distinct picture becomes an asset as soon as it is encoded, once: two looks drawn
    // alike (their PNGs the same bytes) share it. A time that shows the asset of the one before
    // lengthens that one's span.
    QList<double> absoluteTimes;
    for (double t : times)
        absoluteTimes.append(scene.start + t);
    const ExportTextRaster::PictureSeries pictures
        = ExportTextRaster::textPictures(clip.id, scene.snapshot, scene.canvasW, scene.canvasH, absoluteTimes);
    QList<QString> assetOfPicture(pictures.pictureCount);
    QHash<QByteArray, QString> assets;
    ExportTextRaster::forEachEncodedRaster(pictures.pictureCount, pictures.draw, scene.control.stop,
        [&](qsizetype j, const std::optional<QByteArray>& picture) {
            if (!picture)
                return;
            QString& assetID = assets[QCryptographicHash::hash(*picture, QCryptographicHash::Sha1)];
            if (assetID.isEmpty())
                assetID = doc.addAsset(*picture, QSize(scene.canvasW, scene.canvasH));
            assetOfPicture[j] = assetID;
        });
    QList<TimedRaster> rasters;
    for (qsizetype i = 0; i < times.size(); ++i) {
        const qsizetype picture = pictures.pictureOf.value(i, -1);
        if (picture < 0 || assetOfPicture[picture].isEmpty())
            continue;
        if (!rasters.isEmpty() && rasters.last().assetID == assetOfPicture[picture])
            rasters.last().endTime = ends[i];
        else
            rasters.append({ times[i], ends[i], assetOfPicture[picture] });
    }

    const double in = doc.inFrame(clip), out = doc.outFrame(clip);
    const auto ks = [&](JsonTextWriter& w) {
        fixedKS(w, 100, 0, QPointF(finiteOr0(doc.W() * 0.5 - doc.originX), finiteOr0(doc.H() * 0.5 - doc.originY)),
            QPointF(doc.W() * 0.5, doc.H() * 0.5), QPointF(100, 100));
    };
    if (rasters.size() == 1) {
        // The picture holds the clip's opacity already.
        imageLayer(doc, name, rasters.first().assetID, in, out, ks);
        return;
    }
    for (const TimedRaster& raster : rasters) {
        const double rasterIn = std::max(in, doc.frame(raster.startTime));
        const double rasterOut = std::min(std::max(rasterIn + 1, doc.frame(raster.endTime)), out);
        imageLayer(doc, name, raster.assetID, rasterIn, rasterOut, ks);
    }
}

void writeBackgroundLayers(LottieDocument& doc)
{
    using Kind = CanvasSettings::BackgroundKind;
    const CanvasSettings& canvas = doc.scene.project.canvas;
    const double op = std::max(doc.compositionFrames(), 1.0);
    const QRectF whole(0, 0, doc.W(), doc.H());
    switch (canvas.backgroundKind) {
    case Kind::transparent:
        return;
    case Kind::gradient:
        if (const std::optional<QImage> picture = gradientPicture(canvas, doc.scene.canvasW, doc.scene.canvasH)) {
            pictureLayer(doc, *picture, whole, QStringLiteral("Canvas gradient"), op);
            return;
        }
        break;
    case Kind::image:
    case Kind::video:
    case Kind::wallpaper:
        if (const std::optional<QImage> picture = backgroundPicture(doc))
            pictureLayer(doc, *picture, CanvasPresentationLayout::aspectFill(QSizeF(picture->size()), whole),
                QStringLiteral("Canvas background"), op);
        break;
    case Kind::solid:
    case Kind::blur:
        break;
    }
    solidBackgroundLayer(doc, canvas.backgroundColorHex, op);
}

} // namespace velotrine::LottieExportService
