#pragma once

#include "Core/Models/TimelineClip.h"

#include <QList>
#include <QString>

#include <optional>

namespace velotrine {

// What the plain, compound, batch and transition inspectors show, derived from the values
// they are given: pure functions, no widgets, any thread.
namespace ClipInspectorValues {

// Speeds this close count as one, and a chip matches a speed this close.
inline constexpr double kSpeedTolerance = 0.03;
// Volumes this close count as one in a batch.
inline constexpr double kVolumeTolerance = 0.02;
inline constexpr double kSpeedLower = 0.25;
inline constexpr double kSpeedUpper = 8.0;
inline constexpr double kVolumeUpper = 2.0;
inline constexpr double kTransitionDurationLower = 0.12;
inline constexpr double kTransitionDurationUpper = 2.0;

// The clips a batch retimes (on the first eight tracks) and those whose volume it sets
// (the sound tracks, b-roll clips, screen clips), each in input order.
QList<TimelineClip> speedable(const QList<TimelineClip>& clips);
QList<TimelineClip> audioClips(const QList<TimelineClip>& clips);

// The first clip's value when every other is within the tolerance (equal for the pitch),
// none when they disagree or there is no clip.
std::optional<double> sharedSpeed(const QList<TimelineClip>& speedable);
std::optional<bool> sharedChangesPitch(const QList<TimelineClip>& speedable);
// The stored volume; the muted flag is not looked at.
std::optional<double> sharedVolume(const QList<TimelineClip>& audioClips);
// Where a batch slider sits: the shared value, else the mean (0 without clips).
double batchSpeedValue(const QList<TimelineClip>& speedable);
double batchVolumeValue(const QList<TimelineClip>& audioClips);

// A speed chip is tinted while a speed is known and within the tolerance of the chip's.
bool speedChipTinted(std::optional<double> speed, double chipSpeed);

// The plain clip inspector's rows (the reverse, freeze and audio rows follow the kinds' own
// traits: isMovieKind, isFreezableKind, isAudioTrack).
QString volumeHint(TrackKind track);
// 0 while muted, else the stored volume.
double shownVolume(const TimelineClip& clip);
// The clip at a volume, muted at SetVolumeCommand's silent level or below.
TimelineClip withVolume(TimelineClip clip, double volume);

// The compound's text children: captions, titles and anything with a text style, highest
// layer first (a stable sort, so equal layers keep their order).
QList<TimelineClip> textChildren(const QList<TimelineClip>& children);
// "Caption" for an unlabelled caption, "Title" for any other unlabelled text child.
QString childName(const TimelineClip& child);
// The style's text, else the label, else nothing.
QString childText(const TimelineClip& child);
// "Text inside", or "Text inside · N" for any other count.
QString textInsideHeading(int count);
// The label, or "Compound" for none.
QString compoundName(const TimelineClip& compound);
// Shape mask on also clips to the frame; off leaves the clipping alone.
TimelineClip withShapeMask(TimelineClip compound, bool on);

// A transition's duration held in 0.12 ... 2.0 (a NaN gives the lower end).
double clampedTransitionDuration(double seconds);

} // namespace ClipInspectorValues

} // namespace velotrine
