#include "Features/MediaPreviews/ProjectCoverService.h"
#include "Core/Utilities/AtomicFileWrite.h"

#include "Core/Utilities/FileCopy.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/SystemError.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Desktop/DesktopActions.h"
#include "Platform/Imaging/BoundedImageReader.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace velotrine::ProjectCoverService {

namespace {

// A cover is no export: its failure reads as what it is ("No media available for cover").
SystemError coverFailure(const QString& reason)
{
    return SystemError(QString::fromLatin1(SystemError::generalDomain), 0, reason);
}

const QString kCoverPath = QStringLiteral("Thumbnails/cover.jpg");
const QString kCustomPath = QStringLiteral("Assets/cover-custom.jpg");
constexpr int kJpegQuality = 82;
constexpr int kSmallestGrabEdge = 320;
constexpr double kEndMarginSeconds = 0.05;

SystemError fileError(const QString& what, const QString& path)
{
    const SystemError cause = SystemError::posix(errno ? errno : EIO);
    return SystemError(cause.domain(), cause.code(), what + QStringLiteral(": ") + path);
}

// Images are read by content, whatever their name says, through the bounded reader (which
// draws an SVG only from what its allow-list keeps).
QImage readImage(const QString& path) { return readBoundedImageFile(path).value_or(QImage()); }

QImage scaledImage(const QImage& image, int maxPixelSize)
{
    const int longer = std::max(image.width(), image.height());
    if (maxPixelSize >= longer || longer <= 1)
        return image;
    const double scale = double(maxPixelSize) / longer;
    const QSize size(
        std::max(1, int(std::lround(image.width() * scale))), std::max(1, int(std::lround(image.height() * scale))));
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void writeJpeg(const QImage& image, const QString& path, int maxPixelSize)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    const QImage scaled = scaledImage(image, maxPixelSize).convertToFormat(QImage::Format_RGB32);
    if (scaled.isNull() || !writer.write(scaled) || data.isEmpty())
        throw coverFailure(QStringLiteral("Could not encode cover JPEG"));
    if (const std::error_code error = writeFileAtomicallyReportingError(path, data.constData(), data.size())) {
        if (isDiskFullError(error))
            throw VelotrineError::diskFull();
        throw SystemError(
            QString::fromUtf8(SystemError::posixDomain), error.value(), fileWriteFailureText(path, error));
    }
}

bool isMovieName(const QString& path, bool withWebm)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"mov" || suffix == u"mp4" || suffix == u"m4v" || (withWebm && suffix == u"webm");
}

// The movies a raw frame may come from, in the order they are tried.
QStringList rawCandidates(const QString& packageURL, const VelotrineProject& project)
{
    QStringList candidates;
    if (const std::optional<MediaReference> screen = project.screenCaptureMedia()) {
        if (const auto path = resolvePackagePath(packageURL, screen->relativePath))
            candidates.append(*path);
    }
    for (const MediaReference& media : project.media) {
        if (!isMovieName(media.relativePath, true))
            continue;
        if (const auto path = resolvePackagePath(packageURL, media.relativePath))
            candidates.append(*path);
    }
    for (const char16_t* folderName : { u"media", u"Media" }) {
        const std::optional<QString> folder = resolvePackagePath(packageURL, QStringView(folderName));
        if (!folder)
            continue;
        const QFileInfoList files = QDir(*folder).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo& file : files) {
            if (file.fileName().startsWith(QStringLiteral("._")) || !isMovieName(file.fileName(), false)
                || file.size() <= 0)
                continue;
            const QString canonical = file.canonicalFilePath();
            if (!canonical.isEmpty() && isInsideFolder(packageURL, canonical))
                candidates.append(canonical);
        }
    }
    return candidates;
}

QImage rawScreenFrame(const QString& packageURL, const VelotrineProject& project, double seconds, int maxPixelSize,
    const Services& services)
{
    QSet<QString> seen;
    for (const QString& candidate : rawCandidates(packageURL, project)) {
        if (seen.contains(candidate))
            continue;
        seen.insert(candidate);
        if (!QFileInfo(candidate).isFile() || !services.grab)
            continue;
        QImage frame;
        try {
            frame = services.grab(candidate, seconds, std::max(maxPixelSize, kSmallestGrabEdge));
        } catch (const std::exception&) {
            continue;
        }
        if (!frame.isNull() && !isBlankish(frame))
            return frame;
    }
    return {};
}

QSize stillSize(const VelotrineProject& project, int maxPixelSize)
{
    const QSize canvas(
        int(std::max<std::int64_t>(project.canvas.width, 2)), int(std::max<std::int64_t>(project.canvas.height, 2)));
    const int longer = std::max(canvas.width(), canvas.height());
    if (longer <= maxPixelSize)
        return canvas;
    const double scale = double(maxPixelSize) / longer;
    return QSize(
        std::max(2, int(std::lround(canvas.width() * scale))), std::max(2, int(std::lround(canvas.height() * scale))));
}

} // namespace

