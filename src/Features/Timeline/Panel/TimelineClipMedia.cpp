#include "Features/Timeline/Panel/TimelineClipMedia.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/PackagePath.h"
#include "Features/Timeline/Panel/TimelinePanelInputs.h"

namespace velotrine {

TimelineMediaByID timelineMediaByID(const VelotrineProject& project)
{
    TimelineMediaByID out;
    out.reserve(project.media.size());
    for (const MediaReference& media : project.media)
        if (!out.contains(media.id))
            out.insert(media.id, &media);
    return out;
}

const MediaReference* timelineClipMediaReference(
    const VelotrineProject& project, const TimelineClip& clip, const TimelineMediaByID* byID)
{
    if (clip.mediaID) {
        if (byID) {
            if (const MediaReference* found = byID->value(*clip.mediaID, nullptr))
                return found;
        } else if (const MediaReference* found = findMedia(project.media, clip.mediaID)) {
            return found;
        }
    }
    // The system sound is recorded into the screen movie.
    if (clip.track == TrackKind::systemAudio)
        for (const MediaReference& media : project.media)
            if (media.relativePath.contains(QLatin1String("screen")))
                return &media;
    return nullptr;
}

std::optional<QString> timelineClipMediaRelativePath(const VelotrineProject& project, const TimelineClip& clip)
{
    const MediaReference* media = timelineClipMediaReference(project, clip);
    if (!media || !isSafeRelativePath(media->relativePath))
        return std::nullopt;
    return media->relativePath;
}

std::optional<QString> timelineClipMediaPath(const TimelinePanelInputs& inputs, const TimelineClip& clip)
{
    if (!inputs.project || !inputs.packageURL)
        return std::nullopt;
    const std::optional<QString> relative = timelineClipMediaRelativePath(*inputs.project, clip);
    if (!relative)
        return std::nullopt;
    return resolvePackagePath(*inputs.packageURL, *relative);
}

} // namespace velotrine
