#include "Core/Models/FrameSizePreset.h"

#include "Core/Models/VelotrineProject.h"

#include <algorithm>
#include <limits>

namespace velotrine::FrameSizePresets {

namespace {

struct FixedFrameSize {
    FrameSizePreset preset;
    int width;
    int height;
    const char* shortLabel;
    const char* name;
};

constexpr FixedFrameSize kFixedFrameSizes[] = {
    { FrameSizePreset::hd1080, 1920, 1080, "1080p", "1080p" },
    { FrameSizePreset::hd720, 1280, 720, "720p", "720p" },
    { FrameSizePreset::square, 1080, 1080, "1:1", "Square" },
    { FrameSizePreset::vertical, 1080, 1920, "9:16", "Vertical" },
    { FrameSizePreset::uhd4k, 3840, 2160, "4K", "4K" },
};

const FixedFrameSize* fixedFrameSize(FrameSizePreset preset)
{
    for (const FixedFrameSize& entry : kFixedFrameSizes)
        if (entry.preset == preset)
            return &entry;
    return nullptr;
}

QString frameSizeText(std::int64_t width, std::int64_t height)
{
    return QString::number(width) + QChar(0x00D7) + QString::number(height);
}

} // namespace

std::int64_t evenSide(std::int64_t side)
{
    if (side < 3)
        return 2;
    return side - side % 2;
}

QSize size(FrameSizePreset preset, const VelotrineProject* project)
{
    if (const FixedFrameSize* fixed = fixedFrameSize(preset))
        return { fixed->width, fixed->height };
    if (!project)
        return { 1920, 1080 };
    // QSize holds ints; a capture size past that is outside input, not a screen.
    const auto bounded = [](std::int64_t side) {
        return int(std::min<std::int64_t>(evenSide(side), std::numeric_limits<int>::max() - 1));
    };
    return { bounded(project->metadata.captureWidth), bounded(project->metadata.captureHeight) };
}

QString menuTitle(FrameSizePreset preset, const VelotrineProject* project)
{
    const QSize frame = size(preset, project);
    if (const FixedFrameSize* fixed = fixedFrameSize(preset))
        return QString::fromLatin1(fixed->name) + QStringLiteral(" \u00B7 ")
            + frameSizeText(frame.width(), frame.height());
    return QStringLiteral("Match Capture (") + frameSizeText(frame.width(), frame.height()) + QStringLiteral(")");
}

QString shortLabel(FrameSizePreset preset)
{
    const FixedFrameSize* fixed = fixedFrameSize(preset);
    return fixed ? QString::fromLatin1(fixed->shortLabel) : QString();
}

std::optional<FrameSizePreset> matching(std::int64_t width, std::int64_t height)
{
    for (const FixedFrameSize& entry : kFixedFrameSizes)
        if (entry.width == width && entry.height == height)
            return entry.preset;
    return std::nullopt;
}

QString currentFrameLabel(const VelotrineProject* project)
{
    if (!project)
        return QStringLiteral("Frame");
    if (const std::optional<FrameSizePreset> preset = matching(project->canvas.width, project->canvas.height))
        return shortLabel(*preset);
    return frameSizeText(project->canvas.width, project->canvas.height);
}

} // namespace velotrine::FrameSizePresets
