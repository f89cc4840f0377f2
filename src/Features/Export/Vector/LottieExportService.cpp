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

#include <QIODevice>
#include <QSizeF>

#include <algorithm>
#include <functional>
#include <utility>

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
    const QList<PoseSample> samples = ExportMotionSampling::samples(clip, doc.scene.duration, doc.scene.start, doc.fr);
    writeLayer(
        w, doc.layerIndex, 2, labelOr(clip, QStringLiteral("Image")), doc.inFrame(clip), doc.outFrame(clip),
        [&] { transformKS(w, doc, basePose(clip), samples, QSizeF(picture->size())); },
        [&] {
            w.key("refId");
            w.value(QStringView(id));
        });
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

// Stands in the layers' place until they are put there: a raw control character never
// appears in JSON text outside a string, and never inside one.
constexpr char kAssetsMark = '\x01';
constexpr char kLayersMark = '\x02';

using Write = std::function<void(const QByteArray&)>;

// The top-level object with marks for its two arrays, keys in sorted order.
QByteArray topLevelFrame(const VelotrineProject& project, const LottieDocument& doc, bool loop)
{
    JsonTextWriter top(JsonTextWriter::Form::compact);
    const double op = doc.compositionFrames();
    top.beginObject();
    top.key("assets");
    top.rawValue(std::string_view(&kAssetsMark, 1));
    top.key("ddd");
    top.value(std::int64_t(0));
    top.key("fr");
    top.value(doc.fr);
    top.key("h");
    top.value(std::int64_t(doc.scene.canvasH));
    top.key("ip");
    top.value(std::int64_t(0));
    top.key("layers");
    top.rawValue(std::string_view(&kLayersMark, 1));
    if (loop) {
        top.key("markers");
        top.beginArray();
        top.beginObject();
        top.key("cm");
        top.utf8Value("loop");
        top.key("dr");
        top.value(op);
        top.key("tm");
        top.value(std::int64_t(0));
        top.endObject();
        top.endArray();
    }
    top.key("meta");
    top.beginObject();
    top.key("g");
    top.utf8Value("Zephyrcut");
    top.key("loop");
    top.value(loop);
    top.endObject();
    top.key("nm");
    top.value(QStringView(project.metadata.title));
    top.key("op");
    top.value(op);
    top.key("v");
    top.utf8Value("5.7.4");
    top.key("w");
    top.value(std::int64_t(doc.scene.canvasW));
    top.endObject();
    if (top.hadNonFiniteNumber())
        throw VelotrineError::exportFailed(QStringLiteral("Lottie JSON contained invalid values."));
    return top.takeDocument();
}

// The document, piece by piece as it is made: the top level up to its assets ("assets" sorts
// first), each picture's asset as a layer makes it, then the other keys around the layers,
// which hold no picture and are written last. So no picture waits for the rest.
void writeDocument(const VelotrineProject& project, const QString& packageURL, double frameRate, bool loop,
    const std::optional<MediaRange>& exportRange, const VectorExportControl& control, const Write& write)
{
    if (project.containsVideoMedia())
        throw VelotrineError::exportFailed(
            QStringLiteral("This timeline has video \u2014 export MP4 instead of Lottie."));
    const VectorExportRange range = VectorExportRange::of(project, exportRange);
    VectorExportScene scene { project, packageURL, range.canvasW, range.canvasH, range.start, range.duration, loop,
        keptClips(project, range, SVGExportService::isVectorSafe), {}, control, {} };
    scene.snapshot = vectorRenderSnapshot(project, packageURL, range);

    JsonTextWriter layers(JsonTextWriter::Form::compact);
    bool firstAsset = true;
    LottieDocument doc { scene, ExportMotionSampling::samplingRate(frameRate), 0, 0,
        [&](const QByteArray& asset) {
            if (!std::exchange(firstAsset, false))
                write(",");
            write(asset);
        },
        layers };
    const QByteArray frame = topLevelFrame(project, doc, loop);
    const qsizetype assetsAt = frame.indexOf(kAssetsMark), layersAt = frame.indexOf(kLayersMark);
    write(frame.left(assetsAt) + '[');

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
    if (layers.hadNonFiniteNumber())
        throw VelotrineError::exportFailed(QStringLiteral("Lottie JSON contained invalid values."));
    write(']' + frame.mid(assetsAt + 1, layersAt - assetsAt - 1));
    write(layers.takeDocument());
    write(frame.mid(layersAt + 1));
}

} // namespace

QByteArray documentText(const VelotrineProject& project, const QString& packageURL, double frameRate, bool loop,
    const std::optional<MediaRange>& exportRange, const VectorExportControl& control)
{
    QByteArray text;
    writeDocument(
        project, packageURL, frameRate, loop, exportRange, control, [&](const QByteArray& piece) { text += piece; });
    return text;
}

void exportLottie(const VelotrineProject& project, const QString& packageURL, const QString& destination,
    double frameRate, bool loop, const std::optional<MediaRange>& exportRange, const VectorExportControl& control)
{
    // Written over the earlier file as it is made, never after removing it: the first write that
    // fails ends the export, and a failure or a stop keeps the earlier file.
    writeFileAtomically(destination, [&](QIODevice& device) {
        writeDocument(project, packageURL, frameRate, loop, exportRange, control,
            [&](const QByteArray& piece) { writeOrThrow(device, piece); });
        if (control.stop.stop_requested())
            throw VelotrineError::cancelled();
    });
    if (control.progress)
        control.progress(1);
}

} // namespace velotrine::LottieExportService
