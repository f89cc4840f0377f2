#pragma once

#include <QRgb>

#include <cstdint>

namespace velotrine::PremultipliedPixels {

// x × a / 255 in each channel of a premultiplied pixel, rounded as Qt's raster engine rounds it.
inline std::uint32_t byteMultiplied(std::uint32_t x, std::uint32_t a)
{
    std::uint32_t t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

// `source` laid over `below`, source-over, both premultiplied: the raster engine's pixel.
inline std::uint32_t sourceOver(std::uint32_t below, std::uint32_t source)
{
    return source + byteMultiplied(below, qAlpha(~source));
}

} // namespace velotrine::PremultipliedPixels
