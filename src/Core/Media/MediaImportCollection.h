#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velotrine::MediaImportService {

// One file to import.
struct ImportEntry {
    QString path; // absolute and clean
    // Nothing for a file given directly; for a file found in a given folder, the folder's
    // name, "/", and the file's path inside that folder ("Trip/Day 1/clip.mov").
    std::optional<QString> relativeSubpath;
    bool operator==(const ImportEntry&) const = default;
};

// Gathering the files of a drop or an open panel. Given paths are made absolute and clean
// first. Folders are walked through every sub-folder, without hidden files, without
// following links to folders (so a link loop ends) and without entering "*.zephyrcut"
// packages; only supported extensions are kept, each file once (first occurrence wins).
// Synchronous; any thread.

// The supported files, sorted stably by file name in natural order.
QStringList collectMediaFiles(const QStringList& paths);
// The same walk keeping the structure of given folders, sorted stably by the sub-path (or
// the file name) in natural order. A folder's name is trimmed, "/" becomes "-", and a blank
// name becomes "Folder".
QList<ImportEntry> collectImportEntries(const QStringList& paths);

// Calls `visit` with the absolute, clean path of every supported file below `folder`, by the
// walk described above.
void forEachMediaFile(const QString& folder, const std::function<void(const QString& file)>& visit);

// A file name free in `folder` for a copy of `source`: the stem (the name without its
// extension, "/" as "-", trimmed, at most 48 characters; `fallbackStem` when blank), "-",
// eight upper-case hex digits of a new UUID, then "-2", "-3"... while taken, and the
// source's extension as it is.
QString uniqueFileName(
    const QString& source, const QString& folder, const QString& fallbackStem = QStringLiteral("media"));
// `name` when nothing (not even a dangling link) lies at it in `folder`; otherwise its
// complete base name with "-2", "-3"... until free, and its extension as it is.
QString freeFileName(const QString& name, const QString& folder);

} // namespace velotrine::MediaImportService
