// The vector writers on a 1920x1080, 10 s project: 20 keyframed shapes, one shape turned in
// 3-D, five karaoke captions of eight words and one PNG picture. Prints the SVG export's wall
// seconds on two threads, the document text without its rasters, the output's bytes and the
// process's peak memory.
#include "Core/Models/VelotrineProject.h"
#include "Features/Export/Vector/SVGExportService.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>

#include <sys/resource.h>

#include <cstdio>

using namespace velotrine;

namespace {

TimelineClip clipOf(int n, ClipKind kind, double start, double duration)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = kind;
    clip.track = TrackKind::overlays;
    clip.layerIndex = n;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(duration);
    return clip;
}

VelotrineProject benchProject(const QString& package)
{
    VelotrineProject project = VelotrineProject::newUntitled(1920, 1080);
    project.canvas.width = 1920;
    project.canvas.height = 1080;
    project.canvas.backgroundKind = CanvasSettings::BackgroundKind::solid;
    project.timeline.clips.clear();
    for (int i = 0; i < 21; ++i) {
        TimelineClip shape = clipOf(i, ClipKind::shape, 0, 10);
        shape.transform = LayerTransform::identity;
        shape.transform.width = 0.08;
        shape.transform.height = 0.08;
        shape.transform.x = 0.05 + 0.045 * i;
        shape.transform.y = 0.3;
        shape.shapeStyle = ShapeClipStyle::solid(i % 2 ? ShapeClipStyle::Kind::ellipse : ShapeClipStyle::Kind::star);
        shape.shapeStyle->fillHex = QColor::fromHsv(i * 17 % 360, 200, 230).name().toUpper();
        for (int k = 0; k < 4; ++k) {
            LayerKeyframe key;
            key.id = QUuid::createUuid();
            key.time = k * 3.0;
            key.transform = shape.transform;
            key.transform.y = 0.3 + 0.1 * (k % 2);
            key.transform.rotation = 30.0 * k;
            if (i == 20)
                key.transform.rotateY = 20.0 * k;
            key.shapeStyle = shape.shapeStyle;
            key.shapeStyle->fillOpacity = 0.5 + 0.1 * k;
            shape.keyframes.append(key);
        }
        project.timeline.clips.append(shape);
    }
    for (int c = 0; c < 5; ++c) {
        TimelineClip caption = clipOf(30 + c, ClipKind::caption, 2.0 * c, 2);
        caption.transform = LayerTransform::identity;
        caption.transform.y = 0.85;
        caption.transform.width = 0.8;
        caption.transform.height = 0.12;
        caption.textStyle = TextClipStyle::subtitleDefault(QStringLiteral("one two three four five six seven eight"));
        caption.textStyle->wordEmphasis = TextClipStyle::WordEmphasis::karaoke;
        project.timeline.clips.append(caption);
    }
    QImage picture(800, 600, QImage::Format_ARGB32);
    picture.fill(QColor(40, 160, 220));
    QDir(package).mkpath(QStringLiteral("Media"));
    picture.save(package + QStringLiteral("/Media/picture.png"));
    MediaReference media;
    media.id = QUuid::createUuid();
    media.relativePath = QStringLiteral("Media/picture.png");
    project.media = { media };
    TimelineClip image = clipOf(40, ClipKind::image, 0, 10);
    image.track = TrackKind::images;
    image.mediaID = media.id;
    image.transform = LayerTransform::identity;
    image.transform.width = 0.3;
    image.transform.height = 0.3;
    project.timeline.clips.append(image);
    return project;
}

double peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QThreadPool::globalInstance()->setMaxThreadCount(2);
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Bench.zephyrcut"));
    const VelotrineProject project = benchProject(package);

    // The document without its rasters: the same project with its captions and picture taken out.
    VelotrineProject shapesOnly = project;
    shapesOnly.timeline.clips.removeIf([](const TimelineClip& clip) { return clip.kind != ClipKind::shape; });
    QElapsedTimer text;
    text.start();
    const qsizetype shapeBytes = SVGExportService::documentText(shapesOnly, package, true, std::nullopt).size();
    const double textSeconds = text.nsecsElapsed() / 1e9;

    const double before = peakMegabytes();
    const QString destination = dir.filePath(QStringLiteral("bench.svg"));
    QElapsedTimer whole;
    whole.start();
    SVGExportService::exportSVG(project, package, destination, true, std::nullopt);
    const double wholeSeconds = whole.nsecsElapsed() / 1e9;
    const double outputMegabytes = QFile(destination).size() / (1024.0 * 1024.0);

    std::printf("svg export (2 threads): %.3f s\n", wholeSeconds);
    std::printf("svg document text without rasters: %.1f ms (%lld bytes)\n", textSeconds * 1000,
        static_cast<long long>(shapeBytes));
    std::printf("svg output: %lld bytes\n", static_cast<long long>(QFile(destination).size()));
    std::printf("svg peak memory: %.1f MB (before the export %.1f MB; bound 3 x output + 100 = %.1f MB)\n",
        peakMegabytes(), before, 3 * outputMegabytes + 100);
    return 0;
}
