#pragma once

#include "Platform/Capture/ShareableContent.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace velotrine {

// The window picker's choices. Window frames are in root-window pixels; the label's place is
// in the overlay's logical pixels. Pure functions.
namespace WindowPickerRules {

inline constexpr double kMinimumSide = 50; // a window must be wider and higher than this
inline constexpr double kScreenSlack = 8; // a window this near a screen still counts on it
inline constexpr double kLabelMargin = 8;
inline constexpr double kLabelGap = 6;

// The windows that can be picked, in the list's order.
QList<ShareableWindow> pickable(const QList<ShareableWindow>& windows);
// The windows that touch a screen (its root frame grown by kScreenSlack), in order.
QList<ShareableWindow> candidatesOn(const QList<ShareableWindow>& windows, const QRectF& screenFrame);
// The index of the window under `rootPoint`: of those whose outer frame holds it (left and
// top edges included), the smallest by area, the first of equal areas. None when no window
// is there.
std::optional<qsizetype> windowAt(const QList<ShareableWindow>& candidates, QPointF rootPoint);
// "Editor — Report  ·  640 × 480": the application (else "App"), the title when it has one,
// the recorded size rounded.
QString label(const ShareableWindow& window);
// The label's top-left for a highlighted window's `rect` on a view of `viewSize`: over the
// window, kept on the screen, inside the window when its top is near the screen's top.
QPointF labelTopLeft(const QRectF& rect, QSizeF labelSize, QSizeF viewSize);

} // namespace WindowPickerRules

} // namespace velotrine
