#pragma once

#include <QColor>
#include <QString>
#include <QStringView>

#include <optional>

namespace velotrine {

// Colour strings as stored in project.json: an optional "#", then RRGGBB or RRGGBBAA
// (alpha last), or one of the transparent words clear, none, transparent, or 0000.
// Letter case and surrounding white space never matter.
//
// Several readers exist on purpose and differ in small ways that stored projects rely
// on; never read these strings with QColor(QString) or write them with QColor::name(),
// whose eight-digit form puts alpha first.
//   nsColor       the drawing code's reader (text, shapes, gradients, export);
//   color         the on-screen views' reader;
//   rgbaComponents the gradient's channel reader (lenient, grey for bad lengths);
//   mixHex        the keyframe sampler's blend of two colours.
// All functions are pure, allocation-free on the reading side, and never throw.
namespace ColorHex {

// True for CLEAR, NONE, TRANSPARENT, 0000 (any case, trimmed) and for any eight
// characters whose last pair reads as the hexadecimal number 0. A leading "#" is not
// removed here: callers drop it first.
bool isTransparentToken(QStringView text);

// isTransparentToken after dropping one leading "#".
bool isTransparent(QStringView text);

// The drawing reader. Hexadecimal runs may carry a leading "+" or "-" (a negative number
// gives its low 24 bits, so "-00001" is white). A transparent form gives (0, 0, 0, 0).
// Nothing for anything else.
std::optional<QColor> nsColor(QStringView text);

// What a shape, path or border draws with: nsColor, or `fallback` when the text does not
// read, with its own alpha times `opacity` (clamped to 0...1, NaN as 0). A transparent
// colour stays transparent at every opacity.
QColor drawingColor(QStringView text, const QColor& fallback, double opacity);

// The view reader. Like nsColor, but a hexadecimal run is digits only.
std::optional<QColor> color(QStringView text);

// The written form of a view colour: "#RRGGBB" when opaque, "#RRGGBBAA" when translucent,
// "#00000000" when alpha rounds to 0, "#1C1C1E" for an invalid colour.
QString hexString(const QColor& color);

// Red, green and blue in 0...255 as the gradient reads them: non-alphanumerics are cut from
// both ends, an optional "0x" prefix is allowed, the digits are read up to the first
// other character; any length but 6 or 8 gives grey (128, 128, 128).
struct RgbComponents {
    double r = 0;
    double g = 0;
    double b = 0;
    bool operator==(const RgbComponents&) const = default;
};
RgbComponents rgbaComponents(QStringView text);

// The gradient's blend: rgbaComponents of both, t clamped to 0...1, "#RRGGBB".
QString lerpHex(QStringView a, QStringView b, double t);

// The keyframe sampler's "#" prefixed, upper-cased form of an end of a mix: kept when it
// has the length of "#RRGGBB" or "#RRGGBBAA" (digits unchecked), "#00000000" for the
// transparent words and "0000", otherwise "#FFFFFF".
QString normalizeHex(QStringView text);

// The colour selector's normalised form: trimmed, upper-cased, a leading "0X" dropped, "#"
// put in front; the transparent words give "#00000000"; three or four characters after the
// "#" are each written twice. Anything else comes back as it is, digits unchecked. Lengths
// count code points, so a surrogate pair is never split. Not normalizeHex, which turns bad
// lengths into white.
QString normalizedSelectorHex(QStringView text);

// The keyframe sampler's blend of colours a and b at progress t (0 gives a, 1 gives b).
// Both are read by the nsColor rules (unreadable reads as opaque white) and blended in
// RGBA, so translucent and transparent colours keep their alpha while they animate.
// Writes "#RRGGBB" when the result is opaque and "#RRGGBBAA" otherwise; equal inputs come
// back unchanged.
QString mixHex(QStringView a, QStringView b, double t);

} // namespace ColorHex

} // namespace velotrine
