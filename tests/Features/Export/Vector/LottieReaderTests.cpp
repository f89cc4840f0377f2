#include "Features/Export/ExportStillRenderer.h"
#include "Features/Export/Vector/LottieExportService.h"
#include "Support/ToolRun.h"
#include "Support/VectorExportFixture.h"
#include "Support/VectorFrameProbes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#if VELOTRINE_RLOTTIE
#include <rlottie_capi.h>
#endif

namespace velotrine {
namespace {

// rlottie, a Lottie reader nobody here wrote, draws frame 45 (1.5 s) of the fixture: the
// rectangle stands where the renderer draws it then, over the same background.
TEST(LottieReaders, rlottieDrawsTheRenderersFrame)
{
#if !VELOTRINE_RLOTTIE
    GTEST_SKIP() << "rlottie is not installed";
#else
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Fixture.zephyrcut"));
    const VelotrineProject project = test::vectorFixtureProject();
    ASSERT_TRUE(test::writeVectorFixturePackage(package, project));
    const QByteArray json = LottieExportService::documentText(project, package, 30, true, std::nullopt);

    const std::unique_ptr<Lottie_Animation, decltype(&lottie_animation_destroy)> animation(
        lottie_animation_from_data(json.constData(), "fixture", dir.path().toUtf8().constData()),
        &lottie_animation_destroy);
    ASSERT_TRUE(animation);
    EXPECT_EQ(lottie_animation_get_totalframe(animation.get()), 90u);
    QImage drawn(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    lottie_animation_render(
        animation.get(), 45, reinterpret_cast<uint32_t*>(drawn.bits()), 1920, 1080, std::size_t(drawn.bytesPerLine()));
    drawn = drawn.convertToFormat(QImage::Format_ARGB32);
    const QImage expected
        = ExportStillRenderer::render(project, package, 1.5, QSize(1920, 1080), ExportSettings::QualityProfile::high)
              .convertToFormat(QImage::Format_ARGB32);
    if (!qEnvironmentVariableIsEmpty("VELOTRINE_TEST_PNGS"))
        drawn.save(qEnvironmentVariable("VELOTRINE_TEST_PNGS") + QStringLiteral("/rlottie-45.png"));

    const std::optional<QPointF> own = test::colourCentroid(expected, QColor(test::kVectorFixtureOrange));
    const std::optional<QPointF> theirs = test::colourCentroid(drawn, QColor(test::kVectorFixtureOrange));
    ASSERT_TRUE(own && theirs);
    EXPECT_NEAR(theirs->x(), own->x(), 2);
    EXPECT_NEAR(theirs->y(), own->y(), 2);
    // The gradient, away from every clip.
    for (const QPoint p : { QPoint(40, 1040), QPoint(960, 1040), QPoint(1880, 40) })
        EXPECT_LE(test::colourDistance(drawn.pixel(p), expected.pixel(p)), 16) << p.x() << "," << p.y();
#endif
}

// The tool writes the same document, at the project's frame rate and with its loop switch.
TEST(LottieReaders, theToolExportsTheSameDocument)
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Fixture.zephyrcut"));
    const VelotrineProject project = test::vectorFixtureProject();
    ASSERT_TRUE(test::writeVectorFixturePackage(package, project));
    const QString out = dir.filePath(QStringLiteral("tool.json"));
    const test::ToolRun run = test::runTool({ QStringLiteral("export"), package, out, QStringLiteral("--format"),
        QStringLiteral("lottie"), QStringLiteral("--no-loop") });
    ASSERT_EQ(run.exitCode, 0) << run.errorText.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("wrote ") + out));
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
        LottieExportService::documentText(project, package, project.exportSettings.frameRate, false, std::nullopt));
}

} // namespace
} // namespace velotrine
