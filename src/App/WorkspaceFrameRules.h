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

// The frame brought onto V: each side at most V's, then kept inside. A frame inside V stays.
QRectF fittedInside(const QRectF& frame, const QRectF& usableArea);

// The window manager's decorations around a client of size `client` whose frame is `frame`:
// none on a side where the frame is not known yet (an unframed window can report a frame of
// 1 × 1, or one smaller than its client), never negative.
QSizeF decorationSize(const QSizeF& frame, const QSizeF& client);

// The client size whose frame, `decoration` around it, is `frame` brought onto V. Never below
// 1 × 1.
QSizeF clientSizeForFrame(const QSizeF& frame, const QSizeF& decoration, const QRectF& usableArea);

// The smallest content: 1280 × 800, except on a side where V cannot hold the window (the
// content plus `chrome`, its menu bar and frame): there the window's side is 94 % (width)
// or 92 % (height) of V's, the cap of the sizes above. Never below 1 × 1.
QSizeF minimumContentSize(const QSizeF& chrome, const QRectF& usableArea);

} // namespace WorkspaceFrameRules

} // namespace velotrine
