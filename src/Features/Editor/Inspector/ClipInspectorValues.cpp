#include "Features/Editor/Inspector/ClipInspectorValues.h"

#include "Core/Commands/SetVolumeCommand.h"
#include "Features/Editor/Inspector/InspectorRouting.h"

#include <algorithm>
#include <cmath>

namespace velotrine::ClipInspectorValues {

QList<TimelineClip> speedable(const QList<TimelineClip>& clips)
{
    QList<TimelineClip> chosen;
    for (const TimelineClip& clip : clips)
        if (isTimedMediaTrack(clip.track))
            chosen.append(clip);
    return chosen;
}

QList<TimelineClip> audioClips(const QList<TimelineClip>& clips)
{
    QList<TimelineClip> chosen;
    for (const TimelineClip& clip : clips)
        if (InspectorRouting::takesBatchVolume(clip))
            chosen.append(clip);
    return chosen;
}

std::optional<double> sharedSpeed(const QList<TimelineClip>& speedable)
{
    if (speedable.isEmpty())
        return std::nullopt;
    const double first = speedable.first().speed;
    for (const TimelineClip& clip : speedable)
        if (!(std::abs(clip.speed - first) < kSpeedTolerance))
            return std::nullopt;
    return first;
}

std::optional<bool> sharedChangesPitch(const QList<TimelineClip>& speedable)
{
    if (speedable.isEmpty())
        return std::nullopt;
    const bool first = speedable.first().changesPitch;
    for (const TimelineClip& clip : speedable)
        if (clip.changesPitch != first)
            return std::nullopt;
    return first;
}

std::optional<double> sharedVolume(const QList<TimelineClip>& audioClips)
{
    if (audioClips.isEmpty())
        return std::nullopt;
    const double first = audioClips.first().volume;
    for (const TimelineClip& clip : audioClips)
        if (!(std::abs(clip.volume - first) < kVolumeTolerance))
            return std::nullopt;
    return first;
}

double batchSpeedValue(const QList<TimelineClip>& speedable)
{
    if (const std::optional<double> shared = sharedSpeed(speedable))
        return *shared;
    double sum = 0;
    for (const TimelineClip& clip : speedable)
        sum += clip.speed;
    return speedable.isEmpty() ? 0 : sum / double(speedable.size());
}

double batchVolumeValue(const QList<TimelineClip>& audioClips)
{
    if (const std::optional<double> shared = sharedVolume(audioClips))
        return *shared;
    double sum = 0;
    for (const TimelineClip& clip : audioClips)
        sum += clip.volume;
    return audioClips.isEmpty() ? 0 : sum / double(audioClips.size());
}

bool speedChipTinted(std::optional<double> speed, double chipSpeed)
{
    return speed && std::abs(*speed - chipSpeed) < kSpeedTolerance;
}

QString volumeHint(TrackKind track)
{
    if (track == TrackKind::interactionSounds)
        return QStringLiteral("Track fader for clicks & typing. Combines with Volume below.");
    return QStringLiteral("0% mute · 100% original · 200% boost. Preview and export follow this.");
}

double shownVolume(const TimelineClip& clip) { return clip.isMuted ? 0 : clip.volume; }

TimelineClip withVolume(TimelineClip clip, double volume)
{
    clip.volume = volume;
    clip.isMuted = volume <= SetVolumeCommand::kSilentVolume;
    return clip;
}

QList<TimelineClip> textChildren(const QList<TimelineClip>& children)
{
    QList<TimelineClip> texts;
    for (const TimelineClip& child : children)
        if (child.kind == ClipKind::caption || child.kind == ClipKind::title || child.textStyle)
            texts.append(child);
    std::stable_sort(texts.begin(), texts.end(),
        [](const TimelineClip& a, const TimelineClip& b) { return a.layerIndex > b.layerIndex; });
    return texts;
}

QString childName(const TimelineClip& child)
{
    if (child.label)
        return *child.label;
    return child.kind == ClipKind::caption ? QStringLiteral("Caption") : QStringLiteral("Title");
}

QString childText(const TimelineClip& child)
{
    if (child.textStyle)
        return child.textStyle->text;
    return child.label.value_or(QString());
}

QString textInsideHeading(int count)
{
    if (count == 1)
        return QStringLiteral("Text inside");
    return QStringLiteral("Text inside · %1").arg(count);
}

QString compoundName(const TimelineClip& compound) { return compound.label.value_or(QStringLiteral("Compound")); }

TimelineClip withShapeMask(TimelineClip compound, bool on)
{
    compound.isMaskGroup = on;
    if (on)
        compound.clipsToBounds = true;
    return compound;
}

double clampedTransitionDuration(double seconds)
{
    if (std::isnan(seconds))
        return kTransitionDurationLower;
    return std::clamp(seconds, kTransitionDurationLower, kTransitionDurationUpper);
}

} // namespace velotrine::ClipInspectorValues
