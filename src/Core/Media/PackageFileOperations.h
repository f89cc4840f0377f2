#pragma once

#include <QString>

namespace velotrine {

// The file operations of the commands and passes that move media inside a project package,
// behind one interface so that tests can make the n-th call fail. Paths are absolute. A
// symbolic link is handled as the link itself: moved and removed as a link, never its target.
// Failures throw SystemError (POSIX) naming the path. Main thread.
class PackageFileOperations {
public:
    virtual ~PackageFileOperations() = default;

    // Something (a file, folder or link, even a dangling one) stands at the path.
    virtual bool exists(const QString& path) = 0;
    // A regular file, or a link to one, stands at the path.
    virtual bool isRegularFile(const QString& path) = 0;
    // Makes the folder and its missing parents.
    virtual void makeFolder(const QString& path) = 0;
    // Moves a file or link; fails with EEXIST when something stands at the destination.
    virtual void moveWithoutReplacing(const QString& from, const QString& to) = 0;
    // Removes a file or link.
    virtual void removeFile(const QString& path) = 0;

    // The real file system, for the whole process.
    static PackageFileOperations& system();

protected:
    PackageFileOperations() = default;
    PackageFileOperations(const PackageFileOperations&) = delete;
    PackageFileOperations& operator=(const PackageFileOperations&) = delete;
};

} // namespace velotrine
