#pragma once

#include "Core/Models/TimelineClip.h"

#include <QUuid>

#include <optional>

namespace velotrine {

struct VelotrineProject;

// What the commands that create a clip from nothing (text, shapes) share.
namespace NewClipPlacement {

// A clip with the id and the neutral fields (no media, speed 1, volume 1, auto-animate).
TimelineClip blankClip(const QUuid& id, ClipKind kind, TrackKind track, MediaTime start, MediaTime duration);
// The lane on top of the track's lanes in the scope (at least 0).
std::int64_t topLane(const VelotrineProject& project, TrackKind track, const std::optional<QUuid>& parentID);
// Appends the clip and sorts the clips by start; its id.
QUuid insert(VelotrineProject& project, TimelineClip clip);
// Removes every clip with the id.
void remove(VelotrineProject& project, const std::optional<QUuid>& id);

} // namespace NewClipPlacement

} // namespace velotrine
