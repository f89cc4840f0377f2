#pragma once

#include <QImage>

#include <array>

namespace velotrine {

// Colour filters over premultiplied ARGB32 pictures. Each works on the unpremultiplied colour
// c = C / A of a pixel (channels 0...1, alpha untouched unless stated) and writes the result
// premultiplied again, clamped to 0...1 (so a colour never exceeds its alpha). Rows run in
// parallel (ParallelRows.h); any thread; the picture is converted to
// Format_ARGB32_Premultiplied first if needed.

// Saturation, brightness and contrast, in this order, on the gamma-encoded sRGB values:
//     luma = 0.2126 r + 0.7152 g + 0.0722 b               (Rec. 709 weights)
//     c1   = luma + saturation x (c - luma)               (0 is grey, 1 unchanged)
//     c2   = c1 + brightness                              (0 unchanged)
//     c3   = (c2 - 0.5) x contrast + 0.5                  (1 unchanged)
// All three are affine, so the filter is one matrix on the premultiplied values.
void applyColorControls(QImage& image, double saturation, double brightness, double contrast);

// A colour matrix on unpremultiplied RGBA (the platform filter's form):
//     r' = red . (r, g, b, a) + bias[0],  g' = green . (...) + bias[1],
//     b' = blue . (...) + bias[2],         a' = alpha . (...) + bias[3],
// then clamped to 0...1 and premultiplied by a'. With alpha = (0, 0, 0, 1) and bias[3] = 0
// the alpha is kept and the matrix runs on the premultiplied values directly.
struct ColorMatrix {
    std::array<float, 4> red { 1, 0, 0, 0 };
    std::array<float, 4> green { 0, 1, 0, 0 };
    std::array<float, 4> blue { 0, 0, 1, 0 };
    std::array<float, 4> alpha { 0, 0, 0, 1 };
    std::array<float, 4> bias { 0, 0, 0, 0 };
};
void applyColorMatrix(QImage& image, const ColorMatrix& matrix);

// A white point as a correlated colour temperature (kelvin, clamped to 1667...25000) and a
// tint off the Planckian locus.
struct WhitePoint {
    double temperature = 6500;
    double tint = 0;
};

// White balance: the colour that looked white under `neutral` becomes the white of `target`.
//     - light = c^2 (gamma 2, close to the sRGB curve and exact to invert; a white-balance
//       matrix stays near the identity, where the two agree within a level or two);
//     - white points: the Planckian locus in CIE 1931 xy by the cubic fits of Kim et al.
//       (2002); the tint moves the point perpendicular to the locus in CIE 1960 uv by
//       Duv = tint / 3000 (positive towards green);
//     - linear RGB -> XYZ (sRGB, D65) -> Bradford cone space, cone responses scaled by
//       target / neutral, and back; one 3 x 3 matrix in linear RGB;
//     - encode back: c' = sqrt(light), clamped to 0...1.
// A neutral above the target (a bluish light taken as white) warms the picture; equal
// points leave it unchanged.
void applyTemperatureAndTint(QImage& image, WhitePoint neutral, WhitePoint target);

// Colour controls, then white balance, in one pass: the arithmetic of applyColorControls
// followed by applyTemperatureAndTint without rounding to bytes in between.
struct ColorControls {
    double saturation = 1;
    double brightness = 0;
    double contrast = 1;
};
void applyColorControlsAndTemperature(QImage& image, ColorControls controls, WhitePoint neutral, WhitePoint target);

// applyColorControls, applyTemperatureAndTint and applyColorControlsAndTemperature into a new
// picture, read from `source` and written once, the source left as it is (a picture shared
// elsewhere is not copied first and then filtered). The same pixels; where the filter changes
// nothing, the source itself in Format_ARGB32_Premultiplied; null for a null source.
QImage withColorControls(const QImage& source, double saturation, double brightness, double contrast);
QImage withTemperatureAndTint(const QImage& source, WhitePoint neutral, WhitePoint target);
QImage withColorControlsAndTemperature(
    const QImage& source, ColorControls controls, WhitePoint neutral, WhitePoint target);

// The 3 x 3 linear-RGB matrix (rows r, g, b) that applyTemperatureAndTint applies.
std::array<std::array<double, 3>, 3> whiteBalanceMatrix(WhitePoint neutral, WhitePoint target);

} // namespace velotrine
