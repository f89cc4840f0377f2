#include "Core/Models/TrackKind.h"

#include <QHashFunctions>

#include <algorithm>

namespace velotrine {
namespace {

constexpr TrackKind kAllTracks[] = {
    TrackKind::screen,
    TrackKind::camera,
    TrackKind::microphone,
    TrackKind::systemAudio,
    TrackKind::interactionSounds,
    TrackKind::music,
    TrackKind::soundEffects,
    TrackKind::broll,
    TrackKind::images,
    TrackKind::overlays,
    TrackKind::captions,
    TrackKind::keyDisplay,
    TrackKind::zoomPan,
    TrackKind::effects,
    TrackKind::cameraLayout,
    TrackKind::markers,
};

constexpr TrackKind kDisplayOrder[] = {
    TrackKind::captions,
    TrackKind::overlays,
    TrackKind::keyDisplay,
    TrackKind::images,
    TrackKind::camera,
    TrackKind::broll,
    TrackKind::screen,
    TrackKind::zoomPan,
    TrackKind::effects,
    TrackKind::cameraLayout,
    TrackKind::markers,
    TrackKind::systemAudio,
    TrackKind::microphone,
    TrackKind::interactionSounds,
    TrackKind::music,
    TrackKind::soundEffects,
};

constexpr std::size_t kVisualStackCount = 7; // the front of kDisplayOrder

// One row per track, in declaration order: every trait of a track is read from here.
struct TrackKindTraits {
    TrackKind track;
    const char* displayName;
    TrackLaneFamily family;
    bool sound; // a sound track
    bool visual; // its clips are drawn on the canvas
    bool recorded; // recorded by the recorder: the screen and its companions
    bool timedMedia; // plays a movie or a sound over time
    bool utility; // a helper row the timeline can hide
};

constexpr TrackKindTraits kTrackKinds[] = {
    // track, name, family, sound, visual, recorded, timedMedia, utility
    { TrackKind::screen, "Main", TrackLaneFamily::laneTimed, false, true, true, true, false },
    { TrackKind::camera, "Camera", TrackLaneFamily::singleLane, false, true, true, true, false },
    { TrackKind::microphone, "Mic", TrackLaneFamily::stacked, true, false, true, true, false },
    { TrackKind::systemAudio, "System", TrackLaneFamily::stacked, true, false, true, true, false },
    { TrackKind::interactionSounds, "Clicks", TrackLaneFamily::stacked, true, false, true, true, false },
    { TrackKind::music, "Music", TrackLaneFamily::stacked, true, false, false, true, false },
    { TrackKind::soundEffects, "SFX", TrackLaneFamily::stacked, true, false, false, true, false },
    { TrackKind::broll, "B-roll", TrackLaneFamily::stacked, false, true, false, true, false },
    { TrackKind::images, "Images", TrackLaneFamily::laneTimed, false, true, false, false, false },
    { TrackKind::overlays, "Overlay", TrackLaneFamily::laneTimed, false, true, false, false, false },
    { TrackKind::captions, "Captions", TrackLaneFamily::laneTimed, false, true, false, false, false },
    { TrackKind::keyDisplay, "Keys", TrackLaneFamily::singleLane, false, false, false, false, true },
    { TrackKind::zoomPan, "Zoom", TrackLaneFamily::singleLane, false, false, false, false, true },
    { TrackKind::effects, "Effects", TrackLaneFamily::singleLane, false, false, false, false, false },
    { TrackKind::cameraLayout, "Cam Layout", TrackLaneFamily::singleLane, false, false, false, false, false },
    { TrackKind::markers, "Markers", TrackLaneFamily::singleLane, false, false, false, false, true },
};

constexpr bool trackTableFollowsDeclaration()
{
    if (std::size(kTrackKinds) != std::size(EnumNames<TrackKind>::cases))
        return false;
    for (std::size_t i = 0; i < std::size(kTrackKinds); ++i)
        if (kTrackKinds[i].track != EnumNames<TrackKind>::cases[i].value)
            return false;
    return true;
}
static_assert(trackTableFollowsDeclaration(), "one row per track, in declaration order");

const TrackKindTraits& trackTraits(TrackKind track) { return kTrackKinds[static_cast<std::size_t>(track)]; }

} // namespace

QString displayName(TrackKind track)
{
    const auto index = static_cast<std::size_t>(track);
    return index < std::size(kTrackKinds) ? QString::fromLatin1(kTrackKinds[index].displayName) : QString();
}

bool participatesInVisualStack(TrackKind track)
{
    const auto stack = defaultVisualStackOrder();
    return std::find(stack.begin(), stack.end(), track) != stack.end();
}

bool isAudioTrack(TrackKind track) { return trackTraits(track).sound; }

bool isVisualTrack(TrackKind track) { return trackTraits(track).visual; }

bool isRecordedTrack(TrackKind track) { return trackTraits(track).recorded; }

bool isCaptureCompanionTrack(TrackKind track) { return isRecordedTrack(track) && track != TrackKind::screen; }

bool isTimedMediaTrack(TrackKind track) { return trackTraits(track).timedMedia; }

bool isUtilityTrack(TrackKind track) { return trackTraits(track).utility; }

TrackLaneFamily laneFamily(TrackKind track) { return trackTraits(track).family; }

bool supportsMultipleLanes(TrackKind track) { return laneFamily(track) != TrackLaneFamily::singleLane; }

std::span<const TrackKind> allTrackKinds() { return kAllTracks; }

std::span<const TrackKind> defaultVisualStackOrder()
{
    return std::span<const TrackKind>(kDisplayOrder).first(kVisualStackCount);
}

std::span<const TrackKind> displayOrder() { return kDisplayOrder; }

QString TimelineLane::id() const { return laneIdPrefix(track) + QString::number(layerIndex); }

TimelineLane TimelineLane::of(TrackKind track, std::int64_t layerIndex)
{
    return { track, supportsMultipleLanes(track) ? std::max<std::int64_t>(layerIndex, 0) : 0 };
}

QString laneIdPrefix(TrackKind track) { return enumName(track) + u'#'; }

size_t qHash(const TimelineLane& lane, size_t seed) { return qHashMulti(seed, enumName(lane.track), lane.layerIndex); }

} // namespace velotrine
