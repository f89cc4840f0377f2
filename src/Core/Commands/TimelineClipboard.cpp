#include "Core/Commands/TimelineClipboard.h"

#include "Core/Models/CompoundLayer.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/JsonReader.h"

#include <QJsonArray>

namespace velotrine {

TimelineClipboard TimelineClipboard::copying(
    const VelotrineProject& project, const QSet<QUuid>& clipIDs, const QSet<QUuid>& zoomIDs)
{
    const QSet<QUuid> expanded = CompoundLayer::expandSelection(clipIDs, project.timeline.clips);
    TimelineClipboard clipboard;
    for (const TimelineClip& clip : project.timeline.clips) {
        if (expanded.contains(clip.id))
            clipboard.clips.append(clip);
    }
    for (const ZoomBlock& zoom : project.timeline.zooms) {
        if (zoomIDs.contains(zoom.id))
            clipboard.zooms.append(zoom);
    }
    return clipboard;
}

TimelineClipboard TimelineClipboard::fromJson(const JsonReader& reader)
{
    TimelineClipboard clipboard;
    clipboard.clips = reader.requireList<TimelineClip>("clips");
    clipboard.zooms = reader.requireList<ZoomBlock>("zooms");
    return clipboard;
}

QJsonObject TimelineClipboard::toJson() const
{
    QJsonArray clipArray;
    for (const TimelineClip& clip : clips)
        clipArray.append(clip.toJson());
    QJsonArray zoomArray;
    for (const ZoomBlock& zoom : zooms)
        zoomArray.append(zoom.toJson());
    return QJsonObject { { QStringLiteral("clips"), clipArray }, { QStringLiteral("zooms"), zoomArray } };
}

} // namespace velotrine
