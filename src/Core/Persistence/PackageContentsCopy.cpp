#include "Core/Persistence/PackageContentsCopy.h"

#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/SystemError.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

namespace velotrine::PackageContentsCopy {

namespace {

namespace fs = std::filesystem;

fs::path nativePath(const QString& path) { return fs::path(QFile::encodeName(path).toStdString()); }

QString shownPath(const fs::path& path) { return QDir::toNativeSeparators(QFile::decodeName(path.c_str())); }

[[noreturn]] void throwCopyError(const std::error_code& error, const QString& action, const fs::path& path)
{
    const SystemError cause = SystemError::posix(error.value());
    throw SystemError(cause.domain(), cause.code(),
        QStringLiteral("Could not %1 “%2”: %3.").arg(action, shownPath(path), cause.description()));
}

} // namespace

void copyInto(const QString& sourcePackage, const QString& targetPackage)
{
    const fs::path source = nativePath(sourcePackage);
    const fs::path target = nativePath(targetPackage);
    const fs::path ownProject = source / ProjectPackageStore::projectFileName;
    std::error_code error;
    // Entered folders are real ones only: the iterator follows no linked folder.
    fs::recursive_directory_iterator walk(source, fs::directory_options::none, error);
    if (error)
        throwCopyError(error, QStringLiteral("read the folder"), source);
    for (const fs::recursive_directory_iterator end; walk != end; walk.increment(error)) {
        if (error)
            throwCopyError(error, QStringLiteral("read the folder"), source);
        const fs::path& from = walk->path();
        const fs::file_status status = walk->symlink_status(error);
        if (error)
            throwCopyError(error, QStringLiteral("read"), from);
        if (from == ownProject) {
            // Whatever stands there (a file, or a folder that blocked its writes), the target
            // has its own.
            if (fs::is_directory(status))
                walk.disable_recursion_pending();
            continue;
        }
        const fs::path to = target / from.lexically_relative(source);
        if (fs::is_directory(status)) {
            fs::create_directory(to, error);
            if (error)
                throwCopyError(error, QStringLiteral("create the folder"), to);
            continue;
        }
        if (!fs::is_regular_file(status))
            continue;
        fs::copy_file(from, to, fs::copy_options::skip_existing, error);
        if (error)
            throwCopyError(error, QStringLiteral("copy"), from);
    }
    if (error)
        throwCopyError(error, QStringLiteral("read the folder"), source);
}

} // namespace velotrine::PackageContentsCopy
