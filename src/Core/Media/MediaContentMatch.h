#pragma once

#include "Core/Models/MediaReference.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

// Finds the project media entry whose file in the package holds the same bytes as a file
// outside it, so an import made again (the desktop's wallpaper, asked for twice) reuses the
// copy already there. Reads files: a worker thread.
namespace MediaContentMatch {

// The first entry whose package file (resolved inside the package; a refused path never
// matches) has the file's size and SHA-256; none when no entry does or the file is unreadable.
std::optional<QUuid> entryWithSameContent(
    const QList<MediaReference>& media, const QString& packageURL, const QString& file);

} // namespace MediaContentMatch

} // namespace velotrine
