#pragma once

#include "Core/Media/MediaImportService.h"
#include "Core/Models/MediaTime.h"
#include "Core/Utilities/EnumNames.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>
#include <optional>

namespace velotrine {

class JsonReader;
class JsonWriter;

// The five shelves of the user-wide asset library, in their declared order.
enum class AssetLibraryCategory { video, music, sfx, image, graphics };

inline constexpr std::array<AssetLibraryCategory, 5> kAssetLibraryCategories
    = { AssetLibraryCategory::video, AssetLibraryCategory::music, AssetLibraryCategory::sfx,
          AssetLibraryCategory::image, AssetLibraryCategory::graphics };

namespace AssetLibraryCategories {

// The folder below Files/ ("Images" for image, against the title "Image").
QString folderName(AssetLibraryCategory category);
// "Video", "Music", "SFX", "Image", "Graphics".
QString title(AssetLibraryCategory category);
MediaImportService::Kind mediaKind(AssetLibraryCategory category);
// The category an imported file of `kind` gets: the preferred one when its kind matches,
// otherwise video, music for audio, graphics for an SVG and image for other pictures.
AssetLibraryCategory inferred(
    MediaImportService::Kind kind, std::optional<AssetLibraryCategory> preferred, const QString& pathExtension);
// A file found on disk: the category whose folder name (exactly, case-sensitive) is the
// folder directly below Files/, else inferred from the kind alone.
AssetLibraryCategory forDiskPath(const QString& relativePath, MediaImportService::Kind kind);

} // namespace AssetLibraryCategories

// One entry of the catalogue. `relativePath` ("Files/SFX/kick.wav") is outside input: only
// AssetLibraryStore::resolvedFile turns it into a file.
struct AssetLibraryItem {
    QUuid id;
    QString displayName;
    AssetLibraryCategory category = AssetLibraryCategory::video;
    QString relativePath;
    std::optional<MediaTime> duration;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;
    std::int64_t byteCount = 0;
    QDateTime createdAt; // UTC, whole seconds once stored

    // Unknown keys are ignored; missing or null duration, width and height read as absent;
    // anything else wrong fails.
    static AssetLibraryItem fromJson(const JsonReader& reader);
    void writeJson(JsonWriter& writer) const;
    bool operator==(const AssetLibraryItem&) const = default;
};

template <> struct EnumNames<AssetLibraryCategory> {
    static constexpr std::string_view typeName = "AssetLibraryCategory";
    static constexpr EnumCase<AssetLibraryCategory> cases[] = {
        { AssetLibraryCategory::video, "video" },
        { AssetLibraryCategory::music, "music" },
        { AssetLibraryCategory::sfx, "sfx" },
        { AssetLibraryCategory::image, "image" },
        { AssetLibraryCategory::graphics, "graphics" },
    };
};

} // namespace velotrine
