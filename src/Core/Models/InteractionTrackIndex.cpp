// The tables and lookups of InteractionTrackIndex; the sampling that uses them is in
// CursorSampling.cpp.
#include "Core/Models/InteractionTrackIndex.h"

#include "Core/Models/InteractionTrackSpine.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

// Enough for the open project's track in the preview and an export of another.
constexpr size_t kCachedTracks = 3;
constexpr size_t kCachedSpines = 2;

constexpr double kPastSlack = 0.001; // an event counts as past up to 1 ms after the probe
constexpr double kUpcomingDragSeconds = 0.28;

bool isMotion(InteractionEventKind kind)
{
    return kind == InteractionEventKind::move || kind == InteractionEventKind::dragStart
        || kind == InteractionEventKind::drag;
}

// move ... dragEnd: the six pointer kinds.
bool isPointerKind(InteractionEventKind kind) { return kind <= InteractionEventKind::dragEnd; }

bool isPress(InteractionEventKind kind)
{
    return kind >= InteractionEventKind::click && kind <= InteractionEventKind::dragEnd;
}

// The thinned path: events closer than 0.02 s to the last kept one replace it (motions) or
// are dropped (presses and releases).
std::vector<int> pointerPathEvents(const QList<InteractionEvent>& events)
{
    std::vector<int> dense;
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (isMotion(events[i].kind))
            dense.push_back(static_cast<int>(i));
    }
    if (dense.size() >= 2) {
        const double span = std::max(events[dense.back()].time.seconds - events[dense.front()].time.seconds, 0.001);
        if (span / static_cast<double>(dense.size() - 1) <= 0.12)
            return dense;
    }
    std::vector<int> path;
    for (qsizetype i = 0; i < events.size(); ++i) {
        const InteractionEvent& event = events[i];
        if (!isPointerKind(event.kind))
            continue;
        if (!path.empty() && std::abs(event.time.seconds - events[path.back()].time.seconds) < 0.02) {
            if (isMotion(event.kind))
                path.back() = static_cast<int>(i);
            continue;
        }
        path.push_back(static_cast<int>(i));
    }
    return path;
}

// Positions closer than this are the same resting place.
constexpr double kSamePlaceDistance = 0.018;

double distance(QPointF a, QPointF b)
{
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    return std::sqrt(dx * dx + dy * dy);
}

// One step of the walk that finds where the pointer came to rest: a motion within 0.018 of
// the running mean joins its cluster, any other starts a new one. Shared by the scanning
// and the precomputed tables so both give bit-identical answers. True when the event began
// a new cluster.
bool joinRestCluster(InteractionTrackIndex::RestCluster& cluster, int event, QPointF position)
{
    if (cluster.count > 0) {
        const QPointF mean(cluster.sumX / cluster.count, cluster.sumY / cluster.count);
        if (distance(position, mean) < kSamePlaceDistance) {
            cluster.sumX += position.x();
            cluster.sumY += position.y();
            ++cluster.count;
            return false;
        }
    }
    cluster = { event, position.x(), position.y(), 1 };
    return true;
}

} // namespace

std::shared_ptr<const InteractionTrackIndex> InteractionTrackIndex::of(const InteractionTrack& track)
{
    static std::mutex mutex;
    static std::vector<std::shared_ptr<const InteractionTrackIndex>> cache; // guarded by mutex; most recent last
    const auto sameLists = [&](const std::shared_ptr<const InteractionTrackIndex>& index) {
        const InteractionTrack& held = index->m_track;
        return held.events.constData() == track.events.constData() && held.events.size() == track.events.size()
            && held.cursorSprites.constData() == track.cursorSprites.constData()
            && held.cursorSprites.size() == track.cursorSprites.size() && held.captureWidth == track.captureWidth
            && held.captureHeight == track.captureHeight;
    };
    const auto find = [&]() -> std::shared_ptr<const InteractionTrackIndex> {
        const auto found = std::find_if(cache.begin(), cache.end(), sameLists);
        if (found == cache.end())
            return nullptr;
        std::rotate(found, found + 1, cache.end());
        return cache.back();
    };
    {
        const std::lock_guard lock(mutex);
        if (auto index = find())
            return index;
    }
    // Built outside the lock; a thread that raced us may have built the same tables.
    auto built = std::make_shared<const InteractionTrackIndex>(track, Lookup::search);
    const std::lock_guard lock(mutex);
    if (auto index = find())
        return index;
    cache.push_back(built);
    if (cache.size() > kCachedTracks)
        cache.erase(cache.begin());
    return built;
}

