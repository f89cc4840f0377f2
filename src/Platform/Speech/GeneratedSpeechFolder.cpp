#include "Platform/Speech/GeneratedSpeechFolder.h"

#include "Core/Utilities/PackagePath.h"

#include <QDir>
#include <QFileInfo>

namespace velotrine {

GeneratedSpeechFolder::GeneratedSpeechFolder(const QString& packageURL, VelotrineError (*makeError)(QString))
{
    const std::optional<QString> resolved = resolvePackagePath(packageURL, kRelativePath, PackagePathUse::write);
    if (!resolved)
        throw makeError(QStringLiteral("The package\u2019s \u201cAudio/Generated\u201d folder cannot be written to "
                                       "(it is a link or not a folder)."));
    m_path = *resolved;
    for (QString folder = m_path; !QFileInfo::exists(folder); folder = QFileInfo(folder).path())
        m_made.append(folder);
    if (!QDir().mkpath(m_path) || !QFileInfo(m_path).isDir())
        throw makeError(QStringLiteral("Could not make the folder \u201cAudio/Generated\u201d in the package."));
}

GeneratedSpeechFolder::~GeneratedSpeechFolder()
{
    for (const QString& folder : m_made)
        QDir().rmdir(folder);
}

} // namespace velotrine
