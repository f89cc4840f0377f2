#include "Services/DropAssetLibrary.h"
#include "Core/Utilities/AtomicFileWrite.h"

#include "Core/Utilities/SystemError.h"
#include "Platform/Desktop/DesktopActions.h"
#include "Services/ProjectsLocationStore.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace velotrine {

namespace {

constexpr DropAssetLibrary::Kind kAllKinds[]
    = { DropAssetLibrary::Kind::backgrounds, DropAssetLibrary::Kind::cursors, DropAssetLibrary::Kind::sounds };

const QStringList& imageExtensions()
{
    static const QStringList extensions { QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
        QStringLiteral("heic"), QStringLiteral("webp"), QStringLiteral("gif"), QStringLiteral("tif"),
        QStringLiteral("tiff"), QStringLiteral("bmp"), QStringLiteral("svg") };
    return extensions;
}

QString lowerSuffix(const QString& fileName) { return QFileInfo(fileName).suffix().toLower(); }

} // namespace

bool DropAssetLibrary::Item::isImage() const { return imageExtensions().contains(lowerSuffix(path)); }

DropAssetLibrary& DropAssetLibrary::shared()
{
    static DropAssetLibrary* library = new DropAssetLibrary();
    return *library;
}

DropAssetLibrary::DropAssetLibrary(QObject* parent)
    : QObject(parent)
{
    ensureDirectories();
    try {
        setDisplayPath(rootDirectory());
    } catch (const std::exception&) {
        setDisplayPath(QString::fromLatin1(ProjectsLocationStore::unavailableText));
    }
}

QString DropAssetLibrary::folderName(Kind kind)
{
    switch (kind) {
    case Kind::backgrounds:
        return QStringLiteral("Backgrounds");
    case Kind::cursors:
        return QStringLiteral("Cursors");
    case Kind::sounds:
        return QStringLiteral("Sounds");
    }
    return {};
}

QStringList DropAssetLibrary::acceptedExtensions(Kind kind)
{
    switch (kind) {
    case Kind::backgrounds:
        return imageExtensions()
            + QStringList { QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("m4v"), QStringLiteral("avi"),
                  QStringLiteral("mkv"), QStringLiteral("webm") };
    case Kind::cursors:
        return imageExtensions().mid(0, imageExtensions().size() - 1); // no svg
    case Kind::sounds:
        return { QStringLiteral("wav"), QStringLiteral("aiff"), QStringLiteral("aif"), QStringLiteral("caf"),
            QStringLiteral("mp3"), QStringLiteral("m4a"), QStringLiteral("aac") };
    }
    return {};
}

QString DropAssetLibrary::hintText(Kind kind)
{
    switch (kind) {
    case Kind::backgrounds:
        return QStringLiteral("Drop background images or videos here.\n"
                              "They appear under Canvas → Background → Library in Zephyrcut.");
    case Kind::cursors:
        return QStringLiteral("Drop PNG / JPEG cursor images here.\n"
                              "They appear under Cursor → Custom → Library in Zephyrcut.");
    case Kind::sounds:
        return QStringLiteral("Drop click / UI sound files here (WAV, AIFF, CAF, MP3, M4A).\n"
                              "Reserved for future sound picks.");
    }
    return {};
}

QString DropAssetLibrary::rootDirectory() const
{
    const QString support = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (support.isEmpty())
        throw SystemError(QString::fromLatin1(SystemError::generalDomain), 1,
            QStringLiteral("No data folder (~/.local/share) is known for this user."));
    const QString root = QDir(support).filePath(QStringLiteral("Velotrine/Library"));
    createFolderIfMissing(root);
    return root;
}

QString DropAssetLibrary::directory(Kind kind) const
{
    const QString folder = QDir(rootDirectory()).filePath(folderName(kind));
    createFolderIfMissing(folder);
    return folder;
}

std::optional<QString> DropAssetLibrary::ensureDirectories()
{
    try {
        rootDirectory();
        for (Kind kind : kAllKinds) {
            const QString folder = directory(kind);
            writeDropHintIfNeeded(folder, kind);
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    try {
        const QString root = rootDirectory();
        setDisplayPath(root);
        return root;
    } catch (const std::exception&) {
        setDisplayPath(QString::fromLatin1(ProjectsLocationStore::unavailableText));
        return std::nullopt;
    }
}

void DropAssetLibrary::writeDropHintIfNeeded(const QString& folder, Kind kind)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(hintFileName));
    // A hint the user edited, replaced or turned into a link stays as it is.
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
        return;
    const QByteArray text = hintText(kind).toUtf8();
    writeFileAtomicallyReportingError(path, text.constData(), text.size()); // a hint is a courtesy
}

bool DropAssetLibrary::matches(const QString& fileName, Kind kind)
{
    return acceptedExtensions(kind).contains(lowerSuffix(fileName));
}

QList<DropAssetLibrary::Item> DropAssetLibrary::items(Kind kind)
{
    ensureDirectories();
    QString folder;
    try {
        folder = directory(kind);
    } catch (const std::exception&) {
        return {};
    }
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    QList<Item> result;
    for (const QFileInfo& entry : entries) {
        const QString lower = entry.fileName().toLower();
        if (lower.startsWith(u'.') || lower == u"readme.txt" || lower == u"drop files here.txt")
            continue;
        if (entry.isSymLink() || !entry.isFile() || !matches(entry.fileName(), kind))
            continue;
        result.append(Item { entry.absoluteFilePath() });
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(result.begin(), result.end(), [&](const Item& a, const Item& b) {
        return collator.compare(QFileInfo(a.path).fileName(), QFileInfo(b.path).fileName()) < 0;
    });
    return result;
}

void DropAssetLibrary::revealInFinder(std::optional<Kind> kind)
{
    ensureDirectories();
    QString folder;
    try {
        folder = kind ? directory(*kind) : rootDirectory();
    } catch (const std::exception&) {
        return;
    }
    DesktopActions::instance().revealFolder(folder);
}

void DropAssetLibrary::setDisplayPath(const QString& path)
{
    if (m_displayPath == path)
        return;
    m_displayPath = path;
    emit displayPathChanged(path);
}

} // namespace velotrine

#include "moc_DropAssetLibrary.cpp"
