#include "Core/Models/CompoundLayer.h"

#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/OverlayPlaybackSlot.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <numbers>

namespace velotrine::CompoundLayer {

namespace {

// Positions of the descendants in `clips`, breadth first. One pass builds the child lists, so
// a walk costs one pass however many groups are nested.
QList<qsizetype> descendantPositions(const QUuid& groupID, const QList<TimelineClip>& clips)
{
    QHash<QUuid, QList<qsizetype>> childrenByParent;
    for (qsizetype i = 0; i < clips.size(); ++i) {
        if (clips[i].parentID)
            childrenByParent[*clips[i].parentID].append(i);
    }
    QList<qsizetype> result;
    QSet<QUuid> seen { groupID };
    QList<QUuid> queue { groupID };
    for (qsizetype head = 0; head < queue.size(); ++head) {
        const auto found = childrenByParent.constFind(queue[head]);
        if (found == childrenByParent.constEnd())
            continue;
        for (qsizetype position : *found) {
            const TimelineClip& clip = clips[position];
            if (seen.contains(clip.id))
                continue;
            seen.insert(clip.id);
            result.append(position);
            if (clip.kind == ClipKind::group)
                queue.append(clip.id);
        }
    }
    return result;
}

} // namespace

const TimelineClip* findClip(const QUuid& id, const QList<TimelineClip>& clips)
{
    const auto found = std::find_if(clips.cbegin(), clips.cend(), [&](const TimelineClip& c) { return c.id == id; });
    return found == clips.cend() ? nullptr : &*found;
}

QList<TimelineClip> children(const QUuid& groupID, const QList<TimelineClip>& clips)
{
    QList<TimelineClip> result;
    for (const TimelineClip& clip : clips) {
        if (clip.parentID == groupID)
            result.append(clip);
    }
    return result;
}

QList<TimelineClip> descendants(const QUuid& groupID, const QList<TimelineClip>& clips)
{
    QList<TimelineClip> result;
    for (qsizetype position : descendantPositions(groupID, clips))
        result.append(clips[position]);
    return result;
}

void shiftDescendants(const QUuid& groupID, double deltaSeconds, TimelineDocument& timeline)
{
    if (std::abs(deltaSeconds) <= 0.0001)
        return;
    QSet<QUuid> ids;
    for (qsizetype position : descendantPositions(groupID, timeline.clips))
        ids.insert(timeline.clips[position].id);
    if (ids.isEmpty())
        return;
    // Every clip carrying a descendant's id moves, duplicates included.
    for (TimelineClip& clip : timeline.clips) {
        if (!ids.contains(clip.id))
            continue;
        const double shifted = clip.start.seconds + deltaSeconds;
        clip.start = MediaTime(shifted >= 0 ? shifted : 0);
    }
}

namespace {

constexpr double kPositionEpsilon = 0.00001;
constexpr double kAngleEpsilon = 0.0001;
constexpr double kLeastMemberSize = 0.02;

template <typename Find, typename GroupsIn>
bool isVisibleWith(const TimelineClip& clip, double time, Find&& find, GroupsIn&& groupsIn)
{
    const AncestorWalk walk = walkAncestors(clip.parentID, find, [&](const TimelineClip& parent) {
        return OverlayPlaybackSlot::containsPlayhead(time, parent, groupsIn(parent.parentID));
    });
    return walk == AncestorWalk::top || walk == AncestorWalk::tooDeep;
}

template <typename Find> const TimelineClip* clippingGroupWith(const TimelineClip& clip, Find&& find)
{
    const TimelineClip* group = nullptr;
    walkAncestors(clip.parentID, find, [&](const TimelineClip& found) {
        if (found.kind == ClipKind::group)
            group = &found;
        return group == nullptr;
    });
    return group;
}

// Of a mask group: among the members `forEachMember` visits in list order, the one with a
// shape style (or of kind shape or path) of the highest layer index, the earliest on ties.
template <typename ForEachMember>
const TimelineClip* maskSourceAmong(const TimelineClip& group, ForEachMember&& forEachMember)
{
    if (group.kind != ClipKind::group || !group.isMaskGroup)
        return nullptr;
    const TimelineClip* best = nullptr;
    forEachMember([&](const TimelineClip& clip) {
        if (!clip.shapeStyle && clip.kind != ClipKind::shape && clip.kind != ClipKind::path)
            return;
        if (!best || clip.layerIndex > best->layerIndex)
            best = &clip;
    });
    return best;
}

const TimelineClip* firstWithID(const QList<TimelineClip>& clips, const QUuid& id) { return findClip(id, clips); }

QList<TimelineClip> groupsWithParent(const QList<TimelineClip>& clips, const std::optional<QUuid>& parent)
{
    QList<TimelineClip> groups;
    for (const TimelineClip& clip : clips) {
        if (clip.kind == ClipKind::group && clip.parentID == parent)
            groups.append(clip);
    }
    return groups;
}

void cascadeInto(
    const TimelineClip& oldGroup, const TimelineClip& newGroup, TimelineDocument& timeline, QSet<QUuid>& visited)
{
    if (oldGroup.kind != ClipKind::group && newGroup.kind != ClipKind::group)
        return;
    const LayerTransform& o = oldGroup.transform;
    const LayerTransform& n = newGroup.transform;
    const double sx = n.width / std::max(o.width, 0.0001);
    const double sy = n.height / std::max(o.height, 0.0001);
    const double dRot = n.rotation - o.rotation;
    const double dRX = n.rotateX - o.rotateX;
    const double dRY = n.rotateY - o.rotateY;
    const double dt = newGroup.start.seconds - oldGroup.start.seconds;
    if (std::abs(n.x - o.x) <= kPositionEpsilon && std::abs(n.y - o.y) <= kPositionEpsilon
        && std::abs(sx - 1) <= kPositionEpsilon && std::abs(sy - 1) <= kPositionEpsilon
        && std::abs(dRot) <= kAngleEpsilon && std::abs(dRX) <= kAngleEpsilon && std::abs(dRY) <= kAngleEpsilon
        && std::abs(n.perspective - o.perspective) <= kAngleEpsilon && std::abs(dt) <= kAngleEpsilon)
        return;

    const qsizetype count = timeline.clips.size();
    for (qsizetype index = 0; index < count && index < timeline.clips.size(); ++index) {
        if (timeline.clips[index].parentID != newGroup.id || visited.contains(timeline.clips[index].id))
            continue;
        const TimelineClip before = timeline.clips[index];
        TimelineClip member = before;
        LayerTransform& c = member.transform;
        double rx = c.x - o.x;
        double ry = c.y - o.y;
        if (std::abs(dRot) > kAngleEpsilon) {
            // Normalised units, no correction for the canvas's aspect.
            const double a = std::numbers::pi * dRot / 180;
            const double turnedX = rx * std::cos(a) - ry * std::sin(a);
            const double turnedY = rx * std::sin(a) + ry * std::cos(a);
            rx = turnedX;
            ry = turnedY;
            c.rotation += dRot;
        }
        c.x = n.x + rx * sx;
        c.y = n.y + ry * sy;
        c.width = std::max(c.width * sx, kLeastMemberSize);
        c.height = std::max(c.height * sy, kLeastMemberSize);
        c.rotateX += dRX;
        c.rotateY += dRY;
        c.perspective = n.perspective;
        if (std::abs(dt) > kAngleEpsilon) {
            const double moved = member.start.seconds + dt;
            member.start = MediaTime(moved >= 0 ? moved : 0);
        }
        timeline.clips[index] = member;
        if (member.kind == ClipKind::group) {
            visited.insert(member.id);
            cascadeInto(before, member, timeline, visited);
        }
    }
}

} // namespace

QSet<QUuid> expandSelection(const QSet<QUuid>& ids, const QList<TimelineClip>& clips)
{
    QSet<QUuid> result = ids;
    for (const QUuid& id : ids) {
        const TimelineClip* clip = firstWithID(clips, id);
        if (!clip || clip->kind != ClipKind::group)
            continue;
        for (qsizetype position : descendantPositions(id, clips))
            result.insert(clips[position].id);
    }
    return result;
}

void cascadeTransform(const TimelineClip& oldGroup, const TimelineClip& newGroup, TimelineDocument& timeline)
{
    QSet<QUuid> visited { newGroup.id, oldGroup.id };
    cascadeInto(oldGroup, newGroup, timeline, visited);
}

LayerTransform pose(const TimelineClip& clip, double time)
{
    return LayerKeyframeSampler::transform(time - clip.start.seconds, clip.transform, clip.keyframes, clip.autoAnimate);
}

Hierarchy::Hierarchy(const QList<TimelineClip>& clips)
    : m_clips(clips)
{
    m_first.reserve(clips.size());
    for (qsizetype i = 0; i < clips.size(); ++i) {
        const TimelineClip& clip = clips[i];
        if (!m_first.contains(clip.id))
            m_first.insert(clip.id, i);
        if (clip.kind != ClipKind::group)
            continue;
        if (clip.parentID)
            m_groupsByParent[*clip.parentID].append(clip);
        else
            m_topLevelGroups.append(clip);
    }
}

const TimelineClip* Hierarchy::find(const QUuid& id) const
{
    const auto found = m_first.constFind(id);
    return found == m_first.cend() ? nullptr : &m_clips[*found];
}

const QList<TimelineClip>& Hierarchy::groupsIn(const std::optional<QUuid>& parent) const
{
    static const QList<TimelineClip> none;
    if (!parent)
        return m_topLevelGroups;
    const auto found = m_groupsByParent.constFind(*parent);
    return found == m_groupsByParent.cend() ? none : *found;
}

bool isLayerVisible(const TimelineClip& clip, double time, const QList<TimelineClip>& clips)
{
    return isVisibleWith(
        clip, time, [&](const QUuid& id) { return firstWithID(clips, id); },
        [&](const std::optional<QUuid>& parent) { return groupsWithParent(clips, parent); });
}

bool isLayerVisible(const TimelineClip& clip, double time, const ClipLookups& lookups)
{
    return isVisibleWith(clip, time, lookups.find, lookups.groupsIn);
}

bool isLayerVisible(const TimelineClip& clip, double time, const Hierarchy& hierarchy)
{
    return isVisibleWith(
        clip, time, [&](const QUuid& id) { return hierarchy.find(id); },
        [&](const std::optional<QUuid>& parent) -> const QList<TimelineClip>& { return hierarchy.groupsIn(parent); });
}

std::optional<TimelineClip> clippingGroup(const TimelineClip& clip, const QList<TimelineClip>& clips)
{
    const TimelineClip* group = clippingGroupWith(clip, [&](const QUuid& id) { return firstWithID(clips, id); });
    return group ? std::optional<TimelineClip>(*group) : std::nullopt;
}

const TimelineClip* clippingGroup(const TimelineClip& clip, const Hierarchy& hierarchy)
{
    return clippingGroupWith(clip, [&](const QUuid& id) { return hierarchy.find(id); });
}

const TimelineClip* clippingGroup(const TimelineClip& clip, const ClipLookups& lookups)
{
    return clippingGroupWith(clip, lookups.find);
}

std::optional<TimelineClip> maskSource(const TimelineClip& group, const QList<TimelineClip>& clips)
{
    const TimelineClip* best = maskSourceAmong(group, [&](auto&& visit) {
        for (const TimelineClip& clip : clips) {
            if (clip.parentID == group.id)
                visit(clip);
        }
    });
    return best ? std::optional<TimelineClip>(*best) : std::nullopt;
}

const TimelineClip* maskSource(const TimelineClip& group, const ClipLookups& lookups)
{
    return maskSourceAmong(group, [&](auto&& visit) {
        for (const TimelineClip* member : lookups.members(group.id))
            visit(*member);
    });
}

bool isMaskSource(const TimelineClip& clip, const QList<TimelineClip>& clips)
{
    const std::optional<TimelineClip> group = clippingGroup(clip, clips);
    if (!group)
        return false;
    const std::optional<TimelineClip> source = maskSource(*group, clips);
    return source && source->id == clip.id;
}

bool isMaskSource(const TimelineClip& clip, const ClipLookups& lookups)
{
    const TimelineClip* group = clippingGroup(clip, lookups);
    const TimelineClip* source = group ? maskSource(*group, lookups) : nullptr;
    return source && source->id == clip.id;
}

bool isInsideOpenCompound(const TimelineClip& clip, const QUuid& editing, const QList<TimelineClip>& clips)
{
    return isInsideOpenCompound(clip, editing, listLookups(clips));
}

bool isInsideOpenCompound(const TimelineClip& clip, const QUuid& editing, const ClipLookups& lookups)
{
    // A parent that is the open compound counts even when the compound is not in the list.
    bool inside = false;
    walkAncestors(
        clip.parentID,
        [&](const QUuid& id) -> const TimelineClip* {
            inside = id == editing;
            return inside ? nullptr : lookups.find(id);
        },
        [](const TimelineClip&) { return true; });
    return inside;
}

ClipLookups listLookups(const QList<TimelineClip>& clips)
{
    const auto pointers = [](const QList<TimelineClip>& list, const auto& keep) {
        QList<const TimelineClip*> kept;
        for (const TimelineClip& clip : list) {
            if (keep(clip))
                kept.append(&clip);
        }
        return kept;
    };
    return { [&clips](const QUuid& id) { return findClip(id, clips); },
        [&clips, pointers](
            const QUuid& id) { return pointers(clips, [&](const TimelineClip& clip) { return clip.parentID == id; }); },
        [&clips, pointers](const std::optional<QUuid>& parent) {
            return pointers(clips,
                [&](const TimelineClip& clip) { return clip.kind == ClipKind::group && clip.parentID == parent; });
        } };
}

LayerTransform boundingTransform(const QList<TimelineClip>& clips, std::optional<double> time)
{
    QList<LayerTransform> poses;
    for (const TimelineClip& clip : clips)
        poses.append(time ? pose(clip, *time) : clip.transform);
    QList<LayerTransform> inverted;
    std::copy_if(poses.cbegin(), poses.cend(), std::back_inserter(inverted),
        [](const LayerTransform& p) { return p.invertMask; });
    const QList<LayerTransform>& framed = inverted.isEmpty() ? poses : inverted;
    if (framed.isEmpty())
        return LayerTransform::identity;
    double minX = 1, minY = 1, maxX = 0, maxY = 0;
    for (const LayerTransform& p : framed) {
        const double hw = p.width >= kLeastMemberSize ? p.width / 2 : 0.01;
        const double hh = std::max(p.height, kLeastMemberSize) / 2;
        minX = std::min(minX, p.x - hw);
        minY = std::min(minY, p.y - hh);
        maxX = std::max(maxX, p.x + hw);
        maxY = std::max(maxY, p.y + hh);
    }
    LayerTransform frame; // the identity
    frame.x = (minX + maxX) / 2;
    frame.y = (minY + maxY) / 2;
    frame.width = std::max(maxX - minX, 0.04);
    frame.height = std::max(maxY - minY, 0.04);
    frame.opacity = 1;
    frame.cornerRadius = 0.01;
    frame.maskShape = LayerTransform::MaskShape::rounded;
    return frame;
}

double chromeCornerRadius(const LayerTransform& transform, double boxWidth, double boxHeight)
{
    const double m = std::min(boxWidth, boxHeight);
    switch (transform.maskShape) {
    case LayerTransform::MaskShape::rounded:
        return transform.cornerRadius > 0.0001 && transform.cornerRadius * m > 0.5 ? transform.cornerRadius * m
                                                                                   : 0.04 * m;
    case LayerTransform::MaskShape::circle:
        return m / 2;
    case LayerTransform::MaskShape::rectangle:
    case LayerTransform::MaskShape::path:
        return 0;
    }
    return 0;
}

std::pair<double, double> playbackWindow(
    const std::optional<TimelineClip>& compound, std::optional<std::pair<double, double>> playRange, double timelineEnd)
{
    if (!compound) {
        if (!playRange)
            return { 0, std::max(timelineEnd, 0.05) };
        const auto [lo, hi] = *playRange;
        return { lo, hi >= lo + 0.05 ? hi : lo + 0.05 };
    }
    const double start = compound->start.seconds;
    const double end = start + std::max(compound->duration.seconds, 0.05);
    if (!playRange)
        return { start, end };
    const double lo = std::max(playRange->first, start);
    const double hi = std::min(playRange->second, end);
    if (hi - lo > 0.08)
        return { lo, hi };
    return { start, end };
}

void shiftDescendants(const QUuid& groupID, double deltaSeconds, VelotrineProject& project)
{
    shiftDescendants(groupID, deltaSeconds, project.timeline);
}

void cascadeTransform(const TimelineClip& oldGroup, const TimelineClip& newGroup, VelotrineProject& project)
{
    cascadeTransform(oldGroup, newGroup, project.timeline);
}

} // namespace velotrine::CompoundLayer
