#include "Features/Export/Sheet/ExportFormatChoice.h"

#include "Core/Models/VelotrineProject.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using namespace ExportFormatChoice;
using C = ExportSettings::Container;
using Tab = ExportOutputTab;

TEST(ExportFormatChoiceTests, CardsDependOnTabAndVideo)
{
    EXPECT_EQ(availableFormats(Tab::video, true), (QList<C> { C::mp4, C::mov, C::gif, C::webp }));
    EXPECT_EQ(availableFormats(Tab::video, false), (QList<C> { C::mp4, C::mov, C::gif, C::webp, C::lottie, C::svg }));
    EXPECT_EQ(availableFormats(Tab::image, false), (QList<C> { C::png, C::jpg, C::avif, C::webp }));
    EXPECT_EQ(badge(C::webp, Tab::image), QStringLiteral("Still"));
    EXPECT_EQ(badge(C::webp, Tab::video), QString::fromUtf8("Animation \u00B7 15s max"));
}

TEST(ExportFormatChoiceTests, SwitchingTabsKeepsTheFormatConsistent)
{
    struct Row {
        C from;
        Tab to;
        C expect;
    };
    const Row rows[] = {
        { C::mp4, Tab::image, C::png },
        { C::mov, Tab::image, C::png },
        { C::gif, Tab::image, C::png },
        { C::lottie, Tab::image, C::png },
        { C::svg, Tab::image, C::png },
        { C::fcpxml, Tab::image, C::png },
        { C::jpg, Tab::image, C::jpg },
        { C::png, Tab::video, C::mp4 },
        { C::jpg, Tab::video, C::mp4 },
        { C::avif, Tab::video, C::mp4 },
        { C::fcpxml, Tab::video, C::fcpxml },
        { C::gif, Tab::video, C::gif },
    };
    for (const Row& r : rows) {
        ExportSettings s;
        s.container = r.from;
        s.codec = ExportSettings::Codec::hevc;
        syncToOutputTab(s, r.to);
        EXPECT_EQ(s.container, r.expect) << enumName(r.from).toStdString();
        EXPECT_EQ(s.codec, ExportSettings::Codec::hevc); // choosing a format keeps the codec
    }
    ExportSettings webp;
    webp.container = C::webp;
    syncToOutputTab(webp, Tab::image);
    EXPECT_TRUE(webp.stillImageExport);
    syncToOutputTab(webp, Tab::video);
    EXPECT_FALSE(webp.stillImageExport);
    EXPECT_EQ(webp.container, C::webp);
    selectFormat(webp, C::webp, Tab::image);
    EXPECT_TRUE(webp.stillImageExport);
}

TEST(ExportFormatChoiceTests, AnimationLimit)
{
    ExportSettings gif;
    gif.container = C::gif;
    EXPECT_FALSE(exceedsAnimationLimit(gif, 15.001));
    EXPECT_TRUE(exceedsAnimationLimit(gif, 15.002));
    ExportSettings mp4;
    EXPECT_FALSE(exceedsAnimationLimit(mp4, 100));

    // Cards probe their own format: the image tab never is over the limit.
    EXPECT_TRUE(cardExceedsLimit(mp4, C::webp, Tab::video, 16));
    EXPECT_FALSE(cardExceedsLimit(mp4, C::webp, Tab::image, 16));
    EXPECT_TRUE(cardExceedsLimit(mp4, C::svg, Tab::video, 16));
    EXPECT_FALSE(cardExceedsLimit(mp4, C::mov, Tab::video, 16));
    ExportSettings webpStill;
    webpStill.container = C::webp;
    webpStill.stillImageExport = true;
    EXPECT_FALSE(cardExceedsLimit(webpStill, C::png, Tab::image, 16));

    VelotrineProject project;
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = ClipKind::title;
    clip.track = TrackKind::overlays;
    clip.start = MediaTime(0);
    clip.duration = MediaTime(30);
    project.timeline.clips = { clip };
    const MediaRange area { MediaTime(5), MediaTime(25) };
    EXPECT_DOUBLE_EQ(exportDuration(project, area, false), project.timeline.duration().seconds);
    EXPECT_DOUBLE_EQ(exportDuration(project, area, true), 20);
    EXPECT_DOUBLE_EQ(exportDuration(project, MediaRange { MediaTime(5), MediaTime(4) }, true), 0);
}

TEST(ExportFormatChoiceTests, FormattedDuration)
{
    struct Row {
        double seconds;
        const char* text;
    };
    const Row rows[] = {
        { 0, "0.0s" },
        { -2, "0.0s" },
        { 17.46, "17.5s" },
        { 59.94, "59.9s" },
        { 59.96, "60.0s" },
        { 60, "1:00" },
        { 65.9, "1:05" },
        { 600, "10:00" },
    };
    for (const Row& r : rows)
        EXPECT_EQ(formattedExportDuration(r.seconds), QString::fromLatin1(r.text)) << r.seconds;
}

TEST(ExportFormatChoiceTests, SwitchesByFormat)
{
    struct Row {
        C container;
        bool still;
        Tab tab;
        bool stillFormat, loop, videoOptions;
    };
    const Row rows[] = {
        { C::png, false, Tab::image, true, false, true },
        { C::webp, true, Tab::image, true, false, true },
        { C::webp, false, Tab::video, false, true, true },
        { C::gif, false, Tab::video, false, true, true },
        { C::lottie, false, Tab::video, false, true, false },
        { C::fcpxml, false, Tab::video, false, false, false },
        { C::mov, false, Tab::video, false, false, true },
    };
    for (const Row& r : rows) {
        ExportSettings s;
        s.container = r.container;
        s.stillImageExport = r.still;
        EXPECT_EQ(isStillImageFormat(s, r.tab), r.stillFormat) << enumName(r.container).toStdString();
        EXPECT_EQ(showsLoopSwitch(s, r.tab), r.loop) << enumName(r.container).toStdString();
        EXPECT_EQ(showsVideoOptions(s), r.videoOptions) << enumName(r.container).toStdString();
    }
    ExportSettings mov;
    mov.container = C::mov;
    EXPECT_TRUE(showsDeliveryOptimizeOption(mov));
    mov.quality = ExportSettings::QualityProfile::web;
    EXPECT_FALSE(showsDeliveryOptimizeOption(mov));
}

} // namespace
} // namespace velotrine
