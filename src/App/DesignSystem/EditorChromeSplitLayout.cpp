#include "App/DesignSystem/EditorChromeSplitLayout.h"

#include <algorithm>

namespace velotrine {

qreal EditorChromeSplitLayout::clampTop(qreal top, qreal windowHeight)
{
    return std::clamp(top, kMinTop, std::max(kMinTop, windowHeight - 240));
}

qreal EditorChromeSplitLayout::defaultTop(qreal windowHeight, qreal bottomWish)
{
    qreal top = std::max(0.62 * windowHeight, windowHeight - 412);
    if (bottomWish > 0)
        top = std::max(kMinTop, std::min(top, windowHeight - kSplitHit - bottomWish));
    return clampTop(top, windowHeight);
}

qreal EditorChromeSplitLayout::resolvedTop(qreal stored, qreal windowHeight, qreal bottomWish)
{
    return clampTop(stored > 1 ? stored : defaultTop(windowHeight, bottomWish), windowHeight);
}

qreal EditorChromeSplitLayout::topHeightAfterWindowResize(
    qreal currentTop, qreal oldWindowHeight, qreal newWindowHeight, qreal bottomWish)
{
    if (currentTop < 1 || oldWindowHeight < 1)
        return defaultTop(newWindowHeight, bottomWish);
    return clampTop(currentTop + (newWindowHeight - oldWindowHeight), newWindowHeight);
}

qreal EditorChromeSplitLayout::available(const State& state, qreal totalWidth)
{
    const int shown = int(state.showLeft) + int(state.showRight);
    return std::max<qreal>(0, totalWidth - shown * kSplitHit);
}

EditorChromeSplitLayout::Columns EditorChromeSplitLayout::resolvedColumnWidths(const State& state, qreal totalWidth)
{
    const qreal avail = available(state, totalWidth);
    qreal left = state.showLeft ? std::clamp(state.leftWidth, kMinLeft, kMaxLeft) : 0;
    qreal right = state.showRight ? std::clamp(state.rightWidth, kMinRight, kMaxRight) : 0;
    qreal center = avail - left - right;
    if (state.showRight && center < kMinCenter) {
        right -= std::min(kMinCenter - center, std::max<qreal>(0, right - kMinRight));
        center = avail - left - right;
    }
    if (state.showLeft && center < kMinCenter) {
        left -= std::min(kMinCenter - center, std::max<qreal>(0, left - kMinLeft));
        center = avail - left - right;
    }
    qreal overflow = left + right - avail;
    if (overflow > 0 && state.showRight) {
        const qreal taken = std::min(overflow, right);
        right -= taken;
        overflow -= taken;
    }
    if (overflow > 0 && state.showLeft)
        left -= std::min(overflow, left);
    Columns columns;
    columns.left = state.showLeft ? std::max(kAbsoluteMinLeft, left) : 0;
    columns.right = state.showRight ? std::max(kAbsoluteMinRight, right) : 0;
    columns.center = std::max<qreal>(0, avail - columns.left - columns.right);
    return columns;
}

qreal EditorChromeSplitLayout::clampLeft(qreal width, const State& state, qreal totalWidth)
{
    const qreal right = resolvedColumnWidths(state, totalWidth).right;
    const qreal bound = std::max(kMinLeft, available(state, totalWidth) - right - kMinCenter);
    return std::min(kMaxLeft, std::max(kMinLeft, std::min(bound, width)));
}

qreal EditorChromeSplitLayout::clampRight(qreal width, const State& state, qreal totalWidth)
{
    const qreal left = resolvedColumnWidths(state, totalWidth).left;
    const qreal bound = std::max(kMinRight, available(state, totalWidth) - left - kMinCenter);
    return std::min(kMaxRight, std::max(kMinRight, std::min(bound, width)));
}

} // namespace velotrine
