#pragma once

#include "Core/Models/MediaReference.h"

#include <QFuture>
#include <QList>
#include <QString>

namespace velotrine {

class MediaProbe;
struct VelotrineProject;

// The background pass that fills in missing media metadata: the entries that lack a duration
// or a pixel size are read again from their files, and the refreshed copies become one
// UpdateMediaMetadata command. The caller applies the result only when the project and its
// generation are still the ones the pass was started for (a late result is dropped).
namespace MediaMetadataRefresh {

// The entries whose duration is absent or whose width or height is absent or below 2.
QList<MediaReference> needingMetadata(const VelotrineProject& project);

// Each entry probed at its path inside the package, with the duration and the displayed size
// of its first video track filled in; an entry whose path leaves the package or whose file
// cannot be read, or that learns nothing new, is left out. Any thread; blocking.
QList<MediaReference> refreshed(
    const QList<MediaReference>& entries, const QString& packageURL, const MediaProbe& probe);

// The same on the global thread pool. The probe must outlive the future.
QFuture<QList<MediaReference>> refreshAsync(QList<MediaReference> entries, QString packageURL, const MediaProbe& probe);

} // namespace MediaMetadataRefresh

} // namespace velotrine
