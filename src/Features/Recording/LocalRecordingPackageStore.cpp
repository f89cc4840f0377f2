#include "Features/Recording/LocalRecordingPackageStore.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/AtomicFileWrite.h"
#include "Core/Utilities/SystemError.h"
#include "Core/Utilities/VelotrineError.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

#include <cerrno>

namespace velotrine {

LocalRecordingPackageStore::LocalRecordingPackageStore(std::function<QString()> projectsDirectory)
    : m_projectsDirectory(std::move(projectsDirectory))
{
}

const QStringList& LocalRecordingPackageStore::packageFolders()
{
    static const QStringList folders { QStringLiteral("Media"), QStringLiteral("Audio"), QStringLiteral("Assets"),
        QStringLiteral("Proxies"), QStringLiteral("Cache"), QStringLiteral("Thumbnails") };
    return folders;
}

QString LocalRecordingPackageStore::projectsDirectory()
{
    if (!m_projectsDirectory)
        throw VelotrineError::recordingFailed(QStringLiteral("No projects folder"));
    return m_projectsDirectory();
}

QString LocalRecordingPackageStore::createPackage(const QString& packagePath, const VelotrineProject& project)
{
    const QFileInfo info(packagePath);
    if (info.exists() || info.isSymLink())
        throw SystemError(SystemError::posixDomain, EEXIST, QStringLiteral("A file already exists at ") + packagePath);
    if (!QDir().mkpath(packagePath))
        throw SystemError(SystemError::posixDomain, EACCES, QStringLiteral("Cannot create the folder ") + packagePath);
    const QDir package(packagePath);
    for (const QString& folder : packageFolders())
        if (!package.mkpath(folder))
            throw SystemError(SystemError::posixDomain, EACCES,
                QStringLiteral("Cannot create the folder ") + package.filePath(folder));
    const QByteArray json = QJsonDocument(project.toJson()).toJson(QJsonDocument::Indented);
    writeFileAtomically(package.filePath(QStringLiteral("project.json")), json.constData(), json.size());
    return packagePath;
}

} // namespace velotrine
