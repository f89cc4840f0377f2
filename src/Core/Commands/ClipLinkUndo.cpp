#include "Core/Commands/ClipLinkUndo.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

namespace velotrine {

void restoreLinkGroups(const PreviousLinkGroups& previous, VelotrineProject& project)
{
    if (previous.isEmpty())
        return;
    QList<TimelineClip>& clips = project.timeline.clips;
    const TimelineDocument::ClipIndex index = project.timeline.clipIndex();
    for (auto entry = previous.cbegin(); entry != previous.cend(); ++entry) {
        const qsizetype i = CommandSupport::indexOf(index, entry.key());
        if (i >= 0)
            clips[i].linkGroupID = entry.value();
    }
}

} // namespace velotrine
