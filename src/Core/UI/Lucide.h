#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velotrine::Lucide {

// The application's closed set of line icons, in declaration order. The stored name is the
// icon's file name without extension.
enum class Icon : std::uint8_t {
    textAlignCenter,
    textAlignStart,
    textAlignEnd,
    appWindow,
    arrowDown,
    arrowDownLeft,
    arrowDownRight,
    arrowLeft,
    arrowRight,
    arrowUp,
    arrowUpLeft,
    arrowUpRight,
    arrowLeftRight,
    arrowUpDown,
    audioWaveform,
    ban,
    check,
    circleCheck,
    chevronDown,
    chevronLeft,
    chevronRight,
    chevronsUpDown,
    circle,
    columns2,
    columns3,
    crop,
    diamond,
    diamondPlus,
    bookmark,
    bookmarkPlus,
    bookmarkCheck,
    ellipsis,
    ellipse,
    eye,
    eyeOff,
    file,
    film,
    folder,
    folderCog,
    hand,
    image,
    imagePlus,
    images,
    keyboard,
    layers,
    layoutGrid,
    lock,
    lockOpen,
    magnet,
    expand,
    maximize2,
    menu,
    mic,
    micOff,
    minus,
    monitor,
    mouse,
    move,
    moveDiagonal,
    panelLeft,
    panelRight,
    pause,
    penLine,
    penTool,
    pencil,
    phoneOff,
    pictureInPicture2,
    play,
    plus,
    rectangleHorizontal,
    redo2,
    repeatIcon,
    rotateCcw,
    rotateCw,
    ruler,
    scan,
    scissors,
    search,
    settings,
    share,
    skipBack,
    slidersHorizontal,
    smartphone,
    snowflake,
    sparkles,
    square,
    squareDashed,
    star,
    trash2,
    triangle,
    undo2,
    unfoldHorizontal,
    foldHorizontal,
    unfoldVertical,
    foldVertical,
    video,
    videoOff,
    volume2,
    volumeX,
    wand,
    x,
    zoomIn,
    zoomOut,
    globe,
    crown,
    music,
    copy,
    library,
    clapperboard,
    camera,
    type,
    tv,
    circlePlus,
    list,
    squaresUnite,
    squaresSubtract,
    squaresIntersect,
    squaresExclude,
    mousePointer2,
};

inline constexpr std::size_t kIconCount = 119;

// Every icon, in declaration order.
const std::array<Icon, kIconCount>& allIcons();

// "text-align-center", "picture-in-picture-2", "repeat", ...
std::string_view fileName(Icon icon);
QString fileQName(Icon icon);
// The icon whose file name is `name` exactly; none for any other text.
std::optional<Icon> iconNamed(std::string_view name);

} // namespace velotrine::Lucide
