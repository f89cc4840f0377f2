#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace velotrine {

class PackageFileOperations;

// The file moves of one execute or undo as a transaction: the moves made so far are undone in
// reverse order when a later one fails, and the file error is passed on, so that the package
// is left as it was together with the project copy that the caller drops. Moves never replace
// a file, except `moveIntoTrash`, whose destination carries the entry's id. Main thread.
class PackageFileMoves {
public:
    explicit PackageFileMoves(PackageFileOperations& files);
    // Rolls back unless committed (an exception is on its way).
    ~PackageFileMoves();

    PackageFileOperations& files() { return m_files; }

    // Makes the folder that will hold `path`. Created folders are left in place.
    void makeParentFolder(const QString& path);
    // Moves without replacing; throws SystemError.
    void move(const QString& from, const QString& to);
    // Moves to a trash destination, removing a stale file of that name first.
    void moveIntoTrash(const QString& from, const QString& to);
    // The moves stand.
    void commit() { m_moves.clear(); }

    // The first of `folder`/`name`, `folder`/`stem`-2.`ext`, -3 ... at which nothing stands,
    // counting on until one is free.
    static QString freeName(PackageFileOperations& files, const QString& folder, const QString& name);

private:
    void rollBack() noexcept;

    PackageFileOperations& m_files;
    QList<std::pair<QString, QString>> m_moves; // from, to; in order made
};

} // namespace velotrine
