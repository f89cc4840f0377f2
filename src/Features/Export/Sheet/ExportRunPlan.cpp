#include "Features/Export/Sheet/ExportRunPlan.h"

#include "Core/Models/CompoundLayer.h"
#include "Features/Export/ExportStillFrames.h"

#include <QDir>
#include <QFileInfo>

namespace velotrine::ExportRunPlan {

using C = ExportSettings::Container;

bool isSelectedLayersStill(const ExportSettings& settings, bool exportSelectedLayers, const QSet<QUuid>& selected)
{
    if (!exportSelectedLayers || selected.isEmpty())
        return false;
    switch (settings.container) {
    case C::png:
    case C::jpg:
    case C::avif:
        return true;
    case C::webp:
        return settings.stillImageExport;
    default:
        return false;
    }
}

QSet<QUuid> keptLayerIDs(const QSet<QUuid>& selected, const QList<TimelineClip>& clips)
{
    QSet<QUuid> kept = selected;
    const CompoundLayer::Hierarchy hierarchy(clips);
    for (const QUuid& id : selected) {
        kept.unite(CompoundLayer::expandSelection({ id }, clips));
        QSet<QUuid> seen { id };
        const TimelineClip* clip = hierarchy.find(id);
        while (clip && clip->parentID && !seen.contains(*clip->parentID)) {
            seen.insert(*clip->parentID);
            kept.insert(*clip->parentID);
            clip = hierarchy.find(*clip->parentID);
        }
    }
    return kept;
}

namespace {

QList<TimelineClip> keptClips(const VelotrineProject& project, const QSet<QUuid>& selected)
{
    const QSet<QUuid> kept = keptLayerIDs(selected, project.timeline.clips);
    QList<TimelineClip> clips;
    for (const TimelineClip& clip : project.timeline.clips)
        if (kept.contains(clip.id))
            clips.append(clip);
    return clips;
}

} // namespace

VelotrineProject projectForExport(const VelotrineProject& project, const ExportSettings& settings,
    bool exportSelectedLayers, const QSet<QUuid>& selected)
{
    if (!isSelectedLayersStill(settings, exportSelectedLayers, selected))
        return project;
    VelotrineProject layers = project;
    layers.timeline.clips = keptClips(project, selected);
    layers.timeline.zooms.clear();
    layers.timeline.markers.clear();
    layers.canvas.backgroundKind = CanvasSettings::BackgroundKind::transparent;
    layers.canvas.clipContent = true;
    return layers;
}

std::optional<QRectF> selectionCrop(const VelotrineProject& project, const ExportSettings& settings,
    bool exportSelectedLayers, const QSet<QUuid>& selected, double stillFrameTime)
{
    if (!isSelectedLayersStill(settings, exportSelectedLayers, selected))
        return std::nullopt;
    const auto bounds = ExportFrameRenderer::selectionBounds(keptClips(project, selected), project, stillFrameTime);
    if (!bounds)
        return std::nullopt;
    return QRectF(*bounds);
}

bool writesChapters(const ExportSettings& settings)
{
    return settings.exportChapters && (settings.container == C::mp4 || settings.container == C::mov);
}

QList<TimelineMarker> chapterMarkers(const QList<TimelineMarker>& markers, const std::optional<MediaRange>& range)
{
    if (!range)
        return markers;
    const double start = range->start.seconds;
    const double end = range->end.seconds;
    QList<TimelineMarker> inside;
    for (TimelineMarker marker : markers) {
        if (!(marker.time.seconds >= start && marker.time.seconds < end))
            continue;
        marker.time = MediaTime(marker.time.seconds - start);
        if (marker.endTime)
            marker.endTime = MediaTime(std::min(marker.endTime->seconds, end) - start);
        inside.append(marker);
    }
    return inside;
}

double chapterDuration(double timelineSeconds, const std::optional<MediaRange>& range)
{
    return range ? range->end.seconds - range->start.seconds : timelineSeconds;
}

bool writesWebCopy(bool createOptimizedCopy, const QString& destination, ExportSettings::QualityProfile quality)
{
    const QString suffix = QFileInfo(destination).suffix().toLower();
    return createOptimizedCopy && (suffix == QLatin1String("mp4") || suffix == QLatin1String("mov"))
        && quality != ExportSettings::QualityProfile::web;
}

QString webCopyPath(const QString& destination)
{
    const QFileInfo info(destination);
    return QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral("-web.mp4"));
}

} // namespace velotrine::ExportRunPlan