InteractionTrackIndex::InteractionTrackIndex(const InteractionTrack& track, Lookup lookup)
    : m_track(track)
    , m_lookup(lookup)
{
    const QList<InteractionEvent>& events = m_track.events;
    const auto count = static_cast<size_t>(events.size());
    m_times.reserve(count);
    m_positions.reserve(count);
    m_spriteOf.reserve(count);

    // Read through a const reference: a non-const operator[] would detach the copy's list from
    // the track's, and the cache, keyed by the lists' identity, would never answer again.
    const QList<CapturedCursor>& sprites = m_track.cursorSprites;
    QHash<QString, int> spriteIndex;
    for (qsizetype i = 0; i < sprites.size(); ++i) {
        if (!spriteIndex.contains(sprites[i].id)) // the first entry of an id answers
            spriteIndex.insert(sprites[i].id, static_cast<int>(i));
    }

    bool ordered = true;
    for (qsizetype i = 0; i < events.size(); ++i) {
        const InteractionEvent& event = events[i];
        const int index = static_cast<int>(i);
        const double time = event.time.seconds;
        if (std::isnan(time) || (i > 0 && !(time >= m_times.back())))
            ordered = false;
        m_times.push_back(time);
        m_positions.push_back(m_track.normalizedPosition(event));
        const int sprite = event.cursorSpriteID ? spriteIndex.value(*event.cursorSpriteID, -1) : -1;
        m_spriteOf.push_back(sprite);

        const InteractionEventKind kind = event.kind;
        if (kind != InteractionEventKind::keyActivity && kind != InteractionEventKind::cursorHide)
            m_anchors.push_back(index);
        if (isPress(kind))
            m_presses.push_back(index);
        const bool pointerLike = isPointerKind(kind) || kind == InteractionEventKind::cursorShow;
        if (pointerLike)
            m_pointers.push_back(index);
        if (pointerLike && sprite >= 0)
            m_spriteEvents.push_back(index);
        if (isMotion(kind)) {
            m_motions.push_back(index);
            m_motionTimes.push_back(time);
        }
        if (kind == InteractionEventKind::dragStart || kind == InteractionEventKind::drag)
            m_dragTimes.push_back(time);
        if (kind == InteractionEventKind::click || kind == InteractionEventKind::doubleClick)
            m_clicks.push_back(index);
        if (kind == InteractionEventKind::scroll && std::abs(event.deltaX) + std::abs(event.deltaY) >= 0.35)
            m_scrolls.push_back(index);
        if (kind == InteractionEventKind::keyActivity && event.keyLabel && !event.keyLabel->isEmpty())
            m_keyPresses.push_back(index);
    }
    if (!ordered)
        m_lookup = Lookup::scan;

    m_path = pointerPathEvents(events);
    m_pathTimes.reserve(m_path.size());
    for (int event : m_path)
        m_pathTimes.push_back(time(event));

    if (m_lookup == Lookup::search) {
        m_restClusters.reserve(m_motions.size());
        RestCluster cluster;
        for (int event : m_motions) {
            joinRestCluster(cluster, event, position(event));
            m_restClusters.push_back(cluster);
        }
    }
}

std::shared_ptr<const InteractionTrackIndex::Spine> InteractionTrackIndex::spineFor(
    const QList<TimelineClip>& screenClips) const
{
    {
        const std::lock_guard lock(m_spineMutex);
        const auto found = std::find_if(m_spines.begin(), m_spines.end(),
            [&](const std::shared_ptr<const Spine>& spine) { return spine->matches(screenClips); });
        if (found != m_spines.end()) {
            std::rotate(found, found + 1, m_spines.end());
            return m_spines.back();
        }
    }
    auto built = std::make_shared<const Spine>(*this, screenClips);
    const std::lock_guard lock(m_spineMutex);
    m_spines.push_back(built);
    if (m_spines.size() > kCachedSpines)
        m_spines.erase(m_spines.begin());
    return built;
}

InteractionTrackIndex::Past InteractionTrackIndex::pastAt(double probe) const
{
    if (m_lookup != Lookup::search)
        return { probe, -1 };
    const double bound = probe + kPastSlack;
    const auto end = std::partition_point(m_times.begin(), m_times.end(), [&](double t) { return t <= bound; });
    return { probe, static_cast<int>(end - m_times.begin()) };
}

int InteractionTrackIndex::lastPast(const std::vector<int>& members, const Past& past) const
{
    if (m_lookup == Lookup::search) {
        const auto end = std::lower_bound(members.begin(), members.end(), past.count);
        return end == members.begin() ? -1 : *(end - 1);
    }
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        if (time(*it) <= past.probe + kPastSlack)
            return *it;
    }
    return -1;
}

bool InteractionTrackIndex::isPointerDragging(const Past& past) const
{
    const int last = lastPast(m_presses, past);
    return last >= 0 && (kind(last) == InteractionEventKind::dragStart || kind(last) == InteractionEventKind::drag);
}

