// The vector writers on a 1920x1080, 10 s project: 20 keyframed shapes, one shape turned in
// 3-D, five karaoke captions of eight words and one PNG picture. Prints, for the SVG export,
// its wall seconds on two threads, the document text without its rasters, the output's bytes
// and the peak memory; for the Lottie export, its wall seconds on two threads, the output's
// bytes, the peak memory and the preview's preparation of the file. Then titles in the subtitle
// style at the default transform on a 1920x1080 canvas, written as SVG and as Lottie: one of
// 100,000 characters for 4 s (target under 5 s), ten such over one another (target under 30 s),
// and three of 300 characters one after another over 15 s; the wall seconds, the output's bytes
// and the peak memory of each (target under 600 MB). Then, as root (a private tmpfs is mounted),
// both exports of the first project onto a disk with 0 KB free over an earlier file: the seconds
// until the failure (target under 5 s), its message, and whether the earlier file was kept.
// Each part runs in a process of its own ("svg", "lottie", "title-svg", "title-lottie",
// "titles-svg", "titles-lottie", "short-titles-svg", "short-titles-lottie" or "full-disk" as the
// argument), so each peak is its own.
#include "BenchOptions.h"
#include "BenchProcess.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Export/Sheet/LottiePreviewFiles.h"
#include "Features/Export/Vector/LottieExportService.h"
#include "Features/Export/Vector/SVGExportService.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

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

void svgHalf(const VelotrineProject& project, const QString& package, const QTemporaryDir& dir)
{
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
}

void lottieHalf(const VelotrineProject& project, const QString& package, const QTemporaryDir& dir)
{
    const double before = peakMegabytes();
    const QString destination = dir.filePath(QStringLiteral("bench.json"));
    QElapsedTimer whole;
    whole.start();
    LottieExportService::exportLottie(project, package, destination, 30, true, std::nullopt);
    const double wholeSeconds = whole.nsecsElapsed() / 1e9;
    const double peak = peakMegabytes();
    const double outputMegabytes = QFile(destination).size() / (1024.0 * 1024.0);
    // The preview runs in the application, with the whole thread pool.
    QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
    QElapsedTimer preview;
    preview.start();
    LottiePreviewFiles::prepareLottiePreview(destination);
    const double previewSeconds = preview.nsecsElapsed() / 1e9;
    if (const QByteArray keep = qgetenv("VELOTRINE_BENCH_KEEP"); !keep.isEmpty())
        QFile::copy(destination, QString::fromLocal8Bit(keep));

    std::printf("lottie export (2 threads): %.3f s (target under 8 s)\n", wholeSeconds);
    std::printf("lottie output: %lld bytes\n", static_cast<long long>(QFile(destination).size()));
    std::printf("lottie peak memory: %.1f MB (before the export %.1f MB; bound 2 x output + 100 = %.1f MB)\n", peak,
        before, 2 * outputMegabytes + 100);
    std::printf("lottie preview preparation: %.1f ms (target under 1000 ms)\n", previewSeconds * 1000);
}

// A case of titles: `count` of them, each `characters` long (text of its own), in the subtitle
// style at the default transform (a box of the whole canvas, fitted to two lines), each
// `seconds` long, one after another or, `stacked`, all over one another from 0.
struct TitlesCase {
    const char* part;
    const char* label;
    int count;
    qsizetype characters;
    double seconds;
    bool stacked;
    const char* target;
};

const TitlesCase kTitlesCases[] = {
    { "title", "one 100,000-character title over 4 s", 1, 100000, 4, true, "under 5 s" },
    { "titles", "ten 100,000-character titles over 4 s", 10, 100000, 4, true, "under 30 s" },
    { "short-titles", "three 300-character titles over 15 s", 3, 300, 5, false, "" },
};

VelotrineProject titlesProject(const TitlesCase& titles)
{
    VelotrineProject project = VelotrineProject::newUntitled(1920, 1080);
    project.canvas.width = 1920;
    project.canvas.height = 1080;
    project.canvas.backgroundKind = CanvasSettings::BackgroundKind::solid;
    project.timeline.clips.clear();
    const QString sentence
        = QStringLiteral("The quick brown fox jumps over the lazy dog; pack my box with five dozen jugs. ");
    for (int i = 0; i < titles.count; ++i) {
        QString text = QString::number(i) + u' ';
        while (text.size() < titles.characters)
            text += sentence;
        text.truncate(titles.characters);
        TimelineClip title = clipOf(i, ClipKind::title, titles.stacked ? 0 : i * titles.seconds, titles.seconds);
        title.textStyle = TextClipStyle::subtitleDefault(text);
        project.timeline.clips.append(title);
    }
    return project;
}

