#include "Core/Commands/CommandSupport.h"

#include "Core/Models/CompoundLayer.h"
#include "Core/Models/MainLinkage.h"
#include "Core/Utilities/VelotrineError.h"

#include <algorithm>

namespace velotrine::CommandSupport {

void fail(const QString& message) { throw VelotrineError::commandValidation(message); }

qsizetype indexOf(const TimelineDocument::ClipIndex& index, const QUuid& id) { return index.value(id, -1); }

TimelineDocument::ClipIndex indexClips(const QList<TimelineClip>& clips)
{
    TimelineDocument::ClipIndex index;
    index.reserve(clips.size());
    for (qsizetype i = 0; i < clips.size(); ++i)
        if (!index.contains(clips[i].id))
            index.insert(clips[i].id, i);
    return index;
}

const TimelineClip* findClip(const QList<TimelineClip>& clips, const QUuid& id)
{
    return CompoundLayer::findClip(id, clips);
}

TimelineClip* findClip(QList<TimelineClip>& clips, const QUuid& id)
{
    const auto found
        = std::find_if(clips.begin(), clips.end(), [&](const TimelineClip& clip) { return clip.id == id; });
    return found == clips.end() ? nullptr : &*found;
}

void sortClipsByStart(QList<TimelineClip>& clips)
{
    const bool sorted = std::is_sorted(clips.cbegin(), clips.cend(),
        [](const TimelineClip& a, const TimelineClip& b) { return a.start.seconds < b.start.seconds; });
    if (sorted)
        return; // no detach of a shared list that is already in order
    std::stable_sort(clips.begin(), clips.end(),
        [](const TimelineClip& a, const TimelineClip& b) { return a.start.seconds < b.start.seconds; });
}

void sortZoomsByStart(QList<ZoomBlock>& zooms)
{
    const auto byStart
        = [](const ZoomBlock& a, const ZoomBlock& b) { return a.range.start.seconds < b.range.start.seconds; };
    if (!std::is_sorted(zooms.cbegin(), zooms.cend(), byStart))
        std::stable_sort(zooms.begin(), zooms.end(), byStart);
}

QList<TimelineClip> primaryMainPictures(const QList<TimelineClip>& clips)
{
    QList<TimelineClip> result;
    for (const TimelineClip& clip : clips) {
        if (clip.isPrimaryMainPicture())
            result.append(clip);
    }
    return result;
}

bool replaceZoom(QList<ZoomBlock>& zooms, const ZoomBlock& block)
{
    const auto found
        = std::find_if(zooms.cbegin(), zooms.cend(), [&](const ZoomBlock& zoom) { return zoom.id == block.id; });
    if (found == zooms.cend())
        return false;
    zooms[found - zooms.cbegin()] = block;
    return true;
}

} // namespace velotrine::CommandSupport
