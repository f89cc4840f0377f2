#pragma once

#include "Core/Utilities/EnumNames.h"

#include <QString>

namespace velotrine {

// What a clip shows or plays; independent of its track (paired by convention only).
// A freezeFrame shows one still frame of its source; a group holds other clips.
enum class ClipKind {
    screenVideo,
    cameraVideo,
    microphoneAudio,
    systemAudio,
    interactionSound,
    music,
    soundEffect,
    image,
    broll,
    overlay,
    caption,
    title,
    freezeFrame,
    zoom,
    shape,
    path,
    group,
};

template <> struct EnumNames<ClipKind> {
    static constexpr std::string_view typeName = "ClipKind";
    static constexpr EnumCase<ClipKind> cases[] = {
        { ClipKind::screenVideo, "screenVideo" },
        { ClipKind::cameraVideo, "cameraVideo" },
        { ClipKind::microphoneAudio, "microphoneAudio" },
        { ClipKind::systemAudio, "systemAudio" },
        { ClipKind::interactionSound, "interactionSound" },
        { ClipKind::music, "music" },
        { ClipKind::soundEffect, "soundEffect" },
        { ClipKind::image, "image" },
        { ClipKind::broll, "broll" },
        { ClipKind::overlay, "overlay" },
        { ClipKind::caption, "caption" },
        { ClipKind::title, "title" },
        { ClipKind::freezeFrame, "freezeFrame" },
        { ClipKind::zoom, "zoom" },
        { ClipKind::shape, "shape" },
        { ClipKind::path, "path" },
        { ClipKind::group, "group" },
    };
};

// The kind as the editor names it to the user ("Screen Recording", "B-Roll", "Text"): the
// title of a clip that has no name of its own, wherever it shows. Never stored.
QString displayName(ClipKind kind);

// The traits below are columns of one table of the kinds (ClipKind.cpp).
// Clips drawn on the canvas: every kind but the sounds and zooms.
bool isVisualKind(ClipKind kind);
// Clips that play a movie file: the screen, the camera and B-roll (they reverse and freeze).
bool isMovieKind(ClipKind kind);
// Clips a still frame can be frozen from: the movies and a freeze frame itself.
bool isFreezableKind(ClipKind kind);
// Clips whose media file gives the pictures drawn: a movie, a still or a frozen frame of one.
bool isMediaPictureKind(ClipKind kind);
// Clips drawn as a compact graphic, with no media strip: captions, titles, shapes and paths. A
// timeline lane that shows only these is the short one.
bool isCompactGraphicKind(ClipKind kind);

} // namespace velotrine
