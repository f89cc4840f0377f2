#pragma once

#include <QColor>
#include <QFont>

namespace velotrine::VelotrineTheme {

// Colours of fixed roles; none of them changes with the appearance.
QColor onBrand(); // pure white: text and symbols on the brand gradient
QColor danger(); // 0.86, 0.22, 0.22
QColor compound(); // 0.45, 0.32, 0.92
QColor caption(); // 0.92, 0.48, 0.16
QColor timelineTitle(); // 0.52, 0.34, 0.78
QColor timelineShape(); // 0.18, 0.56, 0.52
QColor timelinePath(); // 0.62, 0.38, 0.72
QColor timelineOverlay(); // 0.92, 0.52, 0.22

// The platform's named colours, in their light-appearance values.
enum class SystemColor { red, orange, yellow, green, teal, cyan, blue, indigo, purple, pink, gray };
QColor systemColor(SystemColor color);

// Text styles. Sizes are logical pixels. Each font is made once, on first use (after the
// GUI application exists), and shared.
const QFont& titleFont(); // 28, semibold (Linux has no rounded face: the default family)
const QFont& headlineFont(); // 15, semibold
const QFont& bodyFont(); // 13, regular

// Fonts of the shared controls.
const QFont& valueFont(); // 11, medium, monospaced: slider value boxes and value pills
const QFont& numberFieldFont(); // 12, medium, monospaced
const QFont& menuPickerFont(); // 13, medium

// A system font of `pixelSize` with `weight`, monospaced when asked.
QFont systemFont(qreal pixelSize, QFont::Weight weight, bool monospaced = false);

// Metrics shared by the controls, in logical pixels.
inline constexpr qreal kFieldCornerRadius = 6;
inline constexpr qreal kValueBoxCornerRadius = 8;
inline constexpr qreal kAspectLockCornerRadius = 5;
inline constexpr qreal kBorderWidth = 1;
inline constexpr qreal kButtonIconSize = 14; // the line icon before a labelled button's title
inline constexpr int kInspectorLabelWidth = 64;
inline constexpr int kInspectorRowSpacing = 10;
inline constexpr int kSliderValueBoxMinWidth = 48;
inline constexpr int kSizeRowFieldWidth = 72;

} // namespace velotrine::VelotrineTheme
