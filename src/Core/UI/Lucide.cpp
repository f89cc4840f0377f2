#include "Core/UI/Lucide.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace velotrine::Lucide {

namespace {

constexpr std::array<std::string_view, kIconCount> kFileNames = {
    "text-align-center",
    "text-align-start",
    "text-align-end",
    "app-window",
    "arrow-down",
    "arrow-down-left",
    "arrow-down-right",
    "arrow-left",
    "arrow-right",
    "arrow-up",
    "arrow-up-left",
    "arrow-up-right",
    "arrow-left-right",
    "arrow-up-down",
    "audio-waveform",
    "ban",
    "check",
    "circle-check",
    "chevron-down",
    "chevron-left",
    "chevron-right",
    "chevrons-up-down",
    "circle",
    "columns-2",
    "columns-3",
    "crop",
    "diamond",
    "diamond-plus",
    "bookmark",
    "bookmark-plus",
    "bookmark-check",
    "ellipsis",
    "ellipse",
    "eye",
    "eye-off",
    "file",
    "film",
    "folder",
    "folder-cog",
    "hand",
    "image",
    "image-plus",
    "images",
    "keyboard",
    "layers",
    "layout-grid",
    "lock",
    "lock-open",
    "magnet",
    "expand",
    "maximize-2",
    "menu",
    "mic",
    "mic-off",
    "minus",
    "monitor",
    "mouse",
    "move",
    "move-diagonal",
    "panel-left",
    "panel-right",
    "pause",
    "pen-line",
    "pen-tool",
    "pencil",
    "phone-off",
    "picture-in-picture-2",
    "play",
    "plus",
    "rectangle-horizontal",
    "redo-2",
    "repeat",
    "rotate-ccw",
    "rotate-cw",
    "ruler",
    "scan",
    "scissors",
    "search",
    "settings",
    "share",
    "skip-back",
    "sliders-horizontal",
    "smartphone",
    "snowflake",
    "sparkles",
    "square",
    "square-dashed",
    "star",
    "trash-2",
    "triangle",
    "undo-2",
    "unfold-horizontal",
    "fold-horizontal",
    "unfold-vertical",
    "fold-vertical",
    "video",
    "video-off",
    "volume-2",
    "volume-x",
    "wand",
    "x",
    "zoom-in",
    "zoom-out",
    "globe",
    "crown",
    "music",
    "copy",
    "library",
    "clapperboard",
    "camera",
    "type",
    "tv",
    "circle-plus",
    "list",
    "squares-unite",
    "squares-subtract",
    "squares-intersect",
    "squares-exclude",
    "mouse-pointer-2",
};

} // namespace

const std::array<Icon, kIconCount>& allIcons()
{
    static const std::array<Icon, kIconCount> icons = [] {
        std::array<Icon, kIconCount> all {};
        for (std::size_t i = 0; i < kIconCount; ++i)
            all[i] = Icon(i);
        return all;
    }();
    return icons;
}

std::string_view fileName(Icon icon) { return kFileNames[std::size_t(icon)]; }

QString fileQName(Icon icon) { return QString::fromLatin1(fileName(icon).data(), qsizetype(fileName(icon).size())); }

std::optional<Icon> iconNamed(std::string_view name)
{
    const auto found = std::find(kFileNames.begin(), kFileNames.end(), name);
    if (found == kFileNames.end())
        return std::nullopt;
    return Icon(found - kFileNames.begin());
}

} // namespace velotrine::Lucide
static_assert(std::size_t(velotrine::Lucide::Icon::mousePointer2) + 1 == velotrine::Lucide::kIconCount);
