#include "Core/Timeline/OverlayPlaybackSlot.h"

#include "Core/Utilities/Uuid.h"

#include <QHash>
#include <QHashFunctions>
#include <QSet>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace velotrine {
namespace {

constexpr double kHandOver = 1.0 / 600 + 0.000001; // how far a clip may outlive its follower's start
constexpr double kAbutment = 1.0 / 300;
constexpr double kLeadInWithFollower = 0.0005;
constexpr double kLeadInAlone = 0.002;
constexpr double kPictureTail = 1.0 / 30;
constexpr double kGapFloor = 0.000001;
constexpr double kBridgePad = 0.001;

bool isText(const TimelineClip& clip)
{
    return clip.kind == ClipKind::caption || clip.kind == ClipKind::title || clip.textStyle.has_value();
}

bool sameLane(const TimelineClip& a, const TimelineClip& b)
{
    return a.track == b.track && a.layerIndex == b.layerIndex;
}

QList<TimelineClip> clipsSortedByStart(QList<TimelineClip> clips)
{
    std::stable_sort(clips.begin(), clips.end(),
        [](const TimelineClip& a, const TimelineClip& b) { return a.start.seconds < b.start.seconds; });
    return clips;
}

// The lane's entry is replaced by a later candidate unless a rule keeps it.
bool candidateReplaces(const TimelineClip& candidate, const TimelineClip& entry, double time)
{
    const bool candidateFreezes = candidate.kind == ClipKind::freezeFrame;
    const bool entryFreezes = entry.kind == ClipKind::freezeFrame;
    if (candidateFreezes && !entryFreezes)
        return true;
    if (entryFreezes && !candidateFreezes)
        return false;
    if (time < candidate.start.seconds - kLeadInWithFollower)
        return false;
    if (candidate.start.seconds < entry.start.seconds)
        return false;
    const bool continuesMedium = std::abs(entry.endSeconds() - candidate.start.seconds) <= kAbutment
        && time <= entry.endSeconds() + kHandOver && candidate.mediaID == entry.mediaID;
    return !continuesMedium;
}

size_t hashDouble(double value, size_t seed)
{
    const double normalised = value == 0 ? 0.0 : value; // -0 hashes as 0
    return ::qHash(std::bit_cast<quint64>(normalised), seed);
}

} // namespace

QString OverlayPlaybackSlot::laneKey(const TimelineClip& clip)
{
    return enumName(clip.track) + QLatin1Char('#') + QString::number(clip.layerIndex);
}

namespace {

const TimelineClip& peerClip(const TimelineClip& peer) { return peer; }
const TimelineClip& peerClip(const TimelineClip* peer) { return *peer; }

template <typename Peers> bool claimsTime(double time, const TimelineClip& clip, const Peers& peers)
{
    const double start = clip.start.seconds;
    const double end = clip.endSeconds();
    if (isText(clip))
        return start <= time && time < end;

    std::optional<double> followerStart;
    for (const auto& listed : peers) {
        const TimelineClip& peer = peerClip(listed);
        if (peer.id == clip.id || !sameLane(peer, clip) || peer.start.seconds < end - kHandOver)
            continue;
        if (!followerStart || peer.start.seconds < *followerStart)
            followerStart = peer.start.seconds;
    }
    if (followerStart && *followerStart - end <= kAbutment)
        return time >= start - kLeadInWithFollower && time <= *followerStart + kHandOver;
    const double tail = isMediaPictureKind(clip.kind) ? kPictureTail : kHandOver;
    return time >= start - kLeadInAlone && time <= end + tail;
}

} // namespace

bool OverlayPlaybackSlot::containsPlayhead(double time, const TimelineClip& clip, const QList<TimelineClip>& peers)
{
    return claimsTime(time, clip, peers);
}

bool OverlayPlaybackSlot::containsPlayhead(
    double time, const TimelineClip& clip, const QList<const TimelineClip*>& peers)
{
    return claimsTime(time, clip, peers);
}

