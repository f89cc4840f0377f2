#include "Core/Commands/ClipFlagEdit.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

#include <algorithm>

namespace velotrine::ClipFlagEdit {

bool anyClip(const QList<QUuid>& ids, const VelotrineProject& project)
{
    const TimelineDocument::ClipIndex index = project.timeline.clipIndex();
    return std::any_of(ids.cbegin(), ids.cend(), [&](const QUuid& id) { return index.contains(id); });
}

Previous set(const QList<QUuid>& ids, bool TimelineClip::*flag, bool value, VelotrineProject& project,
    void (*alsoChange)(TimelineClip&))
{
    Previous previous;
    QList<TimelineClip>& clips = project.timeline.clips;
    const TimelineDocument::ClipIndex index = project.timeline.clipIndex();
    for (const QUuid& id : ids) {
        const qsizetype i = CommandSupport::indexOf(index, id);
        if (i < 0)
            continue;
        TimelineClip& clip = clips[i];
        // A repeated id keeps the value from before the command.
        if (!previous.contains(id))
            previous.insert(id, clip.*flag);
        clip.*flag = value;
        if (alsoChange)
            alsoChange(clip);
    }
    return previous;
}

void restore(const Previous& previous, bool TimelineClip::*flag, VelotrineProject& project)
{
    QList<TimelineClip>& clips = project.timeline.clips;
    const TimelineDocument::ClipIndex index = project.timeline.clipIndex();
    for (auto entry = previous.cbegin(); entry != previous.cend(); ++entry) {
        const qsizetype i = CommandSupport::indexOf(index, entry.key());
        if (i >= 0)
            clips[i].*flag = entry.value();
    }
}

} // namespace velotrine::ClipFlagEdit
