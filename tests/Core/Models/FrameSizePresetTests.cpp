#include "Core/Models/FrameSizePreset.h"
#include "Core/Models/VelotrineProject.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

VelotrineProject framedProject(std::int64_t canvasWidth, std::int64_t canvasHeight, std::int64_t captureWidth = 1920,
    std::int64_t captureHeight = 1080)
{
    VelotrineProject project;
    project.canvas.width = canvasWidth;
    project.canvas.height = canvasHeight;
    project.metadata.captureWidth = captureWidth;
    project.metadata.captureHeight = captureHeight;
    return project;
}

TEST(FrameSizePreset, theMenuLabelNamesAMatchingPresetExactly_elseTheSize)
{
    struct Case {
        std::int64_t width;
        std::int64_t height;
        const char* label;
    };
    const Case cases[] = {
        { 1920, 1080, "1080p" },
        { 1080, 1920, "9:16" },
        { 1920, 1081, "1920\u00D71081" },
        { 2560, 1440, "2560\u00D71440" },
        { 1280, 720, "720p" },
        { 1080, 1080, "1:1" },
        { 3840, 2160, "4K" },
        { 2160, 3840, "2160\u00D73840" },
    };
    for (const Case& c : cases) {
        const VelotrineProject project = framedProject(c.width, c.height);
        EXPECT_EQ(FrameSizePresets::currentFrameLabel(&project), QString::fromUtf8(c.label))
            << c.width << "x" << c.height;
    }
    EXPECT_EQ(FrameSizePresets::currentFrameLabel(nullptr), QStringLiteral("Frame"));
    EXPECT_FALSE(FrameSizePresets::matching(3020, 1964)) << "Match Capture never matches";
}

TEST(FrameSizePreset, matchCapture_makesEachSideEvenAndAtLeastTwo)
{
    struct Case {
        std::int64_t captureWidth;
        std::int64_t captureHeight;
        const char* title;
    };
    const Case cases[] = {
        { 3021, 1964, "Match Capture (3020\u00D71964)" },
        { 1, 1, "Match Capture (2\u00D72)" },
        { 2, 3, "Match Capture (2\u00D72)" },
        { 1919, 0, "Match Capture (1918\u00D72)" },
        { -5, 4, "Match Capture (2\u00D74)" },
    };
    for (const Case& c : cases) {
        const VelotrineProject project = framedProject(1920, 1080, c.captureWidth, c.captureHeight);
        EXPECT_EQ(FrameSizePresets::menuTitle(FrameSizePreset::matchCapture, &project), QString::fromUtf8(c.title));
    }
    EXPECT_EQ(FrameSizePresets::menuTitle(FrameSizePreset::matchCapture, nullptr),
        QStringLiteral("Match Capture (1920\u00D71080)"));
}

TEST(FrameSizePreset, titlesAndStoredNames_followTheMenuOrder)
{
    const VelotrineProject project = framedProject(1920, 1080, 1280, 800);
    QStringList titles;
    QStringList names;
    for (const auto& entry : enumCases<FrameSizePreset>()) {
        titles.append(FrameSizePresets::menuTitle(entry.value, &project));
        names.append(enumName(entry.value));
    }
    EXPECT_EQ(titles,
        QStringList({ QStringLiteral("Match Capture (1280\u00D7800)"), QStringLiteral("1080p \u00B7 1920\u00D71080"),
            QStringLiteral("720p \u00B7 1280\u00D7720"), QStringLiteral("Square \u00B7 1080\u00D71080"),
            QStringLiteral("Vertical \u00B7 1080\u00D71920"), QStringLiteral("4K \u00B7 3840\u00D72160") }));
    EXPECT_EQ(names,
        QStringList({ QStringLiteral("matchCapture"), QStringLiteral("hd1080"), QStringLiteral("hd720"),
            QStringLiteral("square"), QStringLiteral("vertical"), QStringLiteral("uhd4k") }));
    EXPECT_EQ(enumFromName<FrameSizePreset>(u"vertical"), FrameSizePreset::vertical);
}

} // namespace
} // namespace velotrine
