#pragma once

#include "Core/Utilities/EnumNames.h"

#include <QSize>
#include <QString>

#include <optional>

namespace velotrine {

struct VelotrineProject;

// The canvas (and export) sizes the preview toolbar's frame-size menu offers, in menu order.
// Stored by case name.
enum class FrameSizePreset { matchCapture, hd1080, hd720, square, vertical, uhd4k };

template <> struct EnumNames<FrameSizePreset> {
    static constexpr std::string_view typeName = "FrameSizePreset";
    static constexpr EnumCase<FrameSizePreset> cases[] = {
        { FrameSizePreset::matchCapture, "matchCapture" },
        { FrameSizePreset::hd1080, "hd1080" },
        { FrameSizePreset::hd720, "hd720" },
        { FrameSizePreset::square, "square" },
        { FrameSizePreset::vertical, "vertical" },
        { FrameSizePreset::uhd4k, "uhd4k" },
    };
};

namespace FrameSizePresets {

// Pixels. Match Capture is the project's capture size with each side made even and at
// least 2 (a side below 3 gives 2), or 1920 × 1080 without a project.
QSize size(FrameSizePreset preset, const VelotrineProject* project);
// "1080p · 1920×1080", ..., "Match Capture (3020×1964)".
QString menuTitle(FrameSizePreset preset, const VelotrineProject* project);
// "1080p", "720p", "1:1", "9:16", "4K"; none for Match Capture.
QString shortLabel(FrameSizePreset preset);
// The first fixed preset of exactly that size (orientation counts); Match Capture never.
std::optional<FrameSizePreset> matching(std::int64_t width, std::int64_t height);
// The menu's label: "Frame" without a project, else the matching preset's short label, else
// "2560×1440".
QString currentFrameLabel(const VelotrineProject* project);
// Even and at least 2.
std::int64_t evenSide(std::int64_t side);

} // namespace FrameSizePresets

} // namespace velotrine
