// A relative path from a project file, resolved against a package holding folders, files and
// links (one leading out): a resolved path always lies inside the package.
#include "Core/Utilities/PackagePath.h"
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace velotrine;

namespace {

QString makePackage()
{
    const QString root = fuzz::emptyFolder(QStringLiteral("path-package"));
    const QString outside = fuzz::emptyFolder(QStringLiteral("path-outside"));
    QDir(root).mkpath(QStringLiteral("Media/sub"));
    QDir(root).mkpath(QStringLiteral("Audio"));
    QFile file(root + QStringLiteral("/Media/screen.mov"));
    file.open(QIODevice::WriteOnly);
    QFile::link(outside, root + QStringLiteral("/Media/out"));
    QFile::link(root + QStringLiteral("/Audio"), root + QStringLiteral("/Media/in"));
    QFile::link(root + QStringLiteral("/missing"), root + QStringLiteral("/dangling"));
    return QFileInfo(root).canonicalFilePath();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString package = makePackage();
    const QString relative = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto resolved = resolvePackagePath(package, relative);
    if (!resolved)
        return 0;
    fuzz::check(isSafeRelativePath(relative), "an unsafe relative path resolved");
    fuzz::check(resolved->startsWith(package + u'/'), "a resolved path leaves the package");
    fuzz::check(isInsideFolder(package, *resolved), "a resolved path's canonical form leaves the package");
    return 0;
}
