#pragma once

#include "Core/Models/TimelineClip.h"
#include "Core/Models/TimelineDocument.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>

namespace velotrine {

struct VelotrineProject;

// Compound (group) clips and their members. A member names its group in `parentID`; the
// downward walk visits each id once and upward walks stop after 32 ancestors, so a cycle of
// parents cannot hang them. A group may clip its members to its frame (`clipsToBounds`) or,
// as a mask group, to the outline of its mask source. Pure functions, any thread.
namespace CompoundLayer {

// Upward walks stop after this many ancestors.
inline constexpr int kMaximumAncestors = 32;

// The first clip of the id in list order, or null.
const TimelineClip* findClip(const QUuid& id, const QList<TimelineClip>& clips);

// How an upward walk ended.
enum class AncestorWalk {
    top, // past the outermost group
    missing, // a parent named by id is not there
    stopped, // the visitor said stop
    tooDeep, // kMaximumAncestors groups visited
};

// The one walk up a clip's group chain: from `parent`, each enclosing clip that `find(id)`
// gives (nearest first) is handed to `visit`, which returns false to stop. Every rule that
// looks at enclosing groups (visibility, clipping group, opacity, hidden lanes, animation)
// walks through here.
template <typename Find, typename Visit>
AncestorWalk walkAncestors(std::optional<QUuid> parent, Find&& find, Visit&& visit)
{
    for (int depth = 0; depth < kMaximumAncestors; ++depth) {
        if (!parent)
            return AncestorWalk::top;
        const TimelineClip* group = find(*parent);
        if (!group)
            return AncestorWalk::missing;
        if (!visit(*group))
            return AncestorWalk::stopped;
        parent = group->parentID;
    }
    return parent ? AncestorWalk::tooDeep : AncestorWalk::top;
}

// walkAncestors over a clip list, each parent found by findClip.
template <typename Visit>
AncestorWalk walkAncestors(const std::optional<QUuid>& parent, const QList<TimelineClip>& clips, Visit&& visit)
{
    return walkAncestors(
        parent, [&](const QUuid& id) { return findClip(id, clips); }, std::forward<Visit>(visit));
}

// The clips whose parentID is the id, in list order.
QList<TimelineClip> children(const QUuid& groupID, const QList<TimelineClip>& clips);

// Every clip below the group at any depth, breadth first, each level in list order; the
// group itself is never among them.
QList<TimelineClip> descendants(const QUuid& groupID, const QList<TimelineClip>& clips);

// Moves the group's descendants by `deltaSeconds` (none within 0.0001 s), never before 0,
// when packing, gap closing or swapping moves the group itself. The group is not moved.
void shiftDescendants(const QUuid& groupID, double deltaSeconds, TimelineDocument& timeline);
void shiftDescendants(const QUuid& groupID, double deltaSeconds, VelotrineProject& project);

// The descendants of every selected group added to the selection (ids without a clip stay).
QSet<QUuid> expandSelection(const QSet<QUuid>& ids, const QList<TimelineClip>& clips);

// Carries a change of a group's position, size, rotations, perspective and start (old to
// new) to its members, depth first through nested groups; other fields of the group (opacity,
// mask, crop ...) stay its own. Members keep at least 0.02 of size and never start before 0.
// Each group is visited once, so a cycle of parents cannot loop.
void cascadeTransform(const TimelineClip& oldGroup, const TimelineClip& newGroup, TimelineDocument& timeline);

// The clip's pose at a timeline time (its keyframes sampled at the local time).
LayerTransform pose(const TimelineClip& clip, double time);

// The first clip of each id and the group clips of each parent scope, for answering the
// upward walks of many layers at one time without searching the list at each step.
class Hierarchy {
public:
    // Keeps a reference: the list must outlive the hierarchy and stay unchanged.
    explicit Hierarchy(const QList<TimelineClip>& clips);
    const TimelineClip* find(const QUuid& id) const;
    // The group clips whose parentID is `parent` (none: the top level), in list order.
    const QList<TimelineClip>& groupsIn(const std::optional<QUuid>& parent) const;

private:
    const QList<TimelineClip>& m_clips;
    QHash<QUuid, qsizetype> m_first;
    QHash<QUuid, QList<TimelineClip>> m_groupsByParent;
    QList<TimelineClip> m_topLevelGroups;
};

// The lookups the rules below read, for clips kept with an index instead of walked in a list:
// `find` the first clip of an id (null for none), `members` the clips whose parentID is the id
// and `groupsIn` the group clips whose parentID is the parent (none: the top level), both in
// list order. Lookups made for a list answer as the list forms do.
struct ClipLookups {
    std::function<const TimelineClip*(const QUuid&)> find;
    std::function<QList<const TimelineClip*>(const QUuid&)> members;
    std::function<QList<const TimelineClip*>(const std::optional<QUuid>&)> groupsIn;
};

// The lookups of a clip list, each answered by walking it.
ClipLookups listLookups(const QList<TimelineClip>& clips);

// Whether every enclosing group is playing at the time (the clip's own span is not looked
// at): false under a missing parent, true after 32 ancestors.
bool isLayerVisible(const TimelineClip& clip, double time, const QList<TimelineClip>& clips);
bool isLayerVisible(const TimelineClip& clip, double time, const Hierarchy& hierarchy);
bool isLayerVisible(const TimelineClip& clip, double time, const ClipLookups& lookups);
// The nearest enclosing clip of kind group (at most 32 steps up), whatever its clipping flags.
std::optional<TimelineClip> clippingGroup(const TimelineClip& clip, const QList<TimelineClip>& clips);
const TimelineClip* clippingGroup(const TimelineClip& clip, const Hierarchy& hierarchy);
const TimelineClip* clippingGroup(const TimelineClip& clip, const ClipLookups& lookups);
// Of a mask group: the child with a shape style (or of kind shape or path) of the highest
// layer index, the earliest listed on ties.
std::optional<TimelineClip> maskSource(const TimelineClip& group, const QList<TimelineClip>& clips);
const TimelineClip* maskSource(const TimelineClip& group, const ClipLookups& lookups);
// The clip outlines its enclosing group's mask and is not drawn itself.
bool isMaskSource(const TimelineClip& clip, const QList<TimelineClip>& clips);
bool isMaskSource(const TimelineClip& clip, const ClipLookups& lookups);
// Whether the compound `editing` encloses the clip at any depth (the clip itself is not
// compared): its members are edited, so its groups do not cut them.
bool isInsideOpenCompound(const TimelineClip& clip, const QUuid& editing, const QList<TimelineClip>& clips);
bool isInsideOpenCompound(const TimelineClip& clip, const QUuid& editing, const ClipLookups& lookups);

// A frame around the clips posed at the time (their base transforms without one), or around
// only those with an inverted mask when there are any; rotation is ignored. The box grows
// from (1, 1)-(0, 0), not from infinities, so a clip wholly off the canvas on one side is
// framed from that edge. At least 0.04 on each side; no clips give the identity.
LayerTransform boundingTransform(const QList<TimelineClip>& clips, std::optional<double> time);
// The selection chrome's corner radius in points for a box.
double chromeCornerRadius(const LayerTransform& transform, double boxWidth, double boxHeight);

// The stretch of the timeline that playback covers (seconds): inside a compound, its span or
// the part of the play range within it when that is longer than 0.08 s.
std::pair<double, double> playbackWindow(const std::optional<TimelineClip>& compound,
    std::optional<std::pair<double, double>> playRange, double timelineEnd);

// The same edit on a whole project (only its timeline's clips change).
void cascadeTransform(const TimelineClip& oldGroup, const TimelineClip& newGroup, VelotrineProject& project);

} // namespace CompoundLayer

} // namespace velotrine
