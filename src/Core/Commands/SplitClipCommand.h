#pragma once

#include "Core/Commands/CreatedIds.h"
#include "Core/Models/MediaTime.h"
#include "Core/Models/TimelineClip.h"

#include <QUuid>

#include <optional>
#include <utility>

namespace velotrine {

struct VelotrineProject;

// Cutting one clip in two at a timeline time and joining the two pieces again; the static
// halves of the split edit (SplitAllAtPlayheadCommand is the undoable command). Main thread,
// on the project passed in.
class SplitClipCommand {
public:
    SplitClipCommand() = delete;

    // The two pieces of `clip` cut at the timeline time `at` (which must lie more than 0.01 s
    // inside it): the left piece keeps the id, the right gets the next of `ids` and
    // `rightLinkGroupID` (a group from `ids` when the clip is linked and none is given). An
    // animated clip gets a seam keyframe on both pieces that holds its pose at the cut; the
    // seams and the right piece's keyframes take their ids from `ids` too. The source in points
    // keep what each piece shows: a reversed clip plays its span backwards, so its left piece
    // takes the later part of the span; a freeze frame shows the same frame on both.
    static std::pair<TimelineClip, TimelineClip> pieces(
        const TimelineClip& clip, MediaTime at, const std::optional<QUuid>& rightLinkGroupID, CreatedIds::Run& ids);

    // Cuts the first clip with the id, the right piece inserted after it under new ids; returns
    // the right piece's id. Throws "Clip not found" or "Split point must be inside the clip".
    static QUuid split(
        const QUuid& clipID, MediaTime at, const std::optional<QUuid>& rightLinkGroupID, VelotrineProject& project);
    // Joins the right piece back onto the left one (keyframes re-timed onto the left piece,
    // the seam's duplicate dropped) and removes it. Throws "Cannot undo split".
    static void unsplit(const QUuid& leftID, const QUuid& rightID, VelotrineProject& project);

    // A cut this close to either end of a clip does not cut it.
    static constexpr double kEdgeMarginSeconds = 0.01;
    static bool isInside(const TimelineClip& clip, MediaTime at);
};

} // namespace velotrine
