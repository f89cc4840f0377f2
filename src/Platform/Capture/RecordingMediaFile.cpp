#include "Platform/Capture/RecordingMediaFile.h"

#include "Core/Utilities/SystemError.h"

#include <QDir>
#include <QFile>

#include <filesystem>

namespace velotrine {

QString prepareRecordingMediaFile(const QString& packageURL, const QString& fileName)
{
    const QString media = QDir(packageURL).filePath(QStringLiteral("Media"));
    const QString path = QDir(media).filePath(fileName);
    const std::filesystem::path folder(QFile::encodeName(media).toStdString());
    const std::filesystem::path file(QFile::encodeName(path).toStdString());
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw SystemError::posix(error.value());
    // A link is removed as a link, never followed.
    if (std::filesystem::exists(std::filesystem::symlink_status(file))) {
        std::filesystem::remove(file, error);
        if (error)
            throw SystemError::posix(error.value());
    }
    return path;
}

} // namespace velotrine
