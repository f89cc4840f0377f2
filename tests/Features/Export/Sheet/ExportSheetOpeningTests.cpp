#include "Features/Export/Sheet/ExportSheetOpening.h"

#include "Core/Models/VelotrineProject.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using namespace ExportSheetOpening;
using Container = ExportSettings::Container;
using Quality = ExportSettings::QualityProfile;

VelotrineProject projectWith(bool video, ExportSettings settings)
{
    VelotrineProject project;
    project.timeline.clips.clear();
    if (video) {
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.kind = ClipKind::screenVideo;
        clip.track = TrackKind::screen;
        project.timeline.clips.append(clip);
    }
    project.exportSettings = settings;
    return project;
}

ExportSettings remembered()
{
    ExportSettings s;
    s.quality = Quality::high;
    s.container = Container::mov;
    s.width = 2560;
    s.height = 1440;
    s.exportRange = MediaRange { MediaTime(2), MediaTime(8) };
    return s;
}

TEST(ExportSheetOpeningTests, RememberedSettingsReplaceOnlyTheDefaults)
{
    ExportSettings near;
    near.bitrateMbps = 18.005;
    near.exportRange = MediaRange { MediaTime(1), MediaTime(4) };
    ExportSettings far = near;
    far.bitrateMbps = 18.02;

    struct Row {
        const char* name;
        ExportSettings project;
        std::optional<ExportSettings> memory;
        ExportSettings expect;
    };
    ExportSettings rememberedNoRange = remembered();
    rememberedNoRange.exportRange.reset();
    const Row rows[] = {
        { "defaults within 0.01", near, remembered(), rememberedNoRange },
        { "bitrate moved", far, remembered(), far },
        { "nothing remembered", near, std::nullopt, near },
    };
    for (const Row& r : rows)
        EXPECT_EQ(initialSettings(projectWith(true, r.project), r.memory), r.expect) << r.name;
}

TEST(ExportSheetOpeningTests, ContainerFollowsWhetherTheProjectHasVideo)
{
    struct Row {
        bool video;
        Container from, expect;
    };
    const Row rows[] = {
        { false, Container::mp4, Container::lottie },
        { false, Container::mov, Container::lottie },
        { false, Container::fcpxml, Container::lottie },
        { false, Container::gif, Container::gif },
        { false, Container::svg, Container::svg },
        { true, Container::mp4, Container::mp4 },
        { true, Container::lottie, Container::mp4 },
        { true, Container::svg, Container::mp4 },
        { true, Container::png, Container::png },
    };
    for (const Row& r : rows) {
        ExportSettings s;
        s.container = r.from;
        s.width = 1280; // not the defaults, so nothing remembered applies
        EXPECT_EQ(initialSettings(projectWith(r.video, s), remembered()).container, r.expect)
            << enumName(r.from).toStdString() << (r.video ? " with video" : " without video");
    }
    // A remembered vector format meets a project with video.
    ExportSettings lottie;
    lottie.container = Container::lottie;
    EXPECT_EQ(initialSettings(projectWith(true, ExportSettings {}), lottie).container, Container::mp4);
}

TEST(ExportSheetOpeningTests, SmallSizesFallBackToTheCanvas)
{
    ExportSettings s;
    s.width = 0;
    VelotrineProject project = projectWith(true, s);
    project.canvas.width = 1440;
    project.canvas.height = 900;
    ExportSettings opened = initialSettings(project, std::nullopt);
    EXPECT_EQ(QSize(opened.width, opened.height), QSize(1440, 900));
    project.canvas.width = 1;
    project.canvas.height = 1;
    opened = initialSettings(project, std::nullopt);
    EXPECT_EQ(QSize(opened.width, opened.height), QSize(2, 2));
}

TEST(ExportSheetOpeningTests, FileNames)
{
    struct Row {
        const char* title;
        std::optional<MediaRange> playArea;
        const char* expect;
    };
    const Row rows[] = {
        { "Demo: final/cut", MediaRange { MediaTime(3.2), MediaTime(15.9) }, "Demo- final-cut-highlight-13s" },
        { "   ", MediaRange { MediaTime(0), MediaTime(12.5) }, "Zephyrcut Export-highlight-13s" },
        { "Clip", MediaRange { MediaTime(1), MediaTime(1.4) }, "Clip-highlight-0s" },
        { "Clip", MediaRange { MediaTime(1), MediaTime(3.5) }, "Clip-highlight-3s" },
        { "\n a/b:c \t", std::nullopt, "a-b-c" },
    };
    for (const Row& r : rows)
        EXPECT_EQ(initialFileName(QString::fromUtf8(r.title), r.playArea), QString::fromUtf8(r.expect)) << r.title;
    EXPECT_EQ(cleanedFileName(QStringLiteral("  my/clip:1  ")), QStringLiteral("my-clip-1"));
}

TEST(ExportSheetOpeningTests, OutputTabFromTheFormat)
{
    struct Row {
        Container container;
        bool still;
        ExportOutputTab expect;
    };
    const Row rows[] = {
        { Container::webp, true, ExportOutputTab::image },
        { Container::webp, false, ExportOutputTab::video },
        { Container::avif, false, ExportOutputTab::image },
        { Container::jpg, false, ExportOutputTab::image },
        { Container::gif, true, ExportOutputTab::video },
        { Container::lottie, false, ExportOutputTab::video },
    };
    for (const Row& r : rows) {
        ExportSettings s;
        s.container = r.container;
        s.stillImageExport = r.still;
        EXPECT_EQ(initialOutputTab(s), r.expect) << enumName(r.container).toStdString();
    }
}

} // namespace
} // namespace velotrine