bool InteractionTrackIndex::hasUpcomingDrag(int event) const
{
    const double from = time(event);
    const auto within = [&](double t) {
        const double after = t - from;
        return after >= 0 && after <= kUpcomingDragSeconds;
    };
    if (m_lookup == Lookup::search) {
        const auto first
            = std::partition_point(m_dragTimes.begin(), m_dragTimes.end(), [&](double t) { return t - from < 0; });
        return first != m_dragTimes.end() && within(*first);
    }
    return std::any_of(m_dragTimes.begin(), m_dragTimes.end(), within);
}

int InteractionTrackIndex::lastSignificantMotion(const Past& past) const
{
    if (m_lookup == Lookup::search) {
        const auto end = std::lower_bound(m_motions.begin(), m_motions.end(), past.count);
        return end == m_motions.begin() ? -1 : m_restClusters[static_cast<size_t>(end - m_motions.begin() - 1)].start;
    }
    RestCluster cluster;
    for (int event : m_motions) {
        if (time(event) <= past.probe + kPastSlack)
            joinRestCluster(cluster, event, position(event));
    }
    return cluster.start;
}

int InteractionTrackIndex::lastSignificantMotionBefore(const Past& past, double before, const Spine& spine) const
{
    RestCluster cluster;
    if (m_lookup == Lookup::scan) {
        for (int event : m_motions) {
            if (time(event) <= past.probe + kPastSlack && spine.timelineOf(time(event)) < before)
                joinRestCluster(cluster, event, position(event));
        }
        return cluster.start;
    }
    // The past motions form a prefix, walked as runs of qualifying motions between motions
    // whose timeline time reaches `before` (a cut shown later, or the newest motions). A new
    // cluster that the walk over every motion also began at that event leaves both walks in
    // the same state, so the precomputed clusters answer for the rest of the run.
    const auto pastEnd
        = static_cast<size_t>(std::lower_bound(m_motions.begin(), m_motions.end(), past.count) - m_motions.begin());
    size_t j = spine.nextMotion(0, pastEnd, before, Spine::Match::atOrAfter);
    if (j > 0)
        cluster = m_restClusters[j - 1];
    for (;;) {
        j = spine.nextMotion(j, pastEnd, before, Spine::Match::before);
        if (j >= pastEnd)
            return cluster.start;
        for (; j < pastEnd && spine.motionTimeline[j] < before; ++j) {
            const bool began = joinRestCluster(cluster, m_motions[j], position(m_motions[j]));
            if (began && m_restClusters[j].start == m_motions[j]) {
                j = spine.nextMotion(j + 1, pastEnd, before, Spine::Match::atOrAfter);
                cluster = m_restClusters[j - 1];
                break;
            }
        }
    }
}

int InteractionTrackIndex::nextSignificantMotion(double probe, QPointF from, double horizon) const
{
    const double bound = probe + kPastSlack;
    if (m_lookup == Lookup::scan) {
        for (int event : m_motions) {
            if (time(event) > bound && distance(position(event), from) >= kSamePlaceDistance)
                return event;
        }
        return -1;
    }
    auto it = std::partition_point(m_motionTimes.begin(), m_motionTimes.end(), [&](double t) { return t <= bound; });
    for (; it != m_motionTimes.end() && *it - probe <= horizon; ++it) {
        const int event = m_motions[static_cast<size_t>(it - m_motionTimes.begin())];
        if (distance(position(event), from) >= kSamePlaceDistance)
            return event;
    }
    return -1;
}

const CapturedCursor* InteractionTrackIndex::resolvedSprite(const Past& past, int preferred) const
{
    int sprite = preferred >= 0 ? m_spriteOf[static_cast<size_t>(preferred)] : -1;
    if (sprite < 0) {
        const int event = lastPast(m_spriteEvents, past);
        sprite = event >= 0 ? m_spriteOf[static_cast<size_t>(event)] : -1;
    }
    return sprite >= 0 ? &m_track.cursorSprites[sprite] : nullptr;
}

qsizetype InteractionTrackIndex::pathSegmentEnd(double probe) const
{
    if (m_lookup == Lookup::search) {
        const auto end
            = std::partition_point(m_pathTimes.begin() + 1, m_pathTimes.end() - 1, [&](double t) { return t < probe; });
        return end - m_pathTimes.begin();
    }
    for (size_t i = 1; i < m_pathTimes.size(); ++i) {
        if (m_pathTimes[i] >= probe)
            return static_cast<qsizetype>(i);
    }
    return static_cast<qsizetype>(m_pathTimes.size()) - 1;
}

} // namespace velotrine
