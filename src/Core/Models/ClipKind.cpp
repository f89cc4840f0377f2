#include "Core/Models/ClipKind.h"

namespace velotrine {

QString displayName(ClipKind kind)
{
    switch (kind) {
    case ClipKind::screenVideo:
        return QStringLiteral("Screen Recording");
    case ClipKind::cameraVideo:
        return QStringLiteral("Camera");
    case ClipKind::microphoneAudio:
        return QStringLiteral("Microphone");
    case ClipKind::systemAudio:
        return QStringLiteral("System Audio");
    case ClipKind::interactionSound:
        return QStringLiteral("Click Sound");
    case ClipKind::music:
        return QStringLiteral("Music");
    case ClipKind::soundEffect:
        return QStringLiteral("Sound Effect");
    case ClipKind::image:
        return QStringLiteral("Image");
    case ClipKind::broll:
        return QStringLiteral("B-Roll");
    case ClipKind::overlay:
        return QStringLiteral("Overlay");
    case ClipKind::caption:
        return QStringLiteral("Caption");
    case ClipKind::title:
        return QStringLiteral("Text");
    case ClipKind::freezeFrame:
        return QStringLiteral("Freeze Frame");
    case ClipKind::zoom:
        return QStringLiteral("Zoom");
    case ClipKind::shape:
        return QStringLiteral("Shape");
    case ClipKind::path:
        return QStringLiteral("Path");
    case ClipKind::group:
        return QStringLiteral("Group");
    }
    return QStringLiteral("Layer");
}

bool isCompactGraphicKind(ClipKind kind)
{
    return kind == ClipKind::caption || kind == ClipKind::title || kind == ClipKind::shape || kind == ClipKind::path;
}

bool isMediaPictureKind(ClipKind kind)
{
    switch (kind) {
    case ClipKind::screenVideo:
    case ClipKind::cameraVideo:
    case ClipKind::image:
    case ClipKind::broll:
    case ClipKind::overlay:
    case ClipKind::freezeFrame:
        return true;
    default:
        return false;
    }
}

} // namespace velotrine
