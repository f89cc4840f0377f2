#include "Core/Media/Mp3Frames.h"

#include <cstdint>

namespace velotrine::Mp3Frames {

namespace {

std::uint8_t byteAt(const QByteArray& bytes, qsizetype at) { return std::uint8_t(bytes[at]); }

// Past an ID3v2 tag at the start (its header, its syncsafe size and its footer), or 0.
qsizetype tagEnd(const QByteArray& bytes)
{
    if (bytes.size() < 10 || !bytes.startsWith("ID3"))
        return 0;
    qsizetype size = 0;
    for (int index = 6; index < 10; ++index) {
        if (byteAt(bytes, index) & 0x80)
            return 0;
        size = size * 128 + byteAt(bytes, index);
    }
    const bool footer = byteAt(bytes, 5) & 0x10;
    return 10 + size + (footer ? 10 : 0);
}

// The length in bytes of the frame whose header starts at `at`, or 0 when none starts there.
qsizetype frameLength(const QByteArray& bytes, qsizetype at)
{
    if (at + 4 > bytes.size())
        return 0;
    const std::uint32_t header = std::uint32_t(byteAt(bytes, at)) << 24 | std::uint32_t(byteAt(bytes, at + 1)) << 16
        | std::uint32_t(byteAt(bytes, at + 2)) << 8 | byteAt(bytes, at + 3);
    if ((header & 0xFFE00000u) != 0xFFE00000u)
        return 0;
    const int version = (header >> 19) & 3; // 0: MPEG 2.5, 2: MPEG 2, 3: MPEG 1
    const int layer = 4 - int((header >> 17) & 3); // 1, 2 or 3 (4 is reserved)
    const int bitrateIndex = (header >> 12) & 15;
    const int rateIndex = (header >> 10) & 3;
    const int padding = (header >> 9) & 1;
    if (version == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return 0;
    static const int kBitrates[2][3][15] = {
        { { 0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448 },
            { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384 },
            { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 } },
        { { 0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256 },
            { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 },
            { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 } },
    };
    static const int kRates[3] = { 44100, 48000, 32000 };
    const bool mpeg1 = version == 3;
    const int bitrate = kBitrates[mpeg1 ? 0 : 1][layer - 1][bitrateIndex] * 1000;
    const int rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    if (layer == 1)
        return (12 * bitrate / rate + padding) * 4;
    const int unit = layer == 3 && !mpeg1 ? 72 : 144;
    return unit * bitrate / rate + padding;
}

} // namespace

bool endsOnWholeFrame(const QByteArray& bytes)
{
    qsizetype end = bytes.size();
    if (end >= 128 && bytes.mid(end - 128, 3) == "TAG")
        end -= 128;
    qsizetype at = tagEnd(bytes);
    bool anyFrame = false;
    while (at < end) {
        const qsizetype length = frameLength(bytes, at);
        if (length <= 0)
            return false;
        at += length;
        anyFrame = true;
    }
    return anyFrame && at == end;
}

} // namespace velotrine::Mp3Frames
