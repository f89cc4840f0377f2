// The pure pieces of recording on Wayland: which route a session takes, the cursor mode a
// take asks for, and the one copy from the stream's pixels into BGRA.

#include "Platform/Capture/Wayland/PipeWireScreenSource.h"
#include "Platform/Capture/Wayland/PortalScreenCast.h"
#include "Platform/Capture/Wayland/ScreenCaptureRoute.h"

#include <spa/param/video/raw.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>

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

TEST(PortalCursorMode, drawsThePointerIntoThePictureWhereTheDesktopCan)
{
    const std::pair<std::uint32_t, PortalCursorMode> cases[] = {
        { 1 | 2 | 4, PortalCursorMode::embedded },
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
    // stride's pad must not be read as a pixel nor written.
    constexpr int kWidth = 5, kStride = 24, kRows = 2;
    std::array<std::uint8_t, kStride * kRows> source {};
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = std::uint8_t(i * 7 + 1);
    const std::pair<std::uint32_t, bool> formats[] = {
        { SPA_VIDEO_FORMAT_BGRx, false },
        { SPA_VIDEO_FORMAT_BGRA, false },
        { SPA_VIDEO_FORMAT_RGBx, true },
        { SPA_VIDEO_FORMAT_RGBA, true },
    };
    for (const auto& [format, swapsRedBlue] : formats) {
        std::array<std::uint8_t, kStride * kRows> target {};
        target.fill(0xab);
        ASSERT_TRUE(convertScreenCastRows(format, source.data(), kStride, target.data(), kStride, kWidth, kRows));
        for (int y = 0; y < kRows; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::uint8_t* in = source.data() + y * kStride + x * 4;
                const std::uint8_t* out = target.data() + y * kStride + x * 4;
                EXPECT_EQ(out[0], swapsRedBlue ? in[2] : in[0]) << format << " " << x << "," << y;
                EXPECT_EQ(out[1], in[1]) << format << " " << x << "," << y;
                EXPECT_EQ(out[2], swapsRedBlue ? in[0] : in[2]) << format << " " << x << "," << y;
                EXPECT_EQ(out[3], 0xff) << format << " " << x << "," << y;
            }
            for (int pad = kWidth * 4; pad < kStride; ++pad)
                EXPECT_EQ(target[std::size_t(y * kStride + pad)], 0xab) << "wrote into the pad of row " << y;
        }
    }
    std::array<std::uint8_t, kStride * kRows> target {};
    EXPECT_FALSE(
        convertScreenCastRows(SPA_VIDEO_FORMAT_NV12, source.data(), kStride, target.data(), kStride, kWidth, kRows));
}

} // namespace
} // namespace velotrine
