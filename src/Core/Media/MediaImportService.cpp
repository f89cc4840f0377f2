#include "Core/Media/MediaImportService.h"

#include <QFileInfo>

#include <array>

namespace velotrine::MediaImportService {

namespace {

constexpr std::array<std::string_view, 6> kVideoExtensions { "mov", "mp4", "m4v", "avi", "mkv", "webm" };
constexpr std::array<std::string_view, 8> kAudioExtensions { "m4a", "mp3", "wav", "aac", "caf", "aiff", "aif", "flac" };
constexpr std::array<std::string_view, 11> kImageExtensions { "png", "jpg", "jpeg", "heic", "heif", "webp", "tif",
    "tiff", "gif", "bmp", "svg" };

bool contains(std::span<const std::string_view> set, const QByteArray& extension)
{
    for (std::string_view member : set) {
        if (extension == QByteArrayView(member.data(), qsizetype(member.size())))
            return true;
    }
    return false;
}

} // namespace

std::span<const std::string_view> videoExtensions() { return kVideoExtensions; }

std::span<const std::string_view> audioExtensions() { return kAudioExtensions; }

std::span<const std::string_view> imageExtensions() { return kImageExtensions; }

std::optional<Kind> classify(const QString& path)
{
    // The text after the last dot of the file name, as a URL's path extension is.
    const QByteArray extension = QFileInfo(path).suffix().toLower().toUtf8();
    if (contains(kVideoExtensions, extension))
        return Kind::video;
    if (contains(kAudioExtensions, extension))
        return Kind::audio;
    if (contains(kImageExtensions, extension))
        return Kind::image;
    return std::nullopt;
}

ClipKind clipKind(Kind kind, TrackKind track)
{
    switch (track) {
    case TrackKind::screen:
        return kind == Kind::video ? ClipKind::screenVideo : kind == Kind::audio ? ClipKind::music : ClipKind::overlay;
    case TrackKind::camera:
        return ClipKind::cameraVideo;
    case TrackKind::microphone:
        return ClipKind::microphoneAudio;
    case TrackKind::systemAudio:
        return ClipKind::systemAudio;
    case TrackKind::interactionSounds:
        return ClipKind::interactionSound;
    case TrackKind::music:
        return ClipKind::music;
    case TrackKind::soundEffects:
        return ClipKind::soundEffect;
    case TrackKind::broll:
        return ClipKind::broll;
    case TrackKind::images:
        return ClipKind::image;
    case TrackKind::overlays:
        return ClipKind::overlay;
    case TrackKind::captions:
        return ClipKind::caption;
    case TrackKind::keyDisplay:
    case TrackKind::zoomPan:
    case TrackKind::effects:
    case TrackKind::cameraLayout:
    case TrackKind::markers:
        break;
    }
    return kind == Kind::video ? ClipKind::broll : kind == Kind::audio ? ClipKind::music : ClipKind::image;
}

TrackKind defaultTrack(Kind kind)
{
    switch (kind) {
    case Kind::video:
        return TrackKind::broll;
    case Kind::audio:
        return TrackKind::music;
    case Kind::image:
        return TrackKind::overlays;
    }
    return TrackKind::broll;
}

} // namespace velotrine::MediaImportService
