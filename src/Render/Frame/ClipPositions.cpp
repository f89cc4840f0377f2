#include "Render/Frame/ClipPositions.h"

#include "Core/Models/CompoundLayer.h"
#include "Render/Frame/ExportRenderSnapshot.h"

#include <algorithm>

namespace velotrine {

namespace {

template <typename Item>
void placeItems(const QList<Item>& items, QHash<QUuid, ClipPositions::ItemPlaces>& places,
    qsizetype ClipPositions::ItemPlaces::*slot)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        ClipPositions::ItemPlaces& place = places[items[i].clipID];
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
    tables.first.reserve(clips.size());
    for (qsizetype i = 0; i < clips.size(); ++i) {
        const TimelineClip& clip = clips[i];
        if (tables.first.contains(clip.id))
            tables.repeatedIDs = true;
        else
            tables.first.insert(clip.id, i);
        if (clip.parentID)
            tables.children[*clip.parentID].append(i);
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
    tables->items.reserve(snapshot.timelineClips.size());
    placeItems(snapshot.overlays, tables->items, &ItemPlaces::image);
    placeItems(snapshot.cameraOverlays, tables->items, &ItemPlaces::camera);
    placeItems(snapshot.videoOverlays, tables->items, &ItemPlaces::video);
    placeItems(snapshot.textOverlays, tables->items, &ItemPlaces::text);
    placeItems(snapshot.shapeOverlays, tables->items, &ItemPlaces::shape);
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
    const auto position = m_tables->first.constFind(id);
    if (position == m_tables->first.cend())
        return nullptr;
    const TimelineClip& clip = clips[*position];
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

ClipPositions::ItemPlaces ClipPositions::itemPlaces(const QUuid& id) const
{
    return m_tables ? m_tables->items.value(id) : ItemPlaces();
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