bool OverlayPlaybackSlot::bridgesPictureGap(double time, const QList<TimelineClip>& clips)
{
    if (clips.size() < 2)
        return false;
    const QList<TimelineClip> sorted = clipsSortedByStart(clips);
    for (qsizetype i = 1; i < sorted.size(); ++i) {
        const TimelineClip& previous = sorted[i - 1];
        const TimelineClip& next = sorted[i];
        const double gap = next.start.seconds - previous.endSeconds();
        if (gap > kGapFloor && gap <= kAbutment && previous.endSeconds() - kBridgePad <= time
            && time < next.start.seconds + kBridgePad)
            return true;
    }
    return false;
}

QList<TimelineClip> OverlayPlaybackSlot::preferredActiveClips(double time, const QList<TimelineClip>& clips)
{
    QList<const TimelineClip*> entries; // one per lane, in the order lanes were first met
    for (const TimelineClip& candidate : clips) {
        if (!containsPlayhead(time, candidate, clips))
            continue;
        const auto entry = std::find_if(
            entries.begin(), entries.end(), [&](const TimelineClip* held) { return sameLane(*held, candidate); });
        if (entry == entries.end())
            entries.append(&candidate);
        else if (candidateReplaces(candidate, **entry, time))
            *entry = &candidate;
    }

    QList<TimelineClip> result;
    if (entries.isEmpty()) {
        if (!bridgesPictureGap(time, clips))
            return result;
        const QList<TimelineClip> sorted = clipsSortedByStart(clips);
        for (auto it = sorted.crbegin(); it != sorted.crend(); ++it) {
            if (it->endSeconds() <= time + kBridgePad) {
                result.append(*it);
                break;
            }
        }
        return result;
    }
    std::stable_sort(entries.begin(), entries.end(), [](const TimelineClip* a, const TimelineClip* b) {
        if (a->track != b->track)
            return a->track < b->track;
        if (a->layerIndex != b->layerIndex)
            return a->layerIndex < b->layerIndex;
        return a->start.seconds < b->start.seconds;
    });
    result.reserve(entries.size());
    for (const TimelineClip* entry : entries)
        result.append(*entry);
    return result;
}

std::pair<double, double> OverlayPlaybackSlot::continuousMotionSpan(
    const TimelineClip& clip, const QList<TimelineClip>& clips)
{
    QList<TimelineClip> run;
    for (const TimelineClip& other : clips) {
        if (sameLane(other, clip) && other.mediaID == clip.mediaID)
            run.append(other);
    }
    run = clipsSortedByStart(std::move(run));
    const auto found = std::find_if(run.cbegin(), run.cend(), [&](const TimelineClip& c) { return c.id == clip.id; });
    if (found == run.cend())
        return { clip.start.seconds, clip.endSeconds() };
    qsizetype first = found - run.cbegin();
    qsizetype last = first;
    while (first > 0 && std::abs(run[first - 1].endSeconds() - run[first].start.seconds) <= kHandOver)
        --first;
    while (last + 1 < run.size() && std::abs(run[last].endSeconds() - run[last + 1].start.seconds) <= kHandOver)
        ++last;
    return { run[first].start.seconds, run[last].endSeconds() };
}

QList<OverlayPlaybackSlot> OverlayPlaybackSlot::activeSlots(double time, const QList<TimelineClip>& clips)
{
    QList<TimelineClip> active = preferredActiveClips(time, clips);
    std::stable_sort(active.begin(), active.end(),
        [](const TimelineClip& a, const TimelineClip& b) { return a.layerIndex < b.layerIndex; });
    QList<OverlayPlaybackSlot> result;
    QSet<QString> used;
    for (const TimelineClip& clip : active) {
        const QString id = laneKey(clip) + QLatin1Char('#') + uuidString(clip.mediaID.value_or(clip.id));
        if (used.contains(id))
            continue;
        used.insert(id);
        const auto [motionStart, motionEnd] = continuousMotionSpan(clip, clips);
        result.append({ id, clip, motionStart, motionEnd });
    }
    return result;
}

size_t qHash(const OverlayPlaybackSlot& slot, size_t seed)
{
    seed = qHash(slot.id, seed);
    seed = qHash(slot.clip.id, seed);
    seed = hashDouble(slot.clip.start.seconds, seed);
    seed = hashDouble(slot.clip.duration.seconds, seed);
    seed = hashDouble(slot.motionStart, seed);
    return hashDouble(slot.motionEnd, seed);
}

} // namespace velotrine
