#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace velotrine {

// The dark capsule with the duration that a selected block of the lanes shows near its
// trailing end. It only paints: presses pass through to the block beneath. Main thread.
namespace TimelineDurationBadge {

// "4.5s" under a minute, else "m:ss.s"; a negative or not-a-number duration reads "0.0s". The
// value is rounded to whole tenths before the form is chosen by the unrounded value.
QString clipDurationLabel(double seconds);

// Lays the badge over `blockRect`: in its bottom trailing corner, or centred on its trailing
// edge when `compact` (rows under 28 points).
void paintSelectedDurationBadge(QPainter& painter, const QRectF& blockRect, double seconds, bool compact);
// Where paintSelectedDurationBadge() puts the capsule.
QRectF badgeRect(const QRectF& blockRect, double seconds, bool compact);

// Blocks at most this wide show no badge.
inline constexpr double kClipMinimumWidth = 40;
inline constexpr double kZoomMinimumWidth = 52;
// Rows lower than this get the compact badge.
inline constexpr double kCompactBelowRowHeight = 28;

} // namespace TimelineDurationBadge

} // namespace velotrine
