#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace velotrine {

// A remembered location of a file or folder outside the program's own folders. Linux has
// no security-scoped bookmarks: a bookmark is the absolute, clean path as UTF-8 bytes.

// Bookmark data of an absolute path; none for an empty or relative path.
std::optional<QByteArray> makeBookmark(const QString& absolutePath);

struct ResolvedBookmark {
    QString path;
    // The place no longer exists: callers that keep bookmarks may renew or re-create it.
    bool isStale = false;
};

// Resolves bookmark data; none when it is not an absolute path in valid UTF-8 without NUL.
std::optional<ResolvedBookmark> resolveBookmark(const QByteArray& data);

} // namespace velotrine
