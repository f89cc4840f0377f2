#include "Core/Timeline/TimelineClipIndex.h"

#include "Core/Models/CompoundLayer.h"

#include <QSet>

#include <algorithm>
#include <bit>

namespace velotrine {

namespace {

// Each word is scrambled (the splitmix64 finaliser) before it is folded in, so that nearby
// times and ids spread over all 64 bits.
constexpr std::uint64_t scramble(std::uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

class Hasher {
public:
    void add(std::uint64_t word) { m_state = (m_state ^ scramble(word + m_count++)) * 0x100000001b3ULL; }
    void add(double value) { add(std::bit_cast<std::uint64_t>(value)); }
    void add(bool value) { add(std::uint64_t(value ? 1 : 0)); }
    void add(const QUuid& id)
    {
        add((std::uint64_t(id.data1) << 32) | (std::uint64_t(id.data2) << 16) | id.data3);
        std::uint64_t tail = 0;
        for (unsigned char byte : id.data4)
            tail = (tail << 8) | byte;
        add(tail);
    }
    void add(const std::optional<QUuid>& id)
    {
        add(id.has_value());
        if (id)
            add(*id);
    }
    std::uint64_t value() const { return scramble(m_state); }

private:
    std::uint64_t m_state = 0xcbf29ce484222325ULL;
    std::uint64_t m_count = 0; // folds in the position, so swapped fields differ
};

} // namespace

QList<TimelineClip> timelineClipCopies(const QList<const TimelineClip*>& clips)
{
    QList<TimelineClip> copies;
    copies.reserve(clips.size());
    for (const TimelineClip* clip : clips)
        copies.append(*clip);
    return copies;
}

size_t qHash(const TimelineClipIndex::LaneKey& key, size_t seed)
{
    return qHashMulti(seed, int(key.track), key.layerIndex);
}

bool TimelineClipIndex::Record::isTextLike() const
{
    return TimelineClip::drawsText(kind, hasTextStyle, hasShapeStyle);
}

TimelineClipIndex::TimelineClipIndex(const QList<TimelineClip>& clips)
{
    records.reserve(std::size_t(clips.size()));
    recordIndexByID.reserve(clips.size());
    for (qsizetype i = 0; i < clips.size(); ++i) {
        const TimelineClip& clip = clips[i];
        const Record& record
            = records.emplace_back(Record { clip.id, clip.start.seconds, clip.endSeconds(), clip.track, clip.layerIndex,
                clip.parentID, clip.kind, clip.mediaID, clip.textStyle.has_value(), clip.shapeStyle.has_value() });
        recordIndexByID.insert(clip.id, i);

        const LaneKey key { clip.track, clip.layerIndex };
        auto lane = lanes.find(key);
        if (lane == lanes.end()) {
            lane = lanes.insert(key, {});
            laneOrder.push_back(key);
        }
        lane->push_back(i);
        double& longest = maxDurationByLane[key];
        longest = std::max(longest, std::max(record.end - record.start, 0.0));
        auto compact = compactGraphicByLane.find(key);
        if (compact == compactGraphicByLane.end())
            compactGraphicByLane.insert(key, isCompactGraphicKind(clip.kind));
        else if (*compact)
            *compact = isCompactGraphicKind(clip.kind);

        if (clip.parentID)
            childIDsByParent[*clip.parentID].append(clip.id);
        if (clip.kind == ClipKind::group)
            groupIDsByParent[clip.parentID].append(clip.id);
    }
    for (std::vector<qsizetype>& positions : lanes) {
        std::stable_sort(positions.begin(), positions.end(),
            [this](qsizetype a, qsizetype b) { return records[std::size_t(a)].start < records[std::size_t(b)].start; });
    }
}

const TimelineClipIndex& TimelineClipIndex::empty()
{
    static const TimelineClipIndex index;
    return index;
}

std::uint64_t TimelineClipIndex::fingerprint(const QList<TimelineClip>& clips)
{
    Hasher hasher;
    hasher.add(std::uint64_t(clips.size()));
    for (const TimelineClip& clip : clips) {
        hasher.add(clip.id);
        hasher.add(clip.start.seconds);
        hasher.add(clip.duration.seconds);
        hasher.add(std::uint64_t(clip.track));
        hasher.add(std::uint64_t(clip.layerIndex));
        hasher.add(clip.parentID);
        hasher.add(std::uint64_t(clip.kind));
        hasher.add(clip.mediaID);
        hasher.add(clip.textStyle.has_value());
        hasher.add(clip.shapeStyle.has_value());
    }
    return hasher.value();
}

qsizetype TimelineClipIndex::firstIndex(const std::vector<qsizetype>& lane, double startAtLeast) const
{
    const auto found = std::partition_point(lane.begin(), lane.end(),
        [this, startAtLeast](qsizetype position) { return records[std::size_t(position)].start < startAtLeast; });
    return qsizetype(found - lane.begin());
}

qsizetype TimelineClipIndex::firstIndexAfter(const std::vector<qsizetype>& lane, double startAbove) const
{
    const auto found = std::partition_point(lane.begin(), lane.end(),
        [this, startAbove](qsizetype position) { return records[std::size_t(position)].start <= startAbove; });
    return qsizetype(found - lane.begin());
}

QList<QUuid> TimelineClipIndex::ids(double seconds, double padSeconds, const Filter& filter) const
{
    const double lo = seconds - padSeconds;
    const double hi = seconds + padSeconds;
    QList<QUuid> result;
    for (const LaneKey& key : laneOrder) {
        const std::vector<qsizetype>& lane = *lanes.constFind(key);
        const double longest = maxDurationByLane.value(key, 0);
        const qsizetype from = firstIndex(lane, lo - longest);
        const qsizetype to = firstIndexAfter(lane, hi);
        for (qsizetype k = from; k < to; ++k) {
            const Record& record = records[std::size_t(lane[std::size_t(k)])];
            if (filter && !filter(record))
                continue;
            if (record.start < hi && record.end > lo)
                result.append(record.id);
        }
    }
    return result;
}

const std::vector<qsizetype>* TimelineClipIndex::lane(TrackKind track, std::int64_t layerIndex) const
{
    const auto found = lanes.constFind(LaneKey { track, layerIndex });
    return found == lanes.constEnd() ? nullptr : &*found;
}

QList<QUuid> TimelineClipIndex::ids(TrackKind track, std::int64_t layerIndex) const
{
    QList<QUuid> result;
    if (const std::vector<qsizetype>* positions = lane(track, layerIndex)) {
        result.reserve(qsizetype(positions->size()));
        for (qsizetype position : *positions)
            result.append(records[std::size_t(position)].id);
    }
    return result;
}

bool TimelineClipIndex::laneIsEmpty(TrackKind track, std::int64_t layerIndex) const
{
    const std::vector<qsizetype>* positions = lane(track, layerIndex);
    return !positions || positions->empty();
}

std::optional<bool> TimelineClipIndex::laneIsCompactGraphic(TrackKind track, std::int64_t layerIndex) const
{
    if (laneIsEmpty(track, layerIndex))
        return std::nullopt;
    return compactGraphicByLane.value(LaneKey { track, layerIndex }, false);
}

bool TimelineClipIndex::indexesAlike(const TimelineClip& a, const TimelineClip& b)
{
    return a.id == b.id && a.start.seconds == b.start.seconds && a.duration.seconds == b.duration.seconds
        && a.track == b.track && a.layerIndex == b.layerIndex && a.parentID == b.parentID && a.kind == b.kind
        && a.mediaID == b.mediaID && a.textStyle.has_value() == b.textStyle.has_value()
        && a.shapeStyle.has_value() == b.shapeStyle.has_value();
}

const TimelineClip* TimelineClipIndex::atRecord(const QList<TimelineClip>& clips, const QUuid& id) const
{
    // A later duplicate takes an earlier one's entry: the entries count the ids.
    if (clips.size() != qsizetype(records.size()) || recordIndexByID.size() != clips.size())
        return nullptr;
    const auto found = recordIndexByID.constFind(id);
    if (found == recordIndexByID.cend() || clips[*found].id != id)
        return nullptr;
    return &clips[*found];
}

std::optional<CompoundLayer::ClipLookups> TimelineClipIndex::lookups(const QList<TimelineClip>& clips) const
{
    if (clips.size() != qsizetype(records.size()) || recordIndexByID.size() != clips.size())
        return std::nullopt;
    const auto found = [this, &clips](const QList<QUuid>& ids) {
        QList<const TimelineClip*> listed;
        listed.reserve(ids.size());
        for (const QUuid& id : ids) {
            if (const TimelineClip* clip = atRecord(clips, id))
                listed.append(clip);
        }
        return listed;
    };
    return CompoundLayer::ClipLookups { [this, &clips](const QUuid& id) { return find(clips, id); },
        [this, found](const QUuid& id) { return found(childIDsByParent.value(id)); },
        [this, found](const std::optional<QUuid>& parent) {
            const auto groups = groupIDsByParent.find(parent);
            return groups == groupIDsByParent.end() ? QList<const TimelineClip*>() : found(groups->second);
        } };
}

const TimelineClip* TimelineClipIndex::find(const QList<TimelineClip>& clips, const QUuid& id) const
{
    if (const TimelineClip* clip = atRecord(clips, id))
        return clip;
    return timelineClip(clips, id);
}

QList<TimelineClip> TimelineClipIndex::clips(const QList<TimelineClip>& clips, const QList<QUuid>& ids) const
{
    return timelineClipCopies(clipPointers(clips, ids));
}

QList<const TimelineClip*> TimelineClipIndex::clipPointers(
    const QList<TimelineClip>& clips, const QList<QUuid>& ids) const
{
    QList<const TimelineClip*> found;
    found.reserve(ids.size());
    for (const QUuid& id : ids) {
        const TimelineClip* clip = atRecord(clips, id);
        if (!clip)
            return timelineClipPointers(clips, ids); // some other list, or an id it lacks
        found.append(clip);
    }
    return found;
}

const TimelineClipIndex& TimelineClipIndexCache::resolve(const QList<TimelineClip>& clips)
{
    m_shared = {};
    const std::uint64_t fingerprint = TimelineClipIndex::fingerprint(clips);
    if (!m_built || fingerprint != m_fingerprint) {
        m_fingerprint = fingerprint;
        m_index = TimelineClipIndex(clips);
        m_built = true;
    }
    return m_index;
}

const TimelineClipIndex& TimelineClipIndexCache::resolveShared(const QList<TimelineClip>& clips)
{
    if (m_built && !m_shared.isEmpty() && m_shared.constData() == clips.constData() && m_shared.size() == clips.size())
        return m_index;
    const TimelineClipIndex& index = resolve(clips);
    m_shared = clips;
    return index;
}

const TimelineClip* timelineClip(const QList<TimelineClip>& clips, const QUuid& id)
{
    return CompoundLayer::findClip(id, clips);
}

QList<TimelineClip> timelineClips(const QList<TimelineClip>& clips, const QList<QUuid>& ids)
{
    return timelineClipCopies(timelineClipPointers(clips, ids));
}

QList<const TimelineClip*> timelineClipPointers(const QList<TimelineClip>& clips, const QList<QUuid>& ids)
{
    if (ids.isEmpty())
        return {};
    if (ids.size() == 1) {
        const TimelineClip* clip = timelineClip(clips, ids.first());
        return clip ? QList<const TimelineClip*> { clip } : QList<const TimelineClip*> {};
    }
    const QSet<QUuid> wanted(ids.begin(), ids.end());
    QHash<QUuid, qsizetype> byID;
    for (qsizetype i = 0; i < clips.size(); ++i) {
        if (wanted.contains(clips[i].id))
            byID.insert(clips[i].id, i);
    }
    QList<const TimelineClip*> result;
    result.reserve(ids.size());
    for (const QUuid& id : ids) {
        const auto found = byID.constFind(id);
        if (found != byID.constEnd())
            result.append(&clips[*found]);
    }
    return result;
}

} // namespace velotrine
