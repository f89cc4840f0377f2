#include "Core/Models/TimelineDocument.h"

#include "Core/Models/CompoundLayer.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <QJsonArray>

#include <algorithm>
#include <limits>

namespace velotrine {
namespace {

// A list that an older version wrote as its default; it reads as today's default.
constexpr TrackKind kLegacyStackOrder[] = { TrackKind::overlays, TrackKind::keyDisplay, TrackKind::captions,
    TrackKind::images, TrackKind::camera, TrackKind::broll, TrackKind::screen };

qsizetype defaultRank(TrackKind track)
{
    const auto order = defaultVisualStackOrder();
    return qsizetype(std::find(order.begin(), order.end(), track) - order.begin());
}

QList<TrackKind> trackList(const JsonReader& reader, QAnyStringView key)
{
    QList<TrackKind> tracks;
    const auto names = reader.optionalStringList(key);
    if (!names)
        return tracks;
    tracks.reserve(names->size());
    for (qsizetype i = 0; i < names->size(); ++i) {
        const auto track = enumFromName<TrackKind>(names->at(i));
        if (!track)
            reader.failCorrupted(QStringLiteral("%1[%2]").arg(key.toString()).arg(i),
                QStringLiteral("Cannot initialize TrackKind from invalid String value %1").arg(names->at(i)));
        tracks.append(*track);
    }
    return tracks;
}

QJsonArray trackArray(const QList<TrackKind>& tracks)
{
    QJsonArray array;
    for (TrackKind track : tracks)
        array.append(enumName(track));
    return array;
}

void appendUnique(QStringList& list, const QString& id)
{
    if (!list.contains(id))
        list.append(id);
}

} // namespace

TimelineDocument::ClipIndex TimelineDocument::clipIndex() const
{
    ClipIndex index;
    index.reserve(clips.size());
    for (qsizetype i = 0; i < clips.size(); ++i)
        if (!index.contains(clips[i].id))
            index.insert(clips[i].id, i);
    return index;
}

MediaTime TimelineDocument::duration() const
{
    const bool anyTopLevel
        = std::any_of(clips.begin(), clips.end(), [](const TimelineClip& clip) { return !clip.parentID; });
    const bool checkHidden = !nothingHidden();
    const ClipIndex index = checkHidden ? clipIndex() : ClipIndex();
    double latest = 0;
    bool found = false;
    for (const TimelineClip& clip : clips) {
        if (anyTopLevel && clip.parentID)
            continue;
        if (checkHidden && isClipHidden(clip, index))
            continue;
        if (isAudioTrack(clip.track) && (clip.isMuted || clip.volume <= 0.0001))
            continue;
        const double end = clip.endSeconds();
        if (!found || end > latest) {
            latest = end;
            found = true;
        }
    }
    return MediaTime(found && latest > 0.001 ? latest : 4.0);
}

QList<ZoomBlock> TimelineDocument::activeZooms() const
{
    return hiddenTracks.contains(TrackKind::zoomPan) ? QList<ZoomBlock>() : zooms;
}

bool TimelineDocument::isLaneHidden(const TimelineLane& lane) const
{
    if (hiddenTracks.contains(lane.track))
        return true;
    return !hiddenLanes.isEmpty() && hiddenLanes.contains(lane.id());
}

template <typename Find> bool TimelineDocument::isClipHiddenWith(const TimelineClip& clip, Find&& find) const
{
    if (nothingHidden())
        return false;
    if (isLaneHidden(clip.lane()))
        return true;
    return CompoundLayer::walkAncestors(clip.parentID, find, [&](const TimelineClip& group) {
        return !isLaneHidden(group.lane());
    }) == CompoundLayer::AncestorWalk::stopped;
}

QList<TimelineClip> TimelineDocument::visibleClips() const
{
    const ClipIndex index = clipIndex();
    QList<TimelineClip> visible;
    for (const TimelineClip& clip : clips) {
        if (!isClipHidden(clip, index))
            visible.append(clip);
    }
    return visible;
}

bool TimelineDocument::isClipHidden(const TimelineClip& clip) const
{
    return isClipHiddenWith(clip, [this](const QUuid& id) -> const TimelineClip* {
        const auto it = std::find_if(clips.begin(), clips.end(), [&](const TimelineClip& c) { return c.id == id; });
        return it == clips.end() ? nullptr : &*it;
    });
}

bool TimelineDocument::isClipHidden(const TimelineClip& clip, const ClipIndex& index) const
{
    return isClipHiddenWith(clip, [&](const QUuid& id) -> const TimelineClip* {
        const auto it = index.constFind(id);
        return it == index.constEnd() ? nullptr : &clips[*it];
    });
}

QList<TimelineLane> TimelineDocument::visibleLanes() const
{
    QList<TrackKind> present;
    for (const TimelineClip& clip : clips) {
        if (!present.contains(clip.track))
            present.append(clip.track);
    }
    if (!zooms.isEmpty() && !present.contains(TrackKind::zoomPan))
        present.append(TrackKind::zoomPan);
    if (clips.isEmpty())
        present.append(TrackKind::overlays);

    QList<TrackKind> walk = resolvedVisualStackOrder();
    for (TrackKind track : displayOrder()) {
        if (!participatesInVisualStack(track))
            walk.append(track);
    }

    QList<TimelineLane> lanes;
    for (TrackKind track : walk) {
        if (!present.contains(track))
            continue;
        if (!supportsMultipleLanes(track)) {
            lanes.append({ track, 0 });
            continue;
        }
        QList<std::int64_t> layers;
        for (const TimelineClip& clip : clips) {
            if (clip.track != track || !(clip.duration.seconds > 0.001))
                continue;
            const std::int64_t layer = std::max<std::int64_t>(clip.layerIndex, 0);
            if (!layers.contains(layer))
                layers.append(layer);
        }
        if (layers.isEmpty()) {
            lanes.append({ track, 0 });
            continue;
        }
        if (laneFamily(track) == TrackLaneFamily::laneTimed)
            std::sort(layers.begin(), layers.end(), std::greater<>());
        else
            std::sort(layers.begin(), layers.end());
        for (std::int64_t layer : layers)
            lanes.append({ track, layer });
    }
    return lanes;
}

QList<TrackKind> TimelineDocument::resolvedVisualStackOrder() const
{
    const auto defaults = defaultVisualStackOrder();
    QList<TrackKind> order;
    const bool legacy = std::equal(
        visualStackOrder.begin(), visualStackOrder.end(), std::begin(kLegacyStackOrder), std::end(kLegacyStackOrder));
    if (visualStackOrder.isEmpty() || legacy) {
        return QList<TrackKind>(defaults.begin(), defaults.end());
    }
    for (TrackKind track : visualStackOrder) {
        // A repeated entry would list the track's lanes twice.
        if (participatesInVisualStack(track) && !order.contains(track))
            order.append(track);
    }
    for (TrackKind track : defaults) {
        if (order.contains(track))
            continue;
        const qsizetype rank = defaultRank(track);
        const auto later
            = std::find_if(order.begin(), order.end(), [&](TrackKind entry) { return defaultRank(entry) > rank; });
        order.insert(later, track);
    }
    return order;
}

QList<TrackKind> TimelineDocument::presentVisualStackTracks() const
{
    QList<TrackKind> result;
    for (TrackKind track : resolvedVisualStackOrder()) {
        const bool present = clips.isEmpty()
            ? track == TrackKind::overlays
            : std::any_of(clips.begin(), clips.end(), [&](const TimelineClip& clip) { return clip.track == track; });
        if (present)
            result.append(track);
    }
    return result;
}

void TimelineDocument::setLaneHidden(const TimelineLane& lane, bool hidden)
{
    const TrackKind track = lane.track;
    if (!supportsMultipleLanes(track)) {
        if (hidden) {
            if (!hiddenTracks.contains(track))
                hiddenTracks.append(track);
        } else {
            hiddenTracks.removeAll(track);
            const QString prefix = laneIdPrefix(track);
            hiddenLanes.removeIf([&](const QString& id) { return id.startsWith(prefix); });
        }
        return;
    }
    if (hidden) {
        appendUnique(hiddenLanes, lane.id());
        return;
    }
    hiddenLanes.removeAll(lane.id());
    if (!hiddenTracks.contains(track))
        return;
    // Showing one lane of a wholly hidden track leaves only that lane visible. Layers are
    // compared as lanes (negative ones are lane 0), so the shown lane is never re-hidden.
    hiddenTracks.removeAll(track);
    for (const TimelineClip& clip : clips) {
        if (clip.track != track)
            continue;
        const std::int64_t layer = std::max<std::int64_t>(clip.layerIndex, 0);
        if (layer != lane.layerIndex)
            appendUnique(hiddenLanes, TimelineLane { track, layer }.id());
    }
}

void TimelineDocument::setLaneLocked(const TimelineLane& lane, bool locked)
{
    if (locked)
        appendUnique(lockedLanes, lane.id());
    else
        lockedLanes.removeAll(lane.id());
}

std::int64_t TimelineDocument::nextLayerIndex(
    TrackKind track, const std::optional<QUuid>& parentID, const std::optional<QUuid>& excluding) const
{
    if (!supportsMultipleLanes(track))
        return 0;
    std::optional<std::int64_t> highest;
    for (const TimelineClip& clip : clips) {
        if (clip.track != track || clip.parentID != parentID || (excluding && clip.id == *excluding))
            continue;
        highest = highest ? std::max(*highest, clip.layerIndex) : clip.layerIndex;
    }
    if (!highest)
        return 0;
    // A stored layer at the top of the range must not overflow.
    return *highest == std::numeric_limits<std::int64_t>::max() ? *highest : *highest + 1;
}

QList<TimelineClip> TimelineDocument::clipsInScope(const std::optional<QUuid>& compoundID) const
{
    QList<TimelineClip> scope;
    for (const TimelineClip& clip : clips) {
        if (clip.parentID == compoundID)
            scope.append(clip);
    }
    return scope;
}

TimelineDocument TimelineDocument::scopedCopy(const std::optional<QUuid>& compoundID) const
{
    TimelineDocument copy = *this;
    copy.clips = clipsInScope(compoundID);
    if (compoundID) {
        copy.zooms.clear();
        copy.transitions.clear();
    }
    return copy;
}

TimelineDocument TimelineDocument::fromJson(const JsonReader& reader)
{
    TimelineDocument document;
    document.clips = reader.listOr<TimelineClip>("clips");
    document.zooms = reader.listOr<ZoomBlock>("zooms");
    document.transitions = reader.listOr<TransitionRef>("transitions");
    document.markers = reader.listOr<TimelineMarker>("markers");
    document.hiddenTracks = trackList(reader, "hiddenTracks");
    document.hiddenLanes = reader.optionalStringList("hiddenLanes").value_or(QStringList());
    document.lockedLanes = reader.optionalStringList("lockedLanes").value_or(QStringList());
    document.visualStackOrder = trackList(reader, "visualStackOrder");
    document.minimumDuration = reader.valueOr("minimumDuration", MediaTime(0));
    document.editorPixelsPerSecond = reader.doubleOr("editorPixelsPerSecond", 60);
    return document;
}

void TimelineDocument::writeJson(JsonWriter& writer) const
{
    writer.set("clips", clips);
    writer.set("editorPixelsPerSecond", editorPixelsPerSecond);
    writer.set("hiddenLanes", hiddenLanes);
    writer.set("hiddenTracks", trackArray(hiddenTracks));
    writer.set("lockedLanes", lockedLanes);
    writer.set("markers", markers);
    if (minimumDuration.seconds > 0.001)
        writer.set("minimumDuration", minimumDuration);
    writer.set("transitions", transitions);
    writer.set("visualStackOrder", trackArray(visualStackOrder));
    writer.set("zooms", zooms);
}

QJsonObject TimelineDocument::toJson() const { return jsonObjectOf(*this); }

} // namespace velotrine
