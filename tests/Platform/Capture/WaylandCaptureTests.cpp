// The pure pieces of recording on Wayland: which route a session takes, the cursor mode a
// take asks for, the one copy from the stream's pixels into BGRA, and the pointer a stream's
// cursor metadata carries.

#include "Platform/Capture/Wayland/PipeWireScreenSource.h"
#include "Platform/Capture/Wayland/PortalScreenCast.h"
#include "Platform/Capture/Wayland/ScreenCaptureRoute.h"
#include "Platform/Capture/Wayland/ScreenCastCursorMeta.h"

#include <spa/buffer/meta.h>
#include <spa/param/video/raw.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace velotrine {
namespace {

// Sets or clears an environment variable for one scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value)
        : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_saved = qgetenv(name);
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable()
    {
        if (m_saved)
            qputenv(m_name, *m_saved);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<QByteArray> m_saved;
};

TEST(ScreenCaptureRoute, followsTheOverrideThenTheSessionType)
{
    struct Case {
        const char* override;
        const char* sessionType;
        const char* wayland;
        const char* x11;
        ScreenCaptureRoute expected;
    };
    const Case cases[] = {
        { nullptr, "wayland", "wayland-0", ":0", ScreenCaptureRoute::portal }, // XWayland's DISPLAY does not count
        { nullptr, "x11", nullptr, ":0", ScreenCaptureRoute::x11 },
        { nullptr, nullptr, "wayland-0", nullptr, ScreenCaptureRoute::portal },
        { nullptr, nullptr, "wayland-0", ":0", ScreenCaptureRoute::x11 },
        { nullptr, nullptr, nullptr, ":0", ScreenCaptureRoute::x11 },
        { "x11", "wayland", "wayland-0", nullptr, ScreenCaptureRoute::x11 },
        { "portal", "x11", nullptr, ":0", ScreenCaptureRoute::portal },
        { "bogus", "wayland", "wayland-0", nullptr, ScreenCaptureRoute::portal },
    };
    for (const Case& c : cases) {
        const ScopedVariable override("VELOTRINE_SCREEN_SOURCE", c.override);
        const ScopedVariable session("XDG_SESSION_TYPE", c.sessionType);
        const ScopedVariable wayland("WAYLAND_DISPLAY", c.wayland);
        const ScopedVariable x11("DISPLAY", c.x11);
        EXPECT_EQ(screenCaptureRoute(), c.expected)
            << (c.override ? c.override : "-") << " " << (c.sessionType ? c.sessionType : "-") << " "
            << (c.wayland ? c.wayland : "-") << " " << (c.x11 ? c.x11 : "-");
    }
}

TEST(PortalCursorMode, asksForThePointerAsMetadataWhereOfferedElseDrawnIntoThePicture)
{
    const std::pair<std::uint32_t, PortalCursorMode> cases[] = {
        { 1 | 2 | 4, PortalCursorMode::metadata },
        { 2 | 4, PortalCursorMode::metadata },
        { 1 | 2, PortalCursorMode::embedded },
        { 1 | 4, PortalCursorMode::metadata },
        { 1, PortalCursorMode::hidden },
        { 0, PortalCursorMode::hidden },
    };
    for (const auto& [available, expected] : cases)
        EXPECT_EQ(preferredCursorMode(available), expected) << available;
}

TEST(ScreenCastRows, convertsEveryOfferedFormatIntoOpaqueBgraAndKeepsTheStride)
{
    // Five pixels (one four-pixel step and one left over) in stream rows of six, two rows: the
    // stride's pad must not be read as a pixel nor written. Targets in rows of 24 bytes and in
    // aligned rows of 32 (the pool's pictures, which take the stores that bypass the cache).
    constexpr int kWidth = 5, kStride = 24, kRows = 2, kLongestTarget = 32;
    std::array<std::uint8_t, kStride * kRows> source {};
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = std::uint8_t(i * 7 + 1);
    const std::pair<std::uint32_t, bool> formats[] = {
        { SPA_VIDEO_FORMAT_BGRx, false },
        { SPA_VIDEO_FORMAT_BGRA, false },
        { SPA_VIDEO_FORMAT_RGBx, true },
        { SPA_VIDEO_FORMAT_RGBA, true },
    };
    for (const int targetStride : { kStride, kLongestTarget }) {
        for (const auto& [format, swapsRedBlue] : formats) {
            alignas(64) std::array<std::uint8_t, kLongestTarget * kRows> target {};
            target.fill(0xab);
            ASSERT_TRUE(
                convertScreenCastRows(format, source.data(), kStride, target.data(), targetStride, kWidth, kRows));
            for (int y = 0; y < kRows; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const std::uint8_t* in = source.data() + y * kStride + x * 4;
                    const std::uint8_t* out = target.data() + y * targetStride + x * 4;
                    const auto where = ::testing::Message()
                        << format << " " << x << "," << y << " in rows of " << targetStride;
                    EXPECT_EQ(out[0], swapsRedBlue ? in[2] : in[0]) << where;
                    EXPECT_EQ(out[1], in[1]) << where;
                    EXPECT_EQ(out[2], swapsRedBlue ? in[0] : in[2]) << where;
                    EXPECT_EQ(out[3], 0xff) << where;
                }
                for (int pad = kWidth * 4; pad < targetStride; ++pad)
                    EXPECT_EQ(target[std::size_t(y * targetStride + pad)], 0xab)
                        << "wrote into the pad of row " << y << " in rows of " << targetStride;
            }
        }
    }
    std::array<std::uint8_t, kStride * kRows> target {};
    EXPECT_FALSE(
        convertScreenCastRows(SPA_VIDEO_FORMAT_NV12, source.data(), kStride, target.data(), kStride, kWidth, kRows));
}

