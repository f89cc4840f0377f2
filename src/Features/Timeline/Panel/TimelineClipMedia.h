#pragma once

#include <QString>

#include <optional>

namespace velotrine {

struct TimelineClip;
struct TimelinePanelInputs;
struct VelotrineProject;

// The file a clip's media reference names inside the open package; none without a package,
// a media id, a reference or a path that stays inside the package.
std::optional<QString> timelineClipMediaPath(const TimelinePanelInputs& inputs, const TimelineClip& clip);

// The clip's media reference's package-relative path when it is a safe one; reads no file.
std::optional<QString> timelineClipMediaRelativePath(const VelotrineProject& project, const TimelineClip& clip);

} // namespace velotrine
