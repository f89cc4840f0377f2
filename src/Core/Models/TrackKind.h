#pragma once

#include "Core/Utilities/EnumNames.h"

#include <QString>

#include <cstdint>
#include <span>

namespace velotrine {

// The sixteen fixed tracks of the timeline, stored by case name.
enum class TrackKind {
    screen,
    camera,
    microphone,
    systemAudio,
    interactionSounds,
    music,
    soundEffects,
    broll,
    images,
    overlays,
    captions,
    keyDisplay,
    zoomPan,
    effects,
    cameraLayout,
    markers,
};

template <> struct EnumNames<TrackKind> {
    static constexpr std::string_view typeName = "TrackKind";
    static constexpr EnumCase<TrackKind> cases[] = {
        { TrackKind::screen, "screen" },
        { TrackKind::camera, "camera" },
        { TrackKind::microphone, "microphone" },
        { TrackKind::systemAudio, "systemAudio" },
        { TrackKind::interactionSounds, "interactionSounds" },
        { TrackKind::music, "music" },
        { TrackKind::soundEffects, "soundEffects" },
        { TrackKind::broll, "broll" },
        { TrackKind::images, "images" },
        { TrackKind::overlays, "overlays" },
        { TrackKind::captions, "captions" },
        { TrackKind::keyDisplay, "keyDisplay" },
        { TrackKind::zoomPan, "zoomPan" },
        { TrackKind::effects, "effects" },
        { TrackKind::cameraLayout, "cameraLayout" },
        { TrackKind::markers, "markers" },
    };
};

// The track's label in the user interface ("Main", "B-roll", ...).
QString displayName(TrackKind track);
// True for the seven tracks whose stacking order the user can change.
bool participatesInVisualStack(TrackKind track);
// The traits below are columns of one table of the tracks (TrackKind.cpp).
// True for the five sound tracks: microphone, systemAudio, interactionSounds, music and
// soundEffects.
bool isAudioTrack(TrackKind track);
// The six tracks whose clips are drawn on the canvas: screen, camera, B-roll, images,
// overlays and captions.
bool isVisualTrack(TrackKind track);
// The tracks the recorder writes: the screen and its companions.
bool isRecordedTrack(TrackKind track);
// Camera, microphone, system audio and interaction sounds: recorded with the screen, they
// start and end with the main screen clip and follow it.
bool isCaptureCompanionTrack(TrackKind track);
// The tracks that play a movie or a sound over time (a speed, a speaker): the screen, the
// camera, B-roll and the sound tracks.
bool isTimedMediaTrack(TrackKind track);
// The helper rows the timeline can hide: key display, zoom and markers.
bool isUtilityTrack(TrackKind track);
// How a track's clips take lanes, the one table behind supportsMultipleLanes and the lane
// resolver's packing: stacked (the audio tracks and B-roll), lane-timed (screen, images,
// overlays, captions) or single-lane (every clip in lane 0).
enum class TrackLaneFamily { stacked, laneTimed, singleLane };
TrackLaneFamily laneFamily(TrackKind track);
// False for the six tracks whose clips all lie in lane 0 (the single-lane family).
bool supportsMultipleLanes(TrackKind track);

// Every track in declaration order.
std::span<const TrackKind> allTrackKinds();
// The stackable tracks, front first.
std::span<const TrackKind> defaultVisualStackOrder();
// All sixteen tracks as the timeline lists them, top first.
std::span<const TrackKind> displayOrder();

// One lane of a track. Lanes are stored only as their id strings ("captions#2"), which are
// compared whole and never parsed back.
struct TimelineLane {
    TrackKind track = TrackKind::screen;
    std::int64_t layerIndex = 0;

    QString id() const;

    // The lane a clip on `track` with `layerIndex` lies in: negative layers count as 0, and
    // single-lane tracks have only lane 0.
    static TimelineLane of(TrackKind track, std::int64_t layerIndex);

    bool operator==(const TimelineLane&) const = default;
};

// "track#": the prefix every lane id of the track begins with.
QString laneIdPrefix(TrackKind track);

size_t qHash(const TimelineLane& lane, size_t seed = 0);

} // namespace velotrine
