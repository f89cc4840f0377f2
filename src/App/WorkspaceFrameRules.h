#pragma once

#include "App/AppRoute.h"

#include <QRectF>

namespace velotrine {

// The sizes of the workspace window, as pure functions over frames in screen coordinates
// with y down. V is the usable area of the window's screen.
namespace WorkspaceFrameRules {

inline constexpr double kComfortableWidth = 1380;
inline constexpr double kComfortableHeight = 860;
inline constexpr double kDefaultWidth = 1480;
inline constexpr double kDefaultHeight = 920;
inline constexpr double kMinimumContentWidth = 1280;
inline constexpr double kMinimumContentHeight = 800;

// The usable area when no screen is known.
QRectF fallbackUsableArea();

// A window narrower than 1379.5 or lower than 859.5.
bool isTooSmall(const QSizeF& size);

// The frame a too small window grows to: at least 1380 × 860, at most 94 % × 92 % of V, its
// corner kept unless the window would leave V. A window that is large enough keeps `frame`.
QRectF comfortableFrame(const QRectF& frame, const QRectF& usableArea);

// The frame of a route, centred on V: the editor 80 % × 90 % of V, the library at most
// 1480 × 920 and at most 94 % × 92 % of V.
QRectF routeFrame(AppRoute route, const QRectF& usableArea);

// The frame moved inside V: x = max(V.left, min(x, V.right − w)), y likewise.
QRectF keptInside(const QRectF& frame, const QRectF& usableArea);

} // namespace WorkspaceFrameRules

} // namespace velotrine