void titlesPart(const TitlesCase& titles, const QString& format, const QString& package, const QTemporaryDir& dir)
{
    const VelotrineProject project = titlesProject(titles);
    const QString destination = dir.filePath(QStringLiteral("titles.") + format);
    QElapsedTimer whole;
    whole.start();
    if (format == QLatin1String("svg"))
        SVGExportService::exportSVG(project, package, destination, true, std::nullopt);
    else
        LottieExportService::exportLottie(project, package, destination, 30, true, std::nullopt);
    const QString target
        = *titles.target ? QStringLiteral(" (target %1)").arg(QLatin1String(titles.target)) : QString();
    std::printf("%s of %s (2 threads): %.3f s%s, %lld bytes, peak memory %.1f MB (target under 600 MB)\n",
        qPrintable(format), titles.label, whole.nsecsElapsed() / 1e9, qPrintable(target),
        static_cast<long long>(QFile(destination).size()), peakMegabytes());
}

// Both writers onto a private tmpfs with no room left, over an earlier file.
void fullDiskPart(const VelotrineProject& project, const QString& package)
{
    QTemporaryDir mountPoint;
    const QByteArray where = QFile::encodeName(mountPoint.path());
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0
        || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount("tmpfs", where.constData(), "tmpfs", 0, "size=8m") != 0) {
        std::printf("full disk: skipped (a private tmpfs needs root)\n");
        return;
    }
    const QByteArray earlier = "the earlier export";
    const QString svg = mountPoint.filePath(QStringLiteral("earlier.svg"));
    const QString lottie = mountPoint.filePath(QStringLiteral("earlier.json"));
    for (const QString& path : { svg, lottie }) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(earlier);
    }
    {
        QFile filler(mountPoint.filePath(QStringLiteral(".filler")));
        filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) { }
    }
    for (const QString& destination : { svg, lottie }) {
        const bool isSvg = destination == svg;
        QElapsedTimer timer;
        timer.start();
        QString outcome = QStringLiteral("no failure");
        try {
            if (isSvg)
                SVGExportService::exportSVG(project, package, destination, true, std::nullopt);
            else
                LottieExportService::exportLottie(project, package, destination, 30, true, std::nullopt);
        } catch (const VelotrineError& error) {
            outcome = error.errorDescription();
        }
        QFile file(destination);
        const bool kept = file.open(QIODevice::ReadOnly) && file.readAll() == earlier;
        std::printf("%s onto a disk with 0 KB free: failed after %.3f s (target under 5 s): %s; the earlier file %s\n",
            isSvg ? "svg" : "lottie", timer.nsecsElapsed() / 1e9, qPrintable(outcome), kept ? "kept" : "NOT kept");
    }
    ::umount2(where.constData(), MNT_DETACH);
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    const QByteArray half = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    QList<QByteArray> parts { "svg", "lottie" };
    for (const TitlesCase& titles : kTitlesCases)
        parts << QByteArray(titles.part) + "-svg" << QByteArray(titles.part) + "-lottie";
    parts << "full-disk";
    if (!parts.contains(half)) {
        // Each part in a process of its own.
        QCoreApplication app(argc, argv);
        // A smoke run leaves out the long titles.
        const QList<QByteArray> run = bench::smokeRun() ? QList<QByteArray> { "svg", "lottie", "full-disk" } : parts;
        for (const QByteArray& name : run) {
            QProcess part;
            part.setProcessChannelMode(QProcess::ForwardedChannels);
            bench::startThisBenchmark(part, { QString::fromLatin1(name) });
            if (!bench::finishedWell(part))
                return 1;
        }
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QThreadPool::globalInstance()->setMaxThreadCount(2);
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Bench.zephyrcut"));
    VelotrineProject project = benchProject(package);
    if (bench::smokeRun()) { // its first second alone
        project.timeline.clips.removeIf([](const TimelineClip& clip) { return clip.start.seconds >= 1; });
        for (TimelineClip& clip : project.timeline.clips)
            clip.duration = MediaTime(std::min(clip.duration.seconds, 1.0));
    }
    const auto titles = std::find_if(std::begin(kTitlesCases), std::end(kTitlesCases),
        [&](const TitlesCase& c) { return half.startsWith(QByteArray(c.part) + '-'); });
    if (half == "svg")
        svgHalf(project, package, dir);
    else if (half == "lottie")
        lottieHalf(project, package, dir);
    else if (titles != std::end(kTitlesCases))
        titlesPart(*titles, QString::fromLatin1(half.mid(qsizetype(std::strlen(titles->part)) + 1)), package, dir);
    else
        fullDiskPart(project, package);
    return 0;
}
