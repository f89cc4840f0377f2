#include "Features/Timeline/Panel/TimelinePanelInputs.h"

namespace velotrine {

const QList<TimelineClip>& TimelinePanelInputs::sourceClipList() const
{
    static const QList<TimelineClip> kNone;
    return sourceClips ? *sourceClips : kNone;
}

} // namespace velotrine
