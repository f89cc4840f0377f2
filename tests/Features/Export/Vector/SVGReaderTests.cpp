#include "Features/Export/ExportStillRenderer.h"
#include "Features/Export/Vector/SVGExportService.h"
#include "Support/ToolRun.h"
#include "Support/VectorExportFixture.h"
#include "Support/VectorFrameProbes.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

// rsvg-convert plays no animation: it shows the document's first frame, which must be the
// renderer's frame at the range's start.
TEST(SVGReaders, rsvgShowsTheRenderersFirstFrame)
{
    if (QStandardPaths::findExecutable(QStringLiteral("rsvg-convert")).isEmpty())
        GTEST_SKIP() << "rsvg-convert is not installed";
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Fixture.zephyrcut"));
    const VelotrineProject project = test::vectorFixtureProject();
    ASSERT_TRUE(test::writeVectorFixturePackage(package, project));
    const QString svg = dir.filePath(QStringLiteral("fixture.svg"));
    SVGExportService::exportSVG(project, package, svg, true, std::nullopt);

    const QString png = dir.filePath(QStringLiteral("first.png"));
    QProcess rsvg;
    rsvg.start(QStringLiteral("rsvg-convert"), { QStringLiteral("-o"), png, svg });
    ASSERT_TRUE(rsvg.waitForFinished(120000));
    ASSERT_EQ(rsvg.exitCode(), 0) << rsvg.readAllStandardError().toStdString();
    const QImage drawn = QImage(png).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(drawn.size(), QSize(1920, 1080));
    const QImage expected
        = ExportStillRenderer::render(project, package, 0, QSize(1920, 1080), ExportSettings::QualityProfile::high)
              .convertToFormat(QImage::Format_ARGB32);

    for (const QPoint point : { QPoint(40, 40), QPoint(1880, 40), QPoint(960, 1040), QPoint(40, 1040) }) {
        SCOPED_TRACE(point.x());
        EXPECT_LE(test::colourDistance(drawn.pixel(point), expected.pixel(point)), 12);
    }
    const auto drawnCentre = test::colourCentroid(drawn, QColor(test::kVectorFixtureOrange));
    const auto expectedCentre = test::colourCentroid(expected, QColor(test::kVectorFixtureOrange));
    ASSERT_TRUE(drawnCentre && expectedCentre);
    EXPECT_NEAR(drawnCentre->x(), expectedCentre->x(), 2);
    EXPECT_NEAR(drawnCentre->y(), expectedCentre->y(), 2);
    EXPECT_NEAR(expectedCentre->x(), 0.3 * 1920, 2);
    // The picture's two halves where the renderer puts them.
    for (const QPoint point : { QPoint(1536 - 100, 864), QPoint(1536 + 100, 864) })
        EXPECT_LE(test::colourDistance(drawn.pixel(point), expected.pixel(point)), 12) << point.x();
}

// The tool writes the same document, loop switch included.
TEST(SVGReaders, theToolExportsSVGThatXmllintAccepts)
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Fixture.zephyrcut"));
    const VelotrineProject project = test::vectorFixtureProject();
    ASSERT_TRUE(test::writeVectorFixturePackage(package, project));
    const QString svg = dir.filePath(QStringLiteral("tool.svg"));
    const test::ToolRun run = test::runTool({ QStringLiteral("export"), package, svg, QStringLiteral("--format"),
        QStringLiteral("svg"), QStringLiteral("--no-loop") });
    ASSERT_EQ(run.exitCode, 0) << run.errorText.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("wrote ") + svg));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_EQ(written, SVGExportService::documentText(project, package, false, std::nullopt));
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), { QStringLiteral("--noout"), svg });
    ASSERT_TRUE(lint.waitForFinished(60000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

} // namespace
} // namespace velotrine
