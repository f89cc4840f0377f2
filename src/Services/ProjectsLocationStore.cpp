#include "Services/ProjectsLocationStore.h"

#include "Core/Utilities/Bookmark.h"
#include "Core/Utilities/SystemError.h"
#include "Core/Utilities/UserDefaults.h"
#include "Platform/Desktop/DesktopActions.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <filesystem>

namespace velotrine {

void createFolderIfMissing(const QString& path)
{
    std::error_code error;
    const std::filesystem::path native(path.toStdString());
    std::filesystem::create_directories(native, error);
    if (error)
        throw SystemError(QString::fromLatin1(SystemError::posixDomain), error.value(),
            path + QStringLiteral(": ") + QString::fromStdString(error.message()));
    if (!std::filesystem::is_directory(native, error))
        throw SystemError(QString::fromLatin1(SystemError::posixDomain), ENOTDIR,
            path + QStringLiteral(": ") + QString::fromStdString(std::generic_category().message(ENOTDIR)));
}

ProjectsLocationStore& ProjectsLocationStore::shared()
{
    static ProjectsLocationStore* store = new ProjectsLocationStore(UserDefaults::standard());
    return *store;
}

ProjectsLocationStore::ProjectsLocationStore(UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    refreshDisplayPath();
}

QString ProjectsLocationStore::defaultApplicationSupportDirectory()
{
    const QString support = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (support.isEmpty())
        throw SystemError(QString::fromLatin1(SystemError::generalDomain), 1,
            QStringLiteral("No data folder (~/.local/share) is known for this user."));
    return QDir(support).filePath(QStringLiteral("Velotrine/Projects"));
}

QString ProjectsLocationStore::resolvedDirectory()
{
    // Access to a folder needs no grant on Linux: the remembered folder is good while it exists.
    if (m_scopedDirectory && QFileInfo(*m_scopedDirectory).exists())
        return *m_scopedDirectory;

    if (const auto data = m_defaults.dataValue(QString::fromLatin1(bookmarkKey))) {
        const auto resolved = resolveBookmark(*data);
        if (!resolved)
            throw SystemError(QString::fromLatin1(SystemError::generalDomain), 1,
                QStringLiteral("The remembered projects folder cannot be resolved."));
        m_scopedDirectory = resolved->path;
        if (resolved->isStale) {
            const auto renewed = makeBookmark(resolved->path);
            if (!renewed)
                throw SystemError(QString::fromLatin1(SystemError::generalDomain), 1,
                    QStringLiteral("The projects folder bookmark cannot be renewed."));
            m_defaults.setValue(QString::fromLatin1(bookmarkKey), *renewed);
        }
        createFolderIfMissing(resolved->path);
        return resolved->path;
    }

    const QString folder = defaultApplicationSupportDirectory();
    createFolderIfMissing(folder);
    m_scopedDirectory = folder;
    return folder;
}

void ProjectsLocationStore::chooseFolder()
{
    DesktopActions::FolderRequest request { QStringLiteral("Choose"),
        QStringLiteral("Choose where Zephyrcut should save .zephyrcut projects"), {} };
    try {
        request.startDirectory = resolvedDirectory();
    } catch (const std::exception&) {
        // The chooser then starts in its own default place.
    }
    const std::optional<QString> chosen = DesktopActions::instance().chooseFolder(request);
    if (!chosen || chosen->isEmpty())
        return;
    const QString folder = QDir::cleanPath(QFileInfo(*chosen).absoluteFilePath());
    if (const auto bookmark = makeBookmark(folder)) {
        m_defaults.setValue(QString::fromLatin1(bookmarkKey), *bookmark);
        m_defaults.setValue(QString::fromLatin1(pathKey), folder);
        m_scopedDirectory = folder;
    } else {
        m_defaults.setValue(QString::fromLatin1(pathKey), folder);
    }
    refreshDisplayPath();
}

void ProjectsLocationStore::resetToDefault()
{
    m_defaults.remove(QString::fromLatin1(bookmarkKey));
    m_defaults.remove(QString::fromLatin1(pathKey));
    m_scopedDirectory.reset();
    refreshDisplayPath();
}

void ProjectsLocationStore::revealInFinder()
{
    QString folder;
    try {
        folder = resolvedDirectory();
    } catch (const std::exception&) {
        return;
    }
    DesktopActions::instance().revealFolder(folder);
}

void ProjectsLocationStore::setDisplayPath(const QString& path)
{
    if (m_displayPath == path)
        return;
    m_displayPath = path;
    emit displayPathChanged(path);
}

void ProjectsLocationStore::refreshDisplayPath()
{
    try {
        setDisplayPath(resolvedDirectory());
    } catch (const std::exception&) {
        setDisplayPath(QString::fromLatin1(unavailableText));
    }
}

} // namespace velotrine

#include "moc_ProjectsLocationStore.cpp"
