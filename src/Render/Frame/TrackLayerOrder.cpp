#include "Render/Frame/TrackLayerOrder.h"

namespace velotrine {

const QList<FrameLayerKind>& trackLayerKinds(TrackKind track)
{
    using Kind = FrameLayerKind;
    static const QList<FrameLayerKind> screen { Kind::screenPlate, Kind::image, Kind::video, Kind::group };
    static const QList<FrameLayerKind> camera { Kind::image, Kind::webcam, Kind::group };
    static const QList<FrameLayerKind> broll { Kind::image, Kind::video, Kind::group };
    static const QList<FrameLayerKind> images { Kind::group, Kind::image, Kind::shape };
    static const QList<FrameLayerKind> overlays { Kind::group, Kind::image, Kind::shape, Kind::text };
    static const QList<FrameLayerKind> captions { Kind::group, Kind::text };
    static const QList<FrameLayerKind> keyDisplay { Kind::keyDisplay };
    static const QList<FrameLayerKind> nothing;
    switch (track) {
    case TrackKind::screen:
        return screen;
    case TrackKind::camera:
        return camera;
    case TrackKind::broll:
        return broll;
    case TrackKind::images:
        return images;
    case TrackKind::overlays:
        return overlays;
    case TrackKind::captions:
        return captions;
    case TrackKind::keyDisplay:
        return keyDisplay;
    default:
        return nothing;
    }
}

} // namespace velotrine
