#pragma once

#include "App/AppState.h"

#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace velotrine {

// The canvas choices of the New Project sheet, in the order of its grid.
enum class CanvasPreset { hd1080, hd720, qhd, portrait, square, custom };

inline constexpr std::array<CanvasPreset, 6> kCanvasPresets = { CanvasPreset::hd1080, CanvasPreset::hd720,
    CanvasPreset::qhd, CanvasPreset::portrait, CanvasPreset::square, CanvasPreset::custom };

// What the New Project sheet holds and the rules of its Create. Pure.
struct NewProjectSheetModel {
    // Larger canvases ask each frame for more memory than preview and export can give.
    static constexpr std::int64_t kMinSide = 2;
    static constexpr std::int64_t kMaxSide = 8192;

    QString title = defaultTitle();
    CanvasPreset preset = CanvasPreset::hd1080;
    std::int64_t customWidth = 1920;
    std::int64_t customHeight = 1080;

    static QString defaultTitle();
    static QString cardTitle(CanvasPreset preset);
    static std::optional<QString> subtitle(CanvasPreset preset);

    // The trimmed name or "Untitled Project", the preset's size (a custom side within
    // 2…8192) and no duration.
    NewProjectRequest request() const;
};

} // namespace velotrine
