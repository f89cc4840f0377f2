// Speed presets and transition-driven growth of a zoom block; the lane rules live in ZoomLayout.
#include "Core/Models/ZoomBlock.h"

#include "Core/Timeline/ZoomLayout.h"

#include <algorithm>

namespace velotrine {

namespace {

// The hold a style keeps between its transitions when the block is grown for them.
double holdSeconds(ZoomMotionStyle style)
{
    switch (style) {
    case ZoomMotionStyle::cinematic:
        return 0.22;
    case ZoomMotionStyle::smooth:
        return 0.16;
    case ZoomMotionStyle::slide:
    case ZoomMotionStyle::basic:
        return 0.12;
    }
    return 0.12;
}

} // namespace

double ZoomBlock::speedPresetFactor(ZoomSpeedPreset preset)
{
    switch (preset) {
    case ZoomSpeedPreset::smooth:
        return 1.18;
    case ZoomSpeedPreset::normal:
        return 0.72;
    case ZoomSpeedPreset::snappy:
        return 0.34;
    }
    return 1;
}

void ZoomBlock::applySpeedPreset(
    ZoomSpeedPreset preset, const QList<ZoomBlock>& among, std::optional<double> timelineEnd)
{
    // The long block only bounds each suggestion to 0.05...8 s.
    const auto suggested = ZoomLayout::suggestedTransition(motionStyle, ZoomLayout::magnification(strength), 1000);
    const double factor = speedPresetFactor(preset);
    entryDuration = std::max(suggested.entry * factor, 0.08);
    exitDuration = std::max(suggested.exit * factor, 0.08);
    if (preset == ZoomSpeedPreset::smooth) {
        growRangeToFitTransitions(among, timelineEnd);
        return;
    }
    const auto fitted
        = ZoomLayout::clampTransitions(entryDuration, exitDuration, range.end.seconds - range.start.seconds);
    entryDuration = fitted.entry;
    exitDuration = fitted.exit;
}

void ZoomBlock::growRangeToFitTransitions(const QList<ZoomBlock>& among, std::optional<double> timelineEnd)
{
    const double start = range.start.seconds;
    const double needed = entryDuration + exitDuration + holdSeconds(motionStyle);
    if (needed > (range.end.seconds - start) + 0.01) {
        range = ZoomLayout::clampRange(MediaRange { MediaTime(start), MediaTime(start + needed) }, id, among, {},
            timelineEnd, ZoomLayout::ResizeMode::trailing);
    }
    const auto fitted
        = ZoomLayout::clampTransitions(entryDuration, exitDuration, range.end.seconds - range.start.seconds);
    entryDuration = fitted.entry;
    exitDuration = fitted.exit;
}

} // namespace velotrine
