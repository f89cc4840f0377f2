#include "Features/Timeline/Panel/TimelineClipMedia.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/PackagePath.h"
#include "Features/Timeline/Panel/TimelinePanelInputs.h"

namespace velotrine {

std::optional<QString> timelineClipMediaRelativePath(const VelotrineProject& project, const TimelineClip& clip)
{
    if (!clip.mediaID)
        return std::nullopt;
    for (const MediaReference& media : project.media)
        if (media.id == *clip.mediaID)
            return isSafeRelativePath(media.relativePath) ? std::optional<QString>(media.relativePath) : std::nullopt;
    return std::nullopt;
}

std::optional<QString> timelineClipMediaPath(const TimelinePanelInputs& inputs, const TimelineClip& clip)
{
    if (!inputs.project || !inputs.packagePath)
        return std::nullopt;
    const std::optional<QString> relative = timelineClipMediaRelativePath(*inputs.project, clip);
    if (!relative)
        return std::nullopt;
    return resolvePackagePath(*inputs.packagePath, *relative);
}

} // namespace velotrine
