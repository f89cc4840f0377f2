#pragma once

#include <QHash>
#include <QList>
#include <QUuid>

namespace velotrine {

struct TimelineClip;
struct VelotrineProject;

// The shared body of the commands that set one flag of several clips: the former values by
// clip id, and their undo. Main thread.
namespace ClipFlagEdit {

using Previous = QHash<QUuid, bool>;

// Whether any id names a clip.
bool anyClip(const QList<QUuid>& ids, const VelotrineProject& project);
// For each id in order with a clip: records the flag's value under the id, then sets it.
Previous set(const QList<QUuid>& ids, bool TimelineClip::*flag, bool value, VelotrineProject& project,
    void (*alsoChange)(TimelineClip&) = nullptr);
// Puts each recorded value back on the first clip with the id; gone clips are passed over.
void restore(const Previous& previous, bool TimelineClip::*flag, VelotrineProject& project);

} // namespace ClipFlagEdit

} // namespace velotrine
