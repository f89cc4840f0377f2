#include "Core/Media/MediaImportService.h"

#include <QFileInfo>

#include <array>

namespace velotrine::MediaImportService {

namespace {

constexpr std::array<std::string_view, 6> kVideoExtensions { "mov", "mp4", "m4v", "avi", "mkv", "webm" };
constexpr std::array<std::string_view, 8> kAudioExtensions { "m4a", "mp3", "wav", "aac", "caf", "aiff", "aif", "flac" };
constexpr std::array<std::string_view, 11> kImageExtensions { "png", "jpg", "jpeg", "heic", "heif", "webp", "tif",
    "tiff", "gif", "bmp", "svg" };

template <std::size_t N> bool contains(const std::array<std::string_view, N>& set, const QByteArray& extension)
{
    for (std::string_view member : set) {
        if (extension == QByteArrayView(member.data(), qsizetype(member.size())))
            return true;
    }
    return false;
}

} // namespace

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

} // namespace velotrine::MediaImportService
