#include "Features/Export/Vector/LottieExportService.h"

#include "Core/Models/CompoundLayer.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/AtomicFileWrite.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Export/Vector/LottieDocument.h"
#include "Features/Export/Vector/LottieShapes.h"
#include "Features/Export/Vector/LottieTextAndBackground.h"
#include "Features/Export/Vector/SVGExportService.h"
#include "Features/Export/Vector/VectorExportRange.h"

#include <QSizeF>

#include <algorithm>

namespace velotrine::LottieExportService {

namespace {

// Highest layerIndex first; equal ones keep their order.
QList<TimelineClip> topmostFirst(QList<TimelineClip> clips)
{
    std::stable_sort(clips.begin(), clips.end(),
        [](const TimelineClip& a, const TimelineClip& b) { return a.layerIndex > b.layerIndex; });
    return clips;
}

// A group stands for its kept children, recursively; it writes no layer of its own.
QList<TimelineClip> flattenLottieClips(const QList<TimelineClip>& clips, const QList<TimelineClip>& kept)
{
    QList<TimelineClip> leaves;
    for (const TimelineClip& clip : clips) {
        if (clip.kind == ClipKind::group)
            leaves.append(flattenLottieClips(topmostFirst(CompoundLayer::children(clip.id, kept)), kept));
        else
            leaves.append(clip);
    }
    return leaves;
}

void writeImageLayer(const TimelineClip& clip, LottieDocument& doc)
{
    const std::optional<QString> path = doc.scene.mediaPath(clip);
    if (!path)
        return;
    const std::optional<QImage> picture = doc.scene.readPicture(*path);
    if (!picture)
        return;
    const QString id = doc.addAsset(LottieDocument::encodedPicture(*picture), picture->size());
    JsonTextWriter& w = doc.layers;
    w.beginObject();
    layerFrame(w, doc.layerIndex, 2, labelOr(clip, QStringLiteral("Image")), doc.inFrame(clip), doc.outFrame(clip));
    transformKS(w, doc, basePose(clip),
        ExportMotionSampling::samples(clip, doc.scene.duration, doc.scene.start, doc.fr), QSizeF(picture->size()));
    w.key("refId");
    w.value(QStringView(id));
    w.endObject();
    ++doc.layerIndex;
}

void writeClipLayers(const TimelineClip& clip, LottieDocument& doc)
{
    if (clip.kind == ClipKind::shape || clip.kind == ClipKind::path || clip.shapeStyle)
        writeShapeLayer(clip, doc);
    else if (clip.kind == ClipKind::caption || clip.kind == ClipKind::title || clip.textStyle)
        writeTextLayers(clip, doc);
    else
        writeImageLayer(clip, doc);
}

} // namespace

QByteArray documentText(const VelotrineProject& project, const QString& packagePath, double frameRate, bool loop,
    const std::optional<MediaRange>& exportRange, const VectorExportControl& control)
{
    if (project.containsVideoMedia())
        throw VelotrineError::exportFailed(
            QStringLiteral("This timeline has video \u2014 export MP4 instead of Lottie."));
    const VectorExportRange range = VectorExportRange::of(project, exportRange);
    VectorExportScene scene { project, packagePath, range.canvasW, range.canvasH, range.start, range.duration, loop,
        keptClips(project, range, SVGExportService::isVectorSafe), {}, control, {} };
    scene.snapshot = vectorRenderSnapshot(project, packagePath, range);

    JsonTextWriter document(JsonTextWriter::Form::compact);
    JsonTextWriter layers(JsonTextWriter::Form::compact);
    LottieDocument doc { scene, ExportMotionSampling::samplingRate(frameRate), 0, 0, document, layers };

    // The keys in sorted order, so no object of the document is copied to sort it.
    document.beginObject();
    document.key("assets");
    document.beginArray();
    layers.beginArray();
    QList<TimelineClip> topLevel;
    for (const TimelineClip& clip : scene.kept)
        if (!clip.parentID)
            topLevel.append(clip);
    const QList<TimelineClip> clips = flattenLottieClips(topmostFirst(topLevel), scene.kept);
    for (qsizetype i = 0; i < clips.size(); ++i) {
        scene.throwIfStopped();
        writeClipLayers(clips[i], doc);
        if (control.progress)
            control.progress(0.95 * double(i + 1) / double(clips.size()));
    }
    scene.throwIfStopped();
    writeBackgroundLayers(doc);
    layers.endArray();
    document.endArray();

    const double op = doc.compositionFrames();
    document.key("ddd");
    document.value(std::int64_t(0));
    document.key("fr");
    document.value(doc.fr);
    document.key("h");
    document.value(std::int64_t(range.canvasH));
    document.key("ip");
    document.value(std::int64_t(0));
    document.key("layers");
    {
        const QByteArray text = layers.takeDocument();
        document.rawValue(std::string_view(text.constData(), std::size_t(text.size())));
    }
    if (loop) {
        document.key("markers");
        document.beginArray();
        document.beginObject();
        document.key("cm");
        document.utf8Value("loop");
        document.key("dr");
        document.value(op);
        document.key("tm");
        document.value(std::int64_t(0));
        document.endObject();
        document.endArray();
    }
    document.key("meta");
    document.beginObject();
    document.key("g");
    document.utf8Value("Zephyrcut");
    document.key("loop");
    document.value(loop);
    document.endObject();
    document.key("nm");
    document.value(QStringView(project.metadata.title));
    document.key("op");
    document.value(op);
    document.key("v");
    document.utf8Value("5.7.4");
    document.key("w");
    document.value(std::int64_t(range.canvasW));
    document.endObject();
    if (document.hadNonFiniteNumber() || layers.hadNonFiniteNumber())
        throw VelotrineError::exportFailed(QStringLiteral("Lottie JSON contained invalid values."));
    return document.takeDocument();
}

void exportLottie(const VelotrineProject& project, const QString& packagePath, const QString& destination,
    double frameRate, bool loop, const std::optional<MediaRange>& exportRange, const VectorExportControl& control)
{
    const QByteArray text = documentText(project, packagePath, frameRate, loop, exportRange, control);
    if (control.stop.stop_requested())
        throw VelotrineError::cancelled();
    // Written over the earlier file, never after removing it: a failed write keeps it.
    writeFileAtomically(destination, text.constData(), text.size());
    if (control.progress)
        control.progress(1);
}

} // namespace velotrine::LottieExportService
