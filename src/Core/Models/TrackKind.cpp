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

} // namespace

QString displayName(TrackKind track)
{
    switch (track) {
    case TrackKind::screen:
        return QStringLiteral("Main");
    case TrackKind::camera:
        return QStringLiteral("Camera");
    case TrackKind::microphone:
        return QStringLiteral("Mic");
    case TrackKind::systemAudio:
        return QStringLiteral("System");
    case TrackKind::interactionSounds:
        return QStringLiteral("Clicks");
    case TrackKind::music:
        return QStringLiteral("Music");
    case TrackKind::soundEffects:
        return QStringLiteral("SFX");
    case TrackKind::broll:
        return QStringLiteral("B-roll");
    case TrackKind::images:
        return QStringLiteral("Images");
    case TrackKind::overlays:
        return QStringLiteral("Overlay");
    case TrackKind::captions:
        return QStringLiteral("Captions");
    case TrackKind::keyDisplay:
        return QStringLiteral("Keys");
    case TrackKind::zoomPan:
        return QStringLiteral("Zoom");
    case TrackKind::effects:
        return QStringLiteral("Effects");
    case TrackKind::cameraLayout:
        return QStringLiteral("Cam Layout");
    case TrackKind::markers:
        return QStringLiteral("Markers");
    }
    return {};
}

bool participatesInVisualStack(TrackKind track)
{
    const auto stack = defaultVisualStackOrder();
    return std::find(stack.begin(), stack.end(), track) != stack.end();
}

bool isAudioTrack(TrackKind track)
{
    // Of the stacked family, only B-roll carries pictures.
    return laneFamily(track) == TrackLaneFamily::stacked && track != TrackKind::broll;
}

TrackLaneFamily laneFamily(TrackKind track)
{
    switch (track) {
    case TrackKind::microphone:
    case TrackKind::systemAudio:
    case TrackKind::interactionSounds:
    case TrackKind::music:
    case TrackKind::soundEffects:
    case TrackKind::broll:
        return TrackLaneFamily::stacked;
    case TrackKind::screen:
    case TrackKind::images:
    case TrackKind::overlays:
    case TrackKind::captions:
        return TrackLaneFamily::laneTimed;
    case TrackKind::camera:
    case TrackKind::keyDisplay:
    case TrackKind::zoomPan:
    case TrackKind::effects:
    case TrackKind::cameraLayout:
    case TrackKind::markers:
        return TrackLaneFamily::singleLane;
    }
    return TrackLaneFamily::singleLane;
}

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
