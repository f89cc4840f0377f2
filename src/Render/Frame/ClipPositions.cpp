#include "Render/Frame/ClipPositions.h"

#include "Core/Models/CompoundLayer.h"
#include "Render/Frame/ExportRenderSnapshot.h"

#include <algorithm>

namespace velotrine {

namespace {

template <typename Item>
void placeItems(
    const QList<Item>& items, QHash<QUuid, ClipPositions::Places>& places, qsizetype ClipPositions::Places::*slot)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        ClipPositions::Places& place = places[items[i].clipID];
        if (place.*slot < 0)
            place.*slot = i;
    }
}

template <typename Item> void describeList(const QList<Item>& list, const void*& data, qsizetype& size)
{
    data = list.constData();
    size = list.size();
}

QList<const TimelineClip*> clipsAt(const QList<qsizetype>& positions, const QList<TimelineClip>& clips)
{
    QList<const TimelineClip*> found;
    found.reserve(positions.size());
    for (const qsizetype position : positions)
        found.append(&clips[position]);
    return found;
}

} // namespace

bool ClipPositions::Lists::operator==(const Lists& other) const
{
    return std::equal(std::begin(data), std::end(data), std::begin(other.data))
        && std::equal(std::begin(size), std::end(size), std::begin(other.size));
}

void ClipPositions::placeClips(const QList<TimelineClip>& clips, Tables& tables)
{
    tables.places.reserve(clips.size());
    for (qsizetype i = 0; i < clips.size(); ++i) {
        const TimelineClip& clip = clips[i];
        Places& place = tables.places[clip.id];
        const bool first = place.clip < 0;
        if (first)
            place.clip = i;
        else
            tables.repeatedIDs = true;
        if (clip.parentID) {
            tables.children[*clip.parentID].append(i);
            if (first)
                tables.memberIDs[*clip.parentID].append(clip.id);
        }
        if (clip.kind != ClipKind::group)
            continue;
        if (clip.parentID)
            tables.groups[*clip.parentID].append(i);
        else
            tables.topLevelGroups.append(i);
    }
}

ClipPositions::ClipPositions(const QList<TimelineClip>& clips)
{
    auto tables = std::make_shared<Tables>();
    placeClips(clips, *tables);
    m_tables = std::move(tables);
    describeList(clips, m_lists.data[0], m_lists.size[0]);
}

ClipPositions::ClipPositions(const ExportRenderSnapshot& snapshot)
{
    auto tables = std::make_shared<Tables>();
    placeClips(snapshot.timelineClips, *tables);
    placeItems(snapshot.overlays, tables->places, &Places::image);
    placeItems(snapshot.cameraOverlays, tables->places, &Places::camera);
    placeItems(snapshot.videoOverlays, tables->places, &Places::video);
    placeItems(snapshot.textOverlays, tables->places, &Places::text);
    placeItems(snapshot.shapeOverlays, tables->places, &Places::shape);
    m_tables = std::move(tables);
    m_lists = listsOf(snapshot);
    m_placesItems = true;
}

ClipPositions::Lists ClipPositions::listsOf(const ExportRenderSnapshot& snapshot)
{
    Lists lists;
    describeList(snapshot.timelineClips, lists.data[0], lists.size[0]);
    describeList(snapshot.overlays, lists.data[1], lists.size[1]);
    describeList(snapshot.cameraOverlays, lists.data[2], lists.size[2]);
    describeList(snapshot.videoOverlays, lists.data[3], lists.size[3]);
    describeList(snapshot.textOverlays, lists.data[4], lists.size[4]);
    describeList(snapshot.shapeOverlays, lists.data[5], lists.size[5]);
    return lists;
}

bool ClipPositions::placesClips(const QList<TimelineClip>& clips) const
{
    // A copy of the list shares its clips until it is changed, and a change moves them.
    return m_tables && clips.constData() == m_lists.data[0] && clips.size() == m_lists.size[0];
}

const TimelineClip* ClipPositions::find(const QUuid& id, const QList<TimelineClip>& clips) const
{
    if (!placesClips(clips))
        return CompoundLayer::findClip(id, clips);
    const auto place = m_tables->places.constFind(id);
    if (place == m_tables->places.cend() || place->clip < 0)
        return nullptr;
    const TimelineClip& clip = clips[place->clip];
    return clip.id == id ? &clip : CompoundLayer::findClip(id, clips);
}

QList<const TimelineClip*> ClipPositions::children(const QUuid& id, const QList<TimelineClip>& clips) const
{
    if (placesClips(clips))
        return clipsAt(m_tables->children.value(id), clips);
    QList<const TimelineClip*> found;
    for (const TimelineClip& clip : clips) {
        if (clip.parentID == id)
            found.append(&clip);
    }
    return found;
}

QList<const TimelineClip*> ClipPositions::groupsIn(
    const std::optional<QUuid>& parent, const QList<TimelineClip>& clips) const
{
    if (placesClips(clips))
        return clipsAt(parent ? m_tables->groups.value(*parent) : m_tables->topLevelGroups, clips);
    QList<const TimelineClip*> found;
    for (const TimelineClip& clip : clips) {
        if (clip.kind == ClipKind::group && clip.parentID == parent)
            found.append(&clip);
    }
    return found;
}

CompoundLayer::ClipLookups ClipPositions::lookups(const QList<TimelineClip>& clips) const
{
    return { [this, &clips](const QUuid& id) { return find(id, clips); },
        [this, &clips](const QUuid& id) { return children(id, clips); },
        [this, &clips](const std::optional<QUuid>& parent) { return groupsIn(parent, clips); } };
}

bool ClipPositions::placesItemsOf(const ExportRenderSnapshot& snapshot) const
{
    return m_placesItems && m_tables && m_lists == listsOf(snapshot);
}

ClipPositions::Places ClipPositions::places(const QUuid& id) const
{
    return m_tables ? m_tables->places.value(id) : Places();
}

std::optional<ClipPositions> ClipPositions::rebased(
    const ExportRenderSnapshot& made, const ExportRenderSnapshot& now) const
{
    if (!placesItemsOf(made) || m_tables->repeatedIDs)
        return std::nullopt;
    const Lists lists = listsOf(now);
    if (!std::equal(std::begin(lists.size), std::end(lists.size), std::begin(m_lists.size)))
        return std::nullopt;
    ClipPositions positions = *this;
    positions.m_lists = lists;
    return positions;
}

} // namespace velotrine