// One cursor block as a sender lays it out: the cursor, then its bitmap header right after
// it, then `width` x `height` pixels in rows of `stride` bytes, each pixel (10y + x, 1, 2, 3).
struct CursorBlock {
    std::uint32_t id = 7;
    std::uint32_t format = SPA_VIDEO_FORMAT_BGRA;
    int width = 3, height = 2, stride = 16;
    bool withBitmap = true;
    std::uint32_t pixelOffset = sizeof(spa_meta_bitmap);
    std::size_t cutTo = 0; // a block shorter than its contents, when not 0

    std::vector<std::uint8_t> bytes() const
    {
        const std::size_t bitmapAt = sizeof(spa_meta_cursor);
        std::vector<std::uint8_t> block(bitmapAt + sizeof(spa_meta_bitmap) + std::size_t(stride) * height, 0);
        spa_meta_cursor cursor {};
        cursor.id = id;
        cursor.position = { 640, 360 };
        cursor.hotspot = { 1, 1 };
        cursor.bitmap_offset = withBitmap ? std::uint32_t(bitmapAt) : 0;
        std::memcpy(block.data(), &cursor, sizeof cursor);
        spa_meta_bitmap bitmap {};
        bitmap.format = format;
        bitmap.size = { std::uint32_t(width), std::uint32_t(height) };
        bitmap.stride = stride;
        bitmap.offset = pixelOffset;
        std::memcpy(block.data() + bitmapAt, &bitmap, sizeof bitmap);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint8_t* pixel = block.data() + bitmapAt + sizeof(spa_meta_bitmap) + y * stride + x * 4;
                pixel[0] = std::uint8_t(10 * y + x);
                pixel[1] = 1;
                pixel[2] = 2;
                pixel[3] = 3;
            }
        if (cutTo)
            block.resize(cutTo);
        return block;
    }
};

TEST(ScreenCastCursorMeta, readsThePointersPlaceAndImageInBothPixelOrders)
{
    for (const auto& [format, redFirst] : { std::pair { std::uint32_t(SPA_VIDEO_FORMAT_BGRA), false },
             std::pair { std::uint32_t(SPA_VIDEO_FORMAT_RGBA), true } }) {
        CursorBlock block;
        block.format = format;
        const std::vector<std::uint8_t> bytes = block.bytes();
        const std::optional<ScreenCastCursor> cursor = readScreenCastCursor(bytes.data(), bytes.size());
        ASSERT_TRUE(cursor) << format;
        EXPECT_EQ(cursor->position, QPoint(640, 360));
        EXPECT_EQ(cursor->hotSpot, QPoint(1, 1));
        ASSERT_EQ(cursor->image.size(), QSize(3, 2)) << format;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const QRgb pixel = cursor->image.pixel(x, y);
                const int first = 10 * y + x;
                EXPECT_EQ(qRed(pixel), redFirst ? first : 2) << format << " " << x << "," << y;
                EXPECT_EQ(qGreen(pixel), 1);
                EXPECT_EQ(qBlue(pixel), redFirst ? 2 : first);
                EXPECT_EQ(qAlpha(pixel), 3) << "the pointer keeps its own alpha";
            }
    }
}

TEST(ScreenCastCursorMeta, keepsThePlaceButNoImageThatIsMissingUnknownOrOutsideTheBlock)
{
    struct Case {
        const char* what;
        CursorBlock block;
        bool hasImage;
    };
    const auto with = [](auto change) {
        CursorBlock block;
        change(block);
        return block;
    };
    const Case cases[] = {
        { "a new image", {}, true },
        { "no new image", with([](CursorBlock& b) { b.withBitmap = false; }), false },
        { "a hidden pointer", with([](CursorBlock& b) { b.pixelOffset = 0; }), false },
        { "an unknown format", with([](CursorBlock& b) { b.format = SPA_VIDEO_FORMAT_UNKNOWN; }), false },
        { "a format of another kind", with([](CursorBlock& b) { b.format = SPA_VIDEO_FORMAT_NV12; }), false },
        { "rows shorter than the pixels", with([](CursorBlock& b) { b.stride = 8; }), false },
        { "pixels past the block's end",
            with([](CursorBlock& b) { b.cutTo = sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap) + 20; }), false },
        { "a bitmap header past the end", with([](CursorBlock& b) { b.cutTo = sizeof(spa_meta_cursor) + 4; }), false },
        { "pixels said to start inside the header", with([](CursorBlock& b) { b.pixelOffset = 4; }), false },
        { "pixels said to start far away", with([](CursorBlock& b) { b.pixelOffset = 0x7fffffff; }), false },
        { "an image larger than any pointer", with([](CursorBlock& b) {
             b.width = 4096;
             b.stride = 4096 * 4;
             b.height = 1;
         }),
            false },
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = c.block.bytes();
        const std::optional<ScreenCastCursor> cursor = readScreenCastCursor(bytes.data(), bytes.size());
        ASSERT_TRUE(cursor) << c.what;
        EXPECT_EQ(cursor->position, QPoint(640, 360)) << c.what;
        EXPECT_EQ(!cursor->image.isNull(), c.hasImage) << c.what;
    }
    CursorBlock invalid;
    invalid.id = 0; // no cursor data in this buffer
    const std::vector<std::uint8_t> bytes = invalid.bytes();
    EXPECT_FALSE(readScreenCastCursor(bytes.data(), bytes.size()));
    EXPECT_FALSE(readScreenCastCursor(bytes.data(), sizeof(spa_meta_cursor) - 1));
    EXPECT_FALSE(readScreenCastCursor(nullptr, 0));
}

} // namespace
} // namespace velotrine
