#include "Features/Export/Sheet/ExportSizePreset.h"

#include "Core/Models/VelotrineProject.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using namespace ExportSizeRules;
using P = ExportSizePreset;

VelotrineProject projectOf(int canvasW, int canvasH, int captureW = 0, int captureH = 0)
{
    VelotrineProject project;
    project.canvas.width = canvasW;
    project.canvas.height = canvasH;
    project.metadata.captureWidth = captureW;
    project.metadata.captureHeight = captureH;
    return project;
}

TEST(ExportSizePresetTests, GroupsListTheirPresetsInOrderWithoutCustom)
{
    EXPECT_EQ(presets(ExportSizeGroup::match), (QList<P> { P::matchCanvas, P::matchCapture }));
    EXPECT_EQ(presets(ExportSizeGroup::social), (QList<P> { P::tikTok, P::youtubeShorts, P::youtube }));
    int listed = 0;
    for (ExportSizeGroup g : { ExportSizeGroup::match, ExportSizeGroup::landscape, ExportSizeGroup::portrait,
             ExportSizeGroup::square, ExportSizeGroup::social })
        listed += static_cast<int>(presets(g).size());
    EXPECT_EQ(listed, 15);
    for (P preset : allPresets())
        EXPECT_EQ(presetFromRawValue(rawValue(preset)), preset);
    EXPECT_FALSE(presetFromRawValue(QStringLiteral("HD1080")).has_value());
    EXPECT_EQ(title(P::square1080), QString::fromUtf8("1080\u00B2"));
}

TEST(ExportSizePresetTests, CaptureMatchedCanvasSizeCoversTheRecording)
{
    struct Row {
        int canvasW, canvasH, captureW, captureH, expectW, expectH;
    };
    const Row rows[] = {
        { 1920, 1080, 2560, 1600, 2844, 1600 },
        { 1920, 1080, 1280, 720, 1920, 1080 },
        { 1921, 1081, 1280, 720, 1920, 1080 },
        { 1080, 1920, 2880, 1800, 2880, 5120 },
        { 1, 1, 0, 0, 2, 2 },
    };
    for (const Row& r : rows)
        EXPECT_EQ(captureMatchedCanvasSize(projectOf(r.canvasW, r.canvasH, r.captureW, r.captureH)),
            QSize(r.expectW, r.expectH))
            << r.canvasW << "x" << r.canvasH << " capture " << r.captureW << "x" << r.captureH;
}

TEST(ExportSizePresetTests, InitialPresetPrefersCanvasThenCaptureThenFirstFixedSize)
{
    struct Row {
        int canvasW, canvasH, w, h;
        P expect;
        ExportSizeGroup tab;
    };
    const Row rows[] = {
        { 1920, 1080, 1920, 1080, P::matchCanvas, ExportSizeGroup::match },
        { 1280, 720, 1920, 1080, P::hd1080, ExportSizeGroup::landscape },
        { 1280, 720, 1080, 1920, P::vertical1080, ExportSizeGroup::portrait },
        { 1280, 720, 1000, 1000, P::custom, ExportSizeGroup::match },
        // 2560×1600 capture on a 1920×1080 canvas matches at 2844×1600.
        { 1920, 1080, 2844, 1600, P::matchCapture, ExportSizeGroup::match },
    };
    for (const Row& r : rows) {
        const P preset = initialPreset(projectOf(r.canvasW, r.canvasH, 2560, 1600), r.w, r.h);
        EXPECT_EQ(preset, r.expect) << r.w << "x" << r.h;
        EXPECT_EQ(group(preset), r.tab);
    }
}

