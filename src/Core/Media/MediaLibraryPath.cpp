#include "Core/Media/MediaLibraryPath.h"

#include "Core/Utilities/PackagePath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace velotrine::MediaLibraryPath {

namespace {

QStringList components(const QString& path) { return path.split(u'/', Qt::SkipEmptyParts); }

QString joined(const QStringList& parts, qsizetype from, qsizetype to) { return parts.mid(from, to - from).join(u'/'); }

QString lastPathName(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

bool libraryPathExists(const QString& path) { return QFileInfo::exists(path); }

// The package folder plus a relative folder path made by this file (never outside input).
QString folderInPackage(const QString& packageURL, const QString& relative)
{
    return QDir::cleanPath(QDir(packageURL).filePath(relative));
}

} // namespace

const QSet<QString>& recordingNames()
{
    static const QSet<QString> names { QStringLiteral("screen.mov"), QStringLiteral("camera.mov"),
        QStringLiteral("window2.mov"), QStringLiteral("microphone.m4a"), QStringLiteral("system.m4a") };
    return names;
}

bool isRenderedAtFixedPath(const QString& relativePath) { return relativePath == u"Audio/clicks.caf"; }

bool isRecording(const QString& relativePath)
{
    for (const char16_t* prefix : { u"Media/Imported/", u"Audio/Imported/", u"Media/Freeze/" }) {
        if (relativePath.startsWith(QStringView(prefix)))
            return false;
    }
    return recordingNames().contains(lastPathName(relativePath).toLower());
}

std::optional<QString> libraryFolder(const QString& relativePath)
{
    for (const char16_t* prefix : { u"Media/Cursors/", u"Media/.trash/", u"Proxies/", u"Thumbnails/" }) {
        if (relativePath.startsWith(QStringView(prefix)))
            return std::nullopt;
    }
    // project.json is outside input: a path with an empty, "." or ".." piece would name a bin
    // folder whose package folder lies elsewhere, so it lists at the root instead.
    if (!isSafeRelativePath(relativePath))
        return std::nullopt;
    const QStringList parts = components(relativePath);
    const qsizetype n = parts.size();
    if (n > 1) {
        if ((parts[0] == u"Media" || parts[0] == u"Audio") && parts[1] == u"Imported") {
            if (n <= 3)
                return QStringLiteral("Imported");
            return QStringLiteral("Imported/") + joined(parts, 2, n - 1);
        }
        if (parts[0] == u"Media" && parts[1] == u"Freeze")
            return QStringLiteral("Generated/Freeze");
        if (parts[0] == u"Audio" && parts[1] == u"Generated") {
            if (n <= 3)
                return QStringLiteral("Generated/Audio");
            return QStringLiteral("Generated/Audio/") + joined(parts, 2, n - 1);
        }
    }
    if (isRenderedAtFixedPath(relativePath))
        return QStringLiteral("Generated/Audio");
    if (isRecording(relativePath))
        return QStringLiteral("Recording");
    return std::nullopt;
}

std::optional<QString> diskURL(const QString& folder, const QString& packageURL)
{
    const QStringList parts = components(folder);
    const qsizetype n = parts.size();
    if (n == 0)
        return std::nullopt;
    if (parts[0] == u"Imported") {
        const QString rest = joined(parts, 1, n);
        const QString suffix = rest.isEmpty() ? QString() : QStringLiteral("/") + rest;
        const QString media = folderInPackage(packageURL, QStringLiteral("Media/Imported") + suffix);
        if (libraryPathExists(media))
            return media;
        const QString audio = folderInPackage(packageURL, QStringLiteral("Audio/Imported") + suffix);
        if (libraryPathExists(audio))
            return audio;
        return media;
    }
    if (parts[0] == u"Generated") {
        if (n >= 2 && parts[1] == u"Freeze")
            return folderInPackage(packageURL, QStringLiteral("Media/Freeze"));
        if (n >= 2 && parts[1] == u"Audio") {
            const QString rest = joined(parts, 2, n);
            return folderInPackage(packageURL,
                rest.isEmpty() ? QStringLiteral("Audio/Generated") : QStringLiteral("Audio/Generated/") + rest);
        }
        return folderInPackage(packageURL, QStringLiteral("Audio/Generated"));
    }
    if (parts[0] == u"Recording")
        return folderInPackage(packageURL, QStringLiteral("Media"));
    return std::nullopt;
}

std::optional<QString> childBinFolder(const QString& relativePath, const std::optional<QString>& parent)
{
    std::optional<QString> folder = libraryFolder(relativePath);
    if (!folder)
        return std::nullopt;
    QString rest = *folder;
    if (rest == u"Generated" || rest.startsWith(u"Generated/"))
        rest = QStringLiteral("Generated");
    if (parent) {
        if (!rest.startsWith(*parent + u'/'))
            return std::nullopt;
        rest = rest.mid(parent->size() + 1);
    }
    const QStringList parts = components(rest);
    if (parts.isEmpty())
        return std::nullopt;
    return parts.first();
}

QString importedDiskFolder(const QString& relativePath, const QString& folder)
{
    const QString base
        = relativePath.startsWith(u"Audio/") ? QStringLiteral("Audio/Imported") : QStringLiteral("Media/Imported");
    QString sub;
    if (folder != u"Imported") {
        sub = folder.mid(8);
        while (sub.startsWith(u'/'))
            sub.remove(0, 1);
        while (sub.endsWith(u'/'))
            sub.chop(1);
    }
    return sub.isEmpty() ? base : base + u'/' + sub;
}

std::optional<QString> captureSessionMicrophoneURL(const QString& packageURL, const QList<MediaReference>& media)
{
    for (auto it = media.crbegin(); it != media.crend(); ++it) {
        if (lastPathName(it->relativePath).toLower() != u"microphone.m4a")
            continue;
        if (const std::optional<QString> path = resolvePackagePath(packageURL, it->relativePath);
            path && libraryPathExists(*path))
            return path;
        break;
    }
    if (const std::optional<QString> fallback = resolvePackagePath(packageURL, u"Audio/microphone.m4a");
        fallback && libraryPathExists(*fallback))
        return fallback;
    return std::nullopt;
}

} // namespace velotrine::MediaLibraryPath
