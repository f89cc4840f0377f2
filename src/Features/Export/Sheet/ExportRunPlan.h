#pragma once

#include "Core/Models/ExportSettings.h"
#include "Core/Models/MediaTime.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/TimelineMarker.h"
#include "Core/Models/VelotrineProject.h"

#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

// What one export of the dialog writes, worked out from the settings it runs with: the project
// of a selected-layers still and its crop, the chapters, and the web copy beside the movie.
namespace ExportRunPlan {

// The layer-only switch acts only on a still image with something selected.
bool isSelectedLayersStill(const ExportSettings& settings, bool exportSelectedLayers, const QSet<QUuid>& selected);

// The selected ids, every clip below a selected group, and every group above a selected clip.
// The walk up stops at an id already seen, so parents that name each other cannot hang it.
QSet<QUuid> keptLayerIDs(const QSet<QUuid>& selected, const QList<TimelineClip>& clips);

// The project a run exports: unchanged, or for a selected-layers still only the kept clips
// on a transparent, clipped canvas without zooms or markers.
VelotrineProject projectForExport(const VelotrineProject& project, const ExportSettings& settings,
    bool exportSelectedLayers, const QSet<QUuid>& selected);

// The canvas rectangle a selected-layers still is cropped to, or none.
std::optional<QRectF> selectionCrop(const VelotrineProject& project, const ExportSettings& settings,
    bool exportSelectedLayers, const QSet<QUuid>& selected, double stillFrameTime);

bool writesChapters(const ExportSettings& settings);
// The markers as the written movie sees them: with a range only those inside [start, end),
// moved by -start; without one all of them.
QList<TimelineMarker> chapterMarkers(const QList<TimelineMarker>& markers, const std::optional<MediaRange>& range);
double chapterDuration(double timelineSeconds, const std::optional<MediaRange>& range);

// A web copy follows a movie file of any profile but web, when asked for.
bool writesWebCopy(bool createOptimizedCopy, const QString& destination, ExportSettings::QualityProfile quality);
// "Demo-web.mp4" beside "Demo.mov".
QString webCopyPath(const QString& destination);

} // namespace ExportRunPlan

} // namespace velotrine
