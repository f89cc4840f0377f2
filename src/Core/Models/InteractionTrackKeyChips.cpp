// The key chips of InteractionTrack, over the key presses of its InteractionTrackIndex.
#include "Core/Models/InteractionTrack.h"
#include "Core/Models/InteractionTrackIndex.h"
#include "Core/Models/KeyDisplaySettings.h"
#include "Core/Timeline/TimelineTimeMapper.h"

#include <algorithm>

namespace velotrine {

namespace {

constexpr double kEarlyShow = 0.02; // a press this far ahead of the time is already shown
constexpr double kFadeStart = 0.65; // of the hold
constexpr double kMinimumFade = 0.05; // seconds

} // namespace

QList<InteractionTrack::KeyChipSample> InteractionTrack::keyDisplaySamples(
    double timelineSeconds, const KeyDisplaySettings& settings, const QList<TimelineClip>& screenClips) const
{
    QList<KeyChipSample> chips;
    if (!settings.visible)
        return chips;
    double source = timelineSeconds;
    if (!screenClips.isEmpty())
        source = TimelineTimeMapper::sourceTime(timelineSeconds, screenClips).value_or(timelineSeconds);
    const double hold = settings.effectiveHoldDuration();
    const int limit = settings.effectiveMaxVisible();
    const double fadeStart = kFadeStart * hold;
    const double fadeLength = std::max(hold - fadeStart, kMinimumFade);

    // The walk goes from the newest press back. With the events in time order the ages grow
    // along it: the presses still ahead are skipped by a binary search, and the first press
    // older than the hold ends the walk. Out of order, every press is looked at.
    const std::shared_ptr<const InteractionTrackIndex> index = InteractionTrackIndex::of(*this);
    const std::vector<int>& presses = index->keyPresses();
    const std::vector<double>& times = index->times();
    const bool ordered = index->lookup() == InteractionTrackIndex::Lookup::search;
    const auto isShownYet = [&](int event) { return source - times[static_cast<size_t>(event)] >= -kEarlyShow; };
    auto k = static_cast<std::ptrdiff_t>(presses.size());
    if (ordered)
        k = std::partition_point(presses.begin(), presses.end(), isShownYet) - presses.begin();
    while (k-- > 0) {
        const int event = presses[static_cast<size_t>(k)];
        if (!isShownYet(event))
            continue;
        const double age = source - times[static_cast<size_t>(event)];
        if (!(age <= hold)) {
            if (ordered)
                break;
            continue;
        }
        const double opacity = age <= fadeStart ? 1.0 : std::max(1 - (age - fadeStart) / fadeLength, 0.0);
        const InteractionEvent& press = index->track().events[event];
        chips.append({ press.id, *press.keyLabel, opacity, age });
        if (chips.size() >= limit)
            break;
    }
    std::reverse(chips.begin(), chips.end());
    return chips;
}

QList<InteractionTrack::MappedKeyChip> InteractionTrack::mappedKeyChips(const QList<TimelineClip>& screenClips) const
{
    const TimelineTimeMapper::MainSpine spine(screenClips);
    const std::shared_ptr<const InteractionTrackIndex> index = InteractionTrackIndex::of(*this);
    QList<MappedKeyChip> chips;
    for (const int event : index->keyPresses()) {
        const InteractionEvent& press = index->track().events[event];
        if (const std::optional<double> time = spine.timelineTime(press.time.seconds))
            chips.append({ press.id, *press.keyLabel, *time });
    }
    std::stable_sort(chips.begin(), chips.end(),
        [](const MappedKeyChip& a, const MappedKeyChip& b) { return a.timelineTime < b.timelineTime; });
    return chips;
}

bool InteractionTrack::hasRecordedKeyShortcuts() const
{
    return !events.isEmpty() && !InteractionTrackIndex::of(*this)->keyPresses().empty();
}

} // namespace velotrine
