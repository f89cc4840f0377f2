#include "Features/Export/Vector/SVGExportService.h"

#include "Core/Models/CompoundLayer.h"
#include "Core/Models/MediaReference.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/AtomicFileWrite.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Export/Vector/SVGAttributes.h"
#include "Features/Export/Vector/SVGClipElements.h"
#include "Features/Export/Vector/SVGDocumentParts.h"
#include "Features/Export/Vector/VectorExportRange.h"

#include <QFileInfo>
#include <QIODevice>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace velotrine::SVGExportService {

namespace {

QByteArray backgroundBlock(const CanvasSettings& canvas, SVGDocumentParts& parts)
{
    using Kind = CanvasSettings::BackgroundKind;
    if (canvas.backgroundKind == Kind::transparent)
        return {};
    const CanvasGradientSpec& gradient = canvas.gradientSpec;
    if (canvas.backgroundKind == Kind::gradient && gradient.kind == CanvasGradientSpec::Kind::linear
        && !gradient.stops.isEmpty()) {
        QStringList stops;
        for (const CanvasGradientStop& stop : gradient.sortedStops())
            stops.append(QStringLiteral("    <stop offset=\"") + twoDecimal(std::clamp(stop.location, 0.0, 1.0))
                + QStringLiteral("\" stop-color=\"") + escaped(svgColor(stop.colorHex)) + QStringLiteral("\"/>"));
        // y grows downwards here: the angle turns as the renderer turns it (90 runs bottom to top).
        const double theta = gradient.angle * std::numbers::pi / 180;
        const auto percent = [](double v) { return twoDecimal(v) + u'%'; };
        parts.addDef((QStringLiteral("  <linearGradient id=\"canvasBgGrad\" x1=\"") + percent(50 - 50 * std::cos(theta))
            + QStringLiteral("\" y1=\"") + percent(50 + 50 * std::sin(theta)) + QStringLiteral("\" x2=\"")
            + percent(50 + 50 * std::cos(theta)) + QStringLiteral("\" y2=\"") + percent(50 - 50 * std::sin(theta))
            + QStringLiteral("\">\n") + stops.join(u'\n') + QStringLiteral("\n  </linearGradient>"))
                         .toUtf8());
        return "  <rect width=\"100%\" height=\"100%\" fill=\"url(#canvasBgGrad)\"/>";
    }
    return "  <rect width=\"100%\" height=\"100%\" fill=\"" + escaped(svgColor(canvas.backgroundColorHex)).toUtf8()
        + "\"/>";
}

void clipToCanvas(const CanvasSettings& canvas, int w, int h, SVGDocumentParts& parts)
{
    if (!canvas.clipContent || parts.body.isEmpty())
        return;
    parts.addDef("  <clipPath id=\"canvasClip\"><rect x=\"0\" y=\"0\" width=\"" + QByteArray::number(w) + "\" height=\""
        + QByteArray::number(h) + "\"/></clipPath>");
    QList<QByteArray> former = std::exchange(parts.body, {});
    if (canvas.backgroundKind != CanvasSettings::BackgroundKind::transparent)
        parts.body.append(former.takeFirst());
    parts.body.append("  <g clip-path=\"url(#canvasClip)\">");
    parts.body.append(former.join('\n'));
    parts.body.append("  </g>");
}

using Write = std::function<void(const QByteArray&)>;

void writeJoined(const QList<QByteArray>& blocks, const Write& write)
{
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        if (i > 0)
            write("\n");
        write(blocks[i]);
    }
}

// The document, piece by piece as it is made: the head, then each defs block as a clip makes
// it (its pictures never wait for the rest), then the styles and the body, which stay small.
void writeDocument(const VelotrineProject& project, const QString& packageURL, bool loop,
    const std::optional<MediaRange>& exportRange, const VectorExportControl& control, const Write& write)
{
    if (project.containsVideoMedia())
        throw VelotrineError::exportFailed(QStringLiteral("This timeline has video \u2014 export MP4 instead of SVG."));
    const VectorExportRange range = VectorExportRange::of(project, exportRange);
    VectorExportScene scene { project, packageURL, range.canvasW, range.canvasH, range.start, range.duration, loop,
        keptClips(project, range, isVectorSafe), {}, control, {} };
    scene.snapshot = vectorRenderSnapshot(project, packageURL, range);

    const QByteArray width = QByteArray::number(range.canvasW), height = QByteArray::number(range.canvasH);
    write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
          "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\""
        + width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + ' ' + height + "\" fill=\"none\">\n<defs>\n");
    SVGDocumentParts parts;
    bool firstDef = true;
    parts.defsOut = [&](const QByteArray& block) {
        if (!std::exchange(firstDef, false))
            write("\n");
        write(block);
    };
    if (const QByteArray background = backgroundBlock(project.canvas, parts); !background.isEmpty())
        parts.body.append(background);
    const qsizetype total
        = std::count_if(scene.kept.begin(), scene.kept.end(), [](const TimelineClip& clip) { return !clip.parentID; });
    qsizetype written = 0;
    for (const TimelineClip& clip : scene.kept) {
        if (clip.parentID)
            continue;
        appendClip(clip, CompoundLayer::children(clip.id, scene.kept), scene, parts);
        if (control.progress)
            control.progress(0.95 * double(++written) / double(total));
    }
    scene.throwIfStopped();
    clipToCanvas(project.canvas, range.canvasW, range.canvasH, parts);
    write("\n</defs>\n<style>\n");
    writeJoined(parts.styles, write);
    write("\n</style>\n");
    writeJoined(parts.body, write);
    write("\n</svg>");
}

} // namespace

bool isVectorSafe(const TimelineClip& clip, const VelotrineProject& project)
{
    switch (clip.kind) {
    case ClipKind::caption:
    case ClipKind::title:
    case ClipKind::shape:
    case ClipKind::path:
    case ClipKind::group:
        return true;
    case ClipKind::image:
    case ClipKind::overlay: {
        const MediaReference* media = findMedia(project.media, clip.mediaID);
        if (!media)
            return clip.textStyle || clip.shapeStyle;
        static const QStringList kinds { QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
            QStringLiteral("webp"), QStringLiteral("gif"), QStringLiteral("tif"), QStringLiteral("tiff"),
            QStringLiteral("bmp"), QStringLiteral("heic"), QStringLiteral("svg") };
        return kinds.contains(QFileInfo(media->relativePath).suffix().toLower());
    }
    default:
        return false;
    }
}

QByteArray documentText(const VelotrineProject& project, const QString& packageURL, bool loop,
    const std::optional<MediaRange>& exportRange, const VectorExportControl& control)
{
    QByteArray text;
    writeDocument(project, packageURL, loop, exportRange, control, [&](const QByteArray& piece) { text += piece; });
    return text;
}

void exportSVG(const VelotrineProject& project, const QString& packageURL, const QString& destination, bool loop,
    const std::optional<MediaRange>& exportRange, const VectorExportControl& control)
{
    // Written over the earlier file as it is made: the first write that fails ends the export,
    // and a failure or a stop leaves the earlier file as it was.
    writeFileAtomically(destination, [&](QIODevice& device) {
        writeDocument(project, packageURL, loop, exportRange, control,
            [&](const QByteArray& piece) { writeOrThrow(device, piece); });
        if (control.stop.stop_requested())
            throw VelotrineError::cancelled();
    });
    if (control.progress)
        control.progress(1);
}

} // namespace velotrine::SVGExportService
