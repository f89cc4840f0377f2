#pragma once

#include "Core/Models/ClipKind.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Models/TextClipStyle.h"
#include "Core/Models/TrackKind.h"

#include <QJsonObject>

#include <optional>

namespace velotrine {

class JsonReader;
struct TimelineClip;

// The properties copied from one clip for pasting onto others: pose, sound level, speed and
// text style, with the kind and track they came from.
struct ClipPropertiesSnapshot {
    LayerTransform transform;
    double volume = 1;
    double speed = 1;
    bool isMuted = false;
    std::optional<TextClipStyle> textStyle;
    ClipKind kind = ClipKind::screenVideo;
    TrackKind track = TrackKind::screen;

    static ClipPropertiesSnapshot of(const TimelineClip& clip);

    // Every key required but "textStyle", which is left out when there is none.
    static ClipPropertiesSnapshot fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    bool operator==(const ClipPropertiesSnapshot&) const = default;
};

} // namespace velotrine