double coverTime(const VelotrineProject& project)
{
    if (project.cover.source != ProjectCover::Source::frame)
        return 0;
    const double duration = project.timeline.duration().seconds;
    return std::min(std::max(project.cover.frameTime, 0.0), std::max(duration - kEndMarginSeconds, 0.0));
}

QString ensureCover(
    const QString& packageURL, const VelotrineProject& project, int maxPixelSize, const Services& services)
{
    // A link at the cover's place is replaced as a link; its target is never written.
    const std::optional<QString> cover = resolvePackageFileForReplacing(packageURL, kCoverPath);
    if (!cover) {
        // Only a link or a file where the folder belongs is refused: the cover stays outside.
        const QFileInfo thumbnails(QDir(packageURL).filePath(QStringLiteral("Thumbnails")));
        throw coverFailure(thumbnails.isSymLink()
                ? QStringLiteral(
                    "Cannot write the cover: \u201CThumbnails\u201D in the project is a link, not a folder")
                : QStringLiteral("Cannot write the cover: \u201CThumbnails\u201D in the project is not a folder"));
    }
    errno = 0;
    // One level, never its parents: a package deleted meanwhile is not made again.
    const QString folder = QFileInfo(*cover).absolutePath();
    if (!(QFileInfo(folder).isDir() || QDir().mkdir(folder)))
        throw fileError(QStringLiteral("Cannot make the folder"), QStringLiteral("Thumbnails"));

    if (project.cover.source == ProjectCover::Source::custom) {
        const QString relative = project.cover.customRelativePath.value_or(kCustomPath);
        if (const std::optional<QString> custom = resolvePackagePath(packageURL, relative);
            custom && QFileInfo(*custom).isFile()) {
            const QImage image = readImage(*custom);
            if (!image.isNull() && !isBlankish(image)) {
                writeJpeg(image, *cover, maxPixelSize);
                return *cover;
            }
        }
    }
    const double seconds = coverTime(project);

    if (services.still) {
        QImage composed;
        try {
            composed = services.still(project, packageURL, seconds, stillSize(project, maxPixelSize));
        } catch (const std::exception&) {
            // The raw recording stands in for a frame the renderer cannot draw.
        }
        if (!composed.isNull() && !isBlankish(composed)) {
            writeJpeg(composed, *cover, maxPixelSize);
            return *cover;
        }
    }
    const QImage raw = rawScreenFrame(packageURL, project, seconds, maxPixelSize, services);
    if (raw.isNull())
        throw coverFailure(QStringLiteral("No media available for cover"));
    writeJpeg(raw, *cover, maxPixelSize);
    return *cover;
}

QImage loadThumbnail(const QString& packageURL)
{
    const std::optional<QString> cover = resolvePackagePath(packageURL, kCoverPath);
    if (!cover || !QFileInfo(*cover).isFile())
        return {};
    const QImage image = readImage(*cover);
    if (image.isNull() || isBlankish(image))
        return {};
    return image;
}

bool isBlankish(const QImage& image)
{
    if (image.isNull())
        return false;
    const QImage sample
        = image.scaled(48, 27, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_ARGB32);
    const qsizetype count = qsizetype(sample.width()) * sample.height();
    if (count == 0)
        return false;
    double lowest = 1;
    double highest = 0;
    double sum = 0;
    for (int y = 0; y < sample.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(sample.constScanLine(y));
        for (int x = 0; x < sample.width(); ++x) {
            const double luma = (0.2126 * qRed(row[x]) + 0.7152 * qGreen(row[x]) + 0.0722 * qBlue(row[x])) / 255.0;
            lowest = std::min(lowest, luma);
            highest = std::max(highest, luma);
            sum += luma;
        }
    }
    return sum / double(count) < 0.12 && highest - lowest < 0.18;
}

void importCustomCover(const QString& source, const QString& packageURL, VelotrineProject& project)
{
    const std::optional<QString> destination = resolvePackageFileForReplacing(packageURL, kCustomPath);
    errno = 0;
    if (!destination || !QDir().mkpath(QFileInfo(*destination).absolutePath()))
        throw fileError(QStringLiteral("Cannot make the folder"), QStringLiteral("Assets"));
    copyFileReplacing(source, *destination);
    project.cover.source = ProjectCover::Source::custom;
    project.cover.frameTime = 0;
    project.cover.customRelativePath = kCustomPath;
}

std::optional<QString> chooseImagePanel()
{
    DesktopActions::FileRequest request;
    request.message = QStringLiteral("Choose a cover image");
    request.suffixes = { QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("heic"),
        QStringLiteral("webp"), QStringLiteral("tif"), QStringLiteral("tiff") };
    return DesktopActions::instance().chooseFile(request);
}

} // namespace velotrine::ProjectCoverService
