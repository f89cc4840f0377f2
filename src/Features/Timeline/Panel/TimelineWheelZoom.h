#pragma once

#include <QPoint>

#include <optional>

namespace velotrine {

// How a wheel turn with Alt or Ctrl (and not Meta) zooms the time scale. Pure.
namespace TimelineWheelZoom {

// Whether the wheel zooms instead of scrolling.
bool zooms(Qt::KeyboardModifiers modifiers);
// The points of zoom travel of one event: the pixel delta when there is one, else 12 per
// notch; the horizontal part when the vertical one is nothing (X11 turns an Alt-wheel
// sideways).
double travel(QPoint pixelDelta, QPoint angleDelta);
// 2^(0.032 × d) for d clamped to ±32; none when |d| ≤ 0.05.
std::optional<double> factorForTravel(double d);
// The factor of one wheel event; none when it does not zoom or moves too little.
std::optional<double> factor(QPoint pixelDelta, QPoint angleDelta, Qt::KeyboardModifiers modifiers);
// A pinch's zoom value as travel: value × 55.
inline double pinchTravel(double value) { return value * 55; }
// The factor of one pinch step, whatever the modifiers: as a wheel's for the same travel, but
// from |d| > 0.01 on; none below (the event is passed on).
std::optional<double> pinchFactor(double value);

} // namespace TimelineWheelZoom

} // namespace velotrine
