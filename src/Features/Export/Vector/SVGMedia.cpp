#include "Features/Export/Vector/SVGMedia.h"

#include "Core/Media/SVGInlineSanitizer.h"
#include "Features/Export/Vector/ExportTextRaster.h"
#include "Features/Export/Vector/SVGAttributes.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace velotrine::SVGExportService {

namespace {

using ExportMotionSampling::PoseSample;

// An imported SVG file larger than this is not nested.
constexpr qint64 kInlineSVGBytes = 64 * 1024 * 1024;

struct RasterFrame {
    double fraction = 0;
    QString defID;
};

QByteArray imageLine(const QString& frameID, int canvasW, int canvasH, const QByteArray& base64)
{
    QByteArray line;
    line.reserve(base64.size() + 128);
    line += "  <image id=\"" + frameID.toUtf8() + "\" width=\"" + QByteArray::number(canvasW) + "\" height=\""
        + QByteArray::number(canvasH) + "\" href=\"data:image/png;base64,";
    line += base64; // base64 holds nothing XML escapes
    line += "\"/>";
    return line;
}

QString seriesElement(const QList<RasterFrame>& frames, const VectorExportScene& scene)
{
    QStringList times, values;
    for (const RasterFrame& frame : frames) {
        times.append(fourDecimal(frame.fraction));
        values.append(u'#' + frame.defID);
    }
    return QStringLiteral("<use href=\"#") + frames.first().defID + QStringLiteral("\" x=\"0\" y=\"0\" width=\"")
        + integer(scene.canvasW) + QStringLiteral("\" height=\"") + integer(scene.canvasH)
        + QStringLiteral("\" preserveAspectRatio=\"none\">\n<animate attributeName=\"href\" dur=\"")
        + twoDecimal(scene.duration) + QStringLiteral("s\" repeatCount=\"")
        + (scene.loop ? QStringLiteral("indefinite") : QStringLiteral("1"))
        + QStringLiteral("\" fill=\"freeze\" calcMode=\"discrete\" keyTimes=\"") + times.join(u';')
        + QStringLiteral("\" values=\"") + values.join(u';') + QStringLiteral("\"/>\n</use>");
}

std::optional<QString> utf8FileText(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || file.size() > kInlineSVGBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString boxAttributes(double w, double h)
{
    return QStringLiteral("x=\"") + twoDecimal(-w / 2) + QStringLiteral("\" y=\"") + twoDecimal(-h / 2)
        + QStringLiteral("\" width=\"") + twoDecimal(w) + QStringLiteral("\" height=\"") + twoDecimal(h) + u'"';
}

ShownSpan shownSpanOf(const TimelineClip& clip)
{
    return { clip.start.seconds, clip.start.seconds + std::max(clip.duration.seconds, 0.001) };
}

} // namespace

QString rasterUseElement(const QString& defID, int canvasW, int canvasH)
{
    return QStringLiteral("<use href=\"#") + defID + QStringLiteral("\" x=\"0\" y=\"0\" width=\"") + integer(canvasW)
        + QStringLiteral("\" height=\"") + integer(canvasH) + QStringLiteral("\" preserveAspectRatio=\"none\"/>");
}

QString canvasRasterSVG(const QString& id, const QList<PoseSample>& samples, const ShownSpan& shown,
    VectorExportScene& scene, SVGDocumentParts& parts,
    const std::function<ExportTextRaster::PictureSeries(const QList<double>& absoluteTimes)>& pictures)
{
    const double s = scene.start;
    const auto isShown = [&](const PoseSample& sample) {
        const double t = s + sample.timelineTime;
        return t >= shown.clipStart - 0.001 && t <= shown.clipEnd + 0.001;
    };
    QList<PoseSample> series = samples;
    const bool animated = samples.size() > 1 && scene.duration > 0.001;
    if (!animated) {
        // One picture, of the first sample or of the range's start.
        series = { samples.isEmpty() ? PoseSample {} : samples.first() };
        if (!isShown(series.first()))
            return {};
    }
    QList<qsizetype> drawn;
    QList<double> drawnTimes;
    for (qsizetype i = 0; i < series.size(); ++i) {
        if (isShown(series[i])) {
            drawn.append(i);
            drawnTimes.append(s + series[i].timelineTime);
        }
    }
    const ExportTextRaster::PictureSeries made = pictures(drawnTimes);

    // One image per distinct look, and per distinct picture: two looks drawn alike (their
    // PNGs the same bytes) share one image. Each goes into the document as soon as it is encoded.
    QList<QString> imageOfPicture(made.pictureCount);
    QHash<QByteArray, QString> embedded;
    int k = 0;
    ExportTextRaster::forEachEncodedRaster(
        made.pictureCount, made.draw, scene.control.stop, [&](qsizetype j, const std::optional<QByteArray>& png) {
            if (!png)
                return;
            const QByteArray digest = QCryptographicHash::hash(*png, QCryptographicHash::Sha1);
            QString& frameID = embedded[digest];
            if (frameID.isEmpty()) {
                frameID = id + u'r' + integer(k++);
                parts.addDef(imageLine(frameID, scene.canvasW, scene.canvasH, *png));
            }
            imageOfPicture[j] = frameID;
        });

    QList<RasterFrame> frames;
    const QString offID = id + QStringLiteral("roff");
    bool offWritten = false;
    bool anyPicture = false;
    const auto show = [&](const PoseSample& sample, const QString& frameID) {
        const double f = std::clamp(sample.fraction, 0.0, 1.0);
        if (!frames.isEmpty() && frames.last().defID == frameID)
            return; // a discrete animation holds it anyway
        if (!frames.isEmpty() && std::abs(frames.last().fraction - f) < 0.0005)
            frames.last() = { f, frameID };
        else
            frames.append({ f, frameID });
    };
    qsizetype next = 0; // the series' next sample to show
    const auto showHidden = [&](qsizetype before) {
        for (; next < before; ++next) {
            if (!offWritten) {
                parts.addDef("  <g id=\"" + offID.toUtf8() + "\"/>");
                offWritten = true;
            }
            show(series[next], offID);
        }
    };
    for (qsizetype j = 0; j < drawn.size(); ++j) {
        showHidden(drawn[j]);
        next = drawn[j] + 1;
        const qsizetype picture = made.pictureOf.value(j, -1);
        if (picture < 0 || imageOfPicture[picture].isEmpty())
            continue;
        anyPicture = true;
        show(series[drawn[j]], imageOfPicture[picture]);
    }
    showHidden(series.size());
    if (!anyPicture || frames.isEmpty())
        return {};
    if (frames.size() == 1)
        return rasterUseElement(frames.first().defID, scene.canvasW, scene.canvasH);
    return seriesElement(frames, scene);
}

QString textFramesElement(
    const TimelineClip& clip, const QString& id, VectorExportScene& scene, SVGDocumentParts& parts)
{
    const QList<PoseSample> samples = ExportMotionSampling::textRasterSamples(clip, scene.duration, scene.start, 30);
    return canvasRasterSVG(id, samples, shownSpanOf(clip), scene, parts, [&](const QList<double>& times) {
        return ExportTextRaster::textPictures(clip.id, scene.snapshot, scene.canvasW, scene.canvasH, times);
    });
}

MediaElement mediaElement(const TimelineClip& clip, const QString& id, double boxW, double boxH,
    const QList<PoseSample>& samples, bool needs3D, VectorExportScene& scene, SVGDocumentParts& parts)
{
    const std::optional<QString> path = scene.mediaPath(clip);
    if (!path)
        return {};
    if (QFileInfo(*path).suffix().toLower() == QLatin1String("svg")) {
        if (const std::optional<QString> text = utf8FileText(*path)) {
            const std::optional<QString> content = SVGInlineSanitizer::sanitizedContent(*text, id + u'_');
            if (!content) {
                scene.warnUndecodable(*path);
                return {};
            }
            return { QStringLiteral("<svg ") + boxAttributes(boxW, boxH) + QStringLiteral(" viewBox=\"0 0 ")
                    + twoDecimal(boxW) + u' ' + twoDecimal(boxH) + QStringLiteral("\">") + *content
                    + QStringLiteral("</svg>"),
                LayerGroupForm::full };
        }
    }
    if (needs3D) {
        if (!scene.readPicture(*path))
            return { QString(), LayerGroupForm::plain };
        return { canvasRasterSVG(id, samples, shownSpanOf(clip), scene, parts,
                     [&](const QList<double>& times) {
                         return ExportTextRaster::overlayPictures(
                             clip.id, scene.snapshot, scene.canvasW, scene.canvasH, times);
                     }),
            LayerGroupForm::plain };
    }
    const std::optional<QImage> picture = scene.readPicture(*path);
    const std::optional<QByteArray> png = picture ? ExportTextRaster::base64Png(*picture) : std::nullopt;
    if (!png)
        return {};
    return { QStringLiteral("<image ") + boxAttributes(boxW, boxH) + QStringLiteral(" href=\"data:image/png;base64,")
            + QString::fromLatin1(*png) + QStringLiteral("\" preserveAspectRatio=\"xMidYMid slice\"/>"),
        LayerGroupForm::full };
}

} // namespace velotrine::SVGExportService
