#include "Core/Models/ClipKind.h"

#include <array>

namespace velotrine {
namespace {

// One row per kind, in declaration order: every trait of a kind is read from here.
struct ClipKindTraits {
    ClipKind kind;
    const char* displayName;
    bool visual; // drawn on the canvas
    bool movie; // plays a movie file
    bool mediaPicture; // its media file gives the pictures drawn
    bool compactGraphic;
};

constexpr ClipKindTraits kClipKinds[] = {
    // kind, name, visual, movie, mediaPicture, compactGraphic
    { ClipKind::screenVideo, "Screen Recording", true, true, true, false },
    { ClipKind::cameraVideo, "Camera", true, true, true, false },
    { ClipKind::microphoneAudio, "Microphone", false, false, false, false },
    { ClipKind::systemAudio, "System Audio", false, false, false, false },
    { ClipKind::interactionSound, "Click Sound", false, false, false, false },
    { ClipKind::music, "Music", false, false, false, false },
    { ClipKind::soundEffect, "Sound Effect", false, false, false, false },
    { ClipKind::image, "Image", true, false, true, false },
    { ClipKind::broll, "B-Roll", true, true, true, false },
    { ClipKind::overlay, "Overlay", true, false, true, false },
    { ClipKind::caption, "Caption", true, false, false, true },
    { ClipKind::title, "Text", true, false, false, true },
    { ClipKind::freezeFrame, "Freeze Frame", true, false, true, false },
    { ClipKind::zoom, "Zoom", false, false, false, false },
    { ClipKind::shape, "Shape", true, false, false, true },
    { ClipKind::path, "Path", true, false, false, true },
    { ClipKind::group, "Group", true, false, false, false },
};

constexpr bool clipTableFollowsDeclaration()
{
    if (std::size(kClipKinds) != std::size(EnumNames<ClipKind>::cases))
        return false;
    for (std::size_t i = 0; i < std::size(kClipKinds); ++i)
        if (kClipKinds[i].kind != EnumNames<ClipKind>::cases[i].value)
            return false;
    return true;
}
static_assert(clipTableFollowsDeclaration(), "one row per clip kind, in declaration order");

const ClipKindTraits& clipTraits(ClipKind kind) { return kClipKinds[static_cast<std::size_t>(kind)]; }

} // namespace

QString displayName(ClipKind kind)
{
    const auto index = static_cast<std::size_t>(kind);
    return index < std::size(kClipKinds) ? QString::fromLatin1(kClipKinds[index].displayName) : QStringLiteral("Layer");
}

bool isVisualKind(ClipKind kind) { return clipTraits(kind).visual; }

bool isMovieKind(ClipKind kind) { return clipTraits(kind).movie; }

bool isFreezableKind(ClipKind kind) { return isMovieKind(kind) || kind == ClipKind::freezeFrame; }

bool isMediaPictureKind(ClipKind kind) { return clipTraits(kind).mediaPicture; }

bool isCompactGraphicKind(ClipKind kind) { return clipTraits(kind).compactGraphic; }

} // namespace velotrine
