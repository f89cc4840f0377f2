#pragma once

#include "Core/Media/AssetLibraryItem.h"
#include "Core/UI/Lucide.h"

#include <QString>

#include <array>
#include <optional>

namespace velotrine {

// The asset list's category filter, in its order.
enum class AssetLibraryFilter { all, video, music, sfx, image, graphics };

// What the generate sheet starts on.
enum class GeneratedAudioKind { sfx, music };

struct AssetLibraryFilterRow {
    AssetLibraryFilter filter;
    const char* rawValue;
    const char* title;
    Lucide::Icon icon;
    std::optional<AssetLibraryCategory> category; // kept, and preferred for imports; none for all
    GeneratedAudioKind generateKind;
};

inline constexpr std::array<AssetLibraryFilterRow, 6> kAssetLibraryFilters = { {
    { AssetLibraryFilter::all, "all", "All", Lucide::Icon::layoutGrid, std::nullopt, GeneratedAudioKind::sfx },
    { AssetLibraryFilter::video, "video", "Video", Lucide::Icon::film, AssetLibraryCategory::video,
        GeneratedAudioKind::sfx },
    { AssetLibraryFilter::music, "music", "Music", Lucide::Icon::music, AssetLibraryCategory::music,
        GeneratedAudioKind::music },
    { AssetLibraryFilter::sfx, "sfx", "SFX", Lucide::Icon::volume2, AssetLibraryCategory::sfx,
        GeneratedAudioKind::sfx },
    { AssetLibraryFilter::image, "image", "Image", Lucide::Icon::image, AssetLibraryCategory::image,
        GeneratedAudioKind::sfx },
    { AssetLibraryFilter::graphics, "graphics", "Graphics", Lucide::Icon::copy, AssetLibraryCategory::graphics,
        GeneratedAudioKind::sfx },
} };

const AssetLibraryFilterRow& assetLibraryFilterRow(AssetLibraryFilter filter);
std::optional<AssetLibraryFilter> assetLibraryFilterFromRawValue(const QString& text);

} // namespace velotrine
