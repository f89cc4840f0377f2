#pragma once

#include <QHash>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

struct MediaReference;
struct TimelineClip;
struct TimelinePanelInputs;
struct VelotrineProject;

// The project's media by id, the first reference of each id; built once per project value.
using TimelineMediaByID = QHash<QUuid, const MediaReference*>;
TimelineMediaByID timelineMediaByID(const VelotrineProject& project);

// The media reference a clip stands for: the one its media id names, else, for a system-audio
// clip, the first whose path contains "screen". `byID` (of the same project) spares the walk.
const MediaReference* timelineClipMediaReference(
    const VelotrineProject& project, const TimelineClip& clip, const TimelineMediaByID* byID = nullptr);

// The file of that reference inside the open package; none without a package, a reference or
// a path that stays inside the package. Reads no file's content; the package check resolves
// links.
std::optional<QString> timelineClipMediaPath(const TimelinePanelInputs& inputs, const TimelineClip& clip);

// The clip's media reference's package-relative path when it is a safe one; reads no file.
std::optional<QString> timelineClipMediaRelativePath(const VelotrineProject& project, const TimelineClip& clip);

} // namespace velotrine
