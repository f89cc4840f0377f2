#include "Core/Commands/PackageFileMoves.h"

#include "Core/Media/PackageFileOperations.h"
#include "Core/Utilities/SystemError.h"

#include <QFileInfo>

namespace velotrine {

PackageFileMoves::PackageFileMoves(PackageFileOperations& files)
    : m_files(files)
{
}

PackageFileMoves::~PackageFileMoves() { rollBack(); }

void PackageFileMoves::makeParentFolder(const QString& path) { m_files.makeFolder(QFileInfo(path).absolutePath()); }

void PackageFileMoves::move(const QString& from, const QString& to)
{
    m_files.moveWithoutReplacing(from, to);
    m_moves.append({ from, to });
}

void PackageFileMoves::moveIntoTrash(const QString& from, const QString& to)
{
    if (m_files.exists(to))
        m_files.removeFile(to);
    move(from, to);
}

void PackageFileMoves::rollBack() noexcept
{
    for (auto it = m_moves.crbegin(); it != m_moves.crend(); ++it) {
        try {
            m_files.moveWithoutReplacing(it->second, it->first);
        } catch (const SystemError&) {
            // Nothing better to do: the first error is the one reported.
        }
    }
    m_moves.clear();
}

QString PackageFileMoves::freeName(PackageFileOperations& files, const QString& folder, const QString& name)
{
    const QString plain = folder + QLatin1Char('/') + name;
    if (!files.exists(plain))
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot > 0;
    const QString stem = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot) : QString();
    for (qint64 counter = 2;; ++counter) {
        const QString candidate = stem + QLatin1Char('-') + QString::number(counter) + extension;
        if (!files.exists(folder + QLatin1Char('/') + candidate))
            return candidate;
    }
}

} // namespace velotrine