TEST(ExportSizePresetTests, PresetsSetOnlyTheSizeExceptSocialUploads)
{
    const VelotrineProject project = projectOf(1921, 1081);
    ExportSettings social;
    social.quality = ExportSettings::QualityProfile::web;
    social.frameRate = 24;
    social.container = ExportSettings::Container::gif;
    social.codec = ExportSettings::Codec::gif;
    social.stillImageExport = true;
    applyPresetToSettings(P::tikTok, social, project);
    EXPECT_EQ(social.quality, ExportSettings::QualityProfile::high);
    EXPECT_EQ(social.codec, ExportSettings::Codec::h264);
    EXPECT_EQ(social.container, ExportSettings::Container::mp4);
    EXPECT_EQ(social.frameRate, 30);
    EXPECT_EQ(social.bitrateMbps, 40);
    EXPECT_EQ(QSize(social.width, social.height), QSize(1080, 1920));
    EXPECT_TRUE(social.stillImageExport);

    ExportSettings lossless;
    lossless.applyQualityProfile(ExportSettings::QualityProfile::lossless);
    ExportSettings expected = lossless;
    expected.width = 1280;
    expected.height = 720;
    applyPresetToSettings(P::hd720, lossless, project);
    EXPECT_EQ(lossless, expected);

    ExportSettings canvas;
    applyPresetToSettings(P::matchCanvas, canvas, project);
    EXPECT_EQ(QSize(canvas.width, canvas.height), QSize(1921, 1081)); // not made even

    ExportSettings custom;
    custom.width = 333;
    applyPresetToSettings(P::custom, custom, project);
    EXPECT_EQ(custom, ExportSettings { .width = 333 });
}

TEST(ExportSizePresetTests, ResolvedSizeFollowsThePreset)
{
    const VelotrineProject project = projectOf(1, 1);
    ExportSettings settings;
    settings.width = 1;
    settings.height = 5;
    EXPECT_EQ(resolvedExportSize(P::hd720, settings, project), QSize(1280, 720));
    EXPECT_EQ(resolvedExportSize(P::custom, settings, project), QSize(2, 5));
    EXPECT_EQ(resolvedExportSize(P::matchCanvas, settings, project), QSize(2, 2));
    settings.width = 100000;
    EXPECT_EQ(resolvedExportSize(P::custom, settings, project).width(), kMaxSide);
}

TEST(ExportSizePresetTests, TypedAndLockedSides)
{
    struct Row {
        std::int64_t typed, expectTyped, expectOther;
    };
    // Locked at 1920×1080.
    const Row rows[] = {
        { 1280, 1280, 720 },
        { 1001, 1001, 562 },
        { 1, 2, 2 },
        { 0, 2, 2 },
        { -5, 2, 2 },
        { 100000, kMaxSide, 4608 },
    };
    for (const Row& r : rows) {
        EXPECT_EQ(typedSide(r.typed), r.expectTyped) << r.typed;
        EXPECT_EQ(lockedSide(r.typed, 1920, 1080), r.expectOther) << r.typed;
    }
    // A tall frame never derives a side past the bound.
    EXPECT_EQ(lockedSide(8192, 1080, 1920), kMaxSide);
}

TEST(ExportSizePresetTests, LabelsAndByteCounts)
{
    EXPECT_EQ(aspectLabel(QSize(1080, 1920)), QStringLiteral("9:16"));
    EXPECT_EQ(aspectLabel(QSize(1000, 1000)), QStringLiteral("1:1"));
    EXPECT_EQ(aspectLabel(QSize(2844, 1600)), QStringLiteral("711:400"));
    EXPECT_EQ(gcd(0, 0), 1);
    EXPECT_EQ(gcd(-12, 0), 12);

    struct Row {
        std::int64_t bytes;
        const char* text;
    };
    const Row rows[] = {
        { 999, "999 B" },
        { 1000, "1 KB" },
        { 1499, "1 KB" },
        { 1'000'000, "1.0 MB" },
        { 1'234'567'890, "1.2 GB" },
        { 0, "0 B" },
    };
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German));
    for (const Row& r : rows)
        EXPECT_EQ(formatByteCount(r.bytes), QString::fromLatin1(r.text)) << r.bytes;
    QLocale::setDefault(previous);
}

} // namespace
} // namespace velotrine
