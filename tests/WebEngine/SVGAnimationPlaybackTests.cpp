#include "Features/Export/ExportStillRenderer.h"
#include "Features/Export/Vector/SVGExportService.h"
#include "Support/EventLoopWait.h"
#include "Support/VectorExportFixture.h"
#include "Support/VectorFrameProbes.h"
#include "Support/WebEnginePage.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

// The export at half its size, so the page fits the test screen.
constexpr double kScale = 0.5;

class SVGPlayback : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_package = m_dir.filePath(QStringLiteral("Fixture.zephyrcut"));
        ASSERT_TRUE(test::writeVectorFixturePackage(m_package, m_project));
    }

    // The export paused at `seconds`, as the page shows it at half size, once the rectangle is
    // within 2 px of where the renderer draws it then (nothing when it never gets there).
    std::optional<QImage> pausedAt(bool loop, double seconds, QPointF* rendered)
    {
        const QString svg = m_dir.filePath(loop ? QStringLiteral("loop.svg") : QStringLiteral("once.svg"));
        SVGExportService::exportSVG(m_project, m_package, svg, loop, std::nullopt);
        const QImage frame = ExportStillRenderer::render(
            m_project, m_package, seconds, QSize(1920, 1080), ExportSettings::QualityProfile::high);
        const std::optional<QPointF> expected = test::colourCentroid(frame, QColor(test::kVectorFixtureOrange));
        if (!expected)
            return std::nullopt;
        *rendered = *expected * kScale;

        m_page = std::make_unique<test::WebEnginePage>(QSize(960, 540));
        // The document itself, so its timeline can be paused and set.
        if (!m_page->load(QUrl::fromLocalFile(svg))) {
            ADD_FAILURE() << "the page did not load";
            return std::nullopt;
        }
        m_page->evaluate(QStringLiteral("document.documentElement.setAttribute('width', 960);"
                                        "document.documentElement.setAttribute('height', 540);"
                                        "document.documentElement.pauseAnimations();"
                                        "document.documentElement.setCurrentTime(%1); 1")
                             .arg(seconds));
        std::optional<QImage> shown;
        std::optional<QPointF> last;
        test::waitUntil(
            [&] {
                const QImage picture = m_page->grab();
                last = test::colourCentroid(picture, QColor(test::kVectorFixtureOrange));
                if (last && std::abs(last->x() - rendered->x()) <= 2 && std::abs(last->y() - rendered->y()) <= 2)
                    shown = picture;
                return shown.has_value();
            },
            30000);
        if (!shown) {
            ADD_FAILURE() << "the page's rectangle stood at " << (last ? last->x() : -1) << ", "
                          << (last ? last->y() : -1);
            if (!qEnvironmentVariableIsEmpty("VELOTRINE_TEST_PNGS"))
                m_page->grab().save(qEnvironmentVariable("VELOTRINE_TEST_PNGS") + QStringLiteral("/svg-page.png"));
        }
        return shown;
    }

    QTemporaryDir m_dir;
    QString m_package;
    VelotrineProject m_project = test::vectorFixtureProject();
    std::unique_ptr<test::WebEnginePage> m_page;
};

// White title pixels in the title's box (0.3...0.7 x 0.1...0.3 of the canvas).
int titlePixels(const QImage& picture)
{
    int count = 0;
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = int(0.1 * image.height()); y < int(0.3 * image.height()); ++y)
        for (int x = int(0.3 * image.width()); x < int(0.7 * image.width()); ++x)
            if (test::colourDistance(image.pixel(x, y), qRgb(255, 255, 255)) < 40)
                ++count;
    return count;
}

TEST_F(SVGPlayback, theRectangleMovesAndTheTitleAppearsAtItsTime)
{
    QPointF rendered;
    const std::optional<QImage> early = pausedAt(true, 0.5, &rendered);
    ASSERT_TRUE(early.has_value()) << "the rectangle never stood at " << rendered.x() << ", " << rendered.y();
    EXPECT_NEAR(rendered.x(), 0.5 * 1920 * kScale, 3); // halfway from 0.3 to 0.7
    EXPECT_EQ(titlePixels(*early), 0);
    early->save(m_dir.filePath(QStringLiteral("early.png")));

    const std::optional<QImage> late = pausedAt(true, 2.5, &rendered);
    ASSERT_TRUE(late.has_value());
    EXPECT_GT(titlePixels(*late), 50);
}

TEST_F(SVGPlayback, withoutLoopTheRectangleHoldsItsLastPlace)
{
    QPointF rendered;
    const std::optional<QImage> held = pausedAt(false, 2.9, &rendered);
    ASSERT_TRUE(held.has_value());
    EXPECT_NEAR(rendered.x(), 0.7 * 1920 * kScale, 3);
}

} // namespace
} // namespace velotrine
