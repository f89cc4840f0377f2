#include "Features/Export/Sheet/ExportProgressOverlay.h"

#include "Core/Utilities/UserDefaults.h"
#include "FakeExportSheetEngine.h"
#include "Features/Export/Sheet/ExportSheetModel.h"
#include "Support/EventLoopWait.h"

#include <QGraphicsOpacityEffect>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velotrine {
namespace {

TEST(ExportProgressOverlayTexts, percentagesAreHeldAndRoundedHalvesAway)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (auto [progress, text] : std::initializer_list<std::pair<double, const char*>> { { 0, "0%" }, { 0.004, "0%" },
             { 0.005, "1%" }, { 0.125, "13%" }, { 0.995, "100%" }, { 1, "100%" }, { 1.7, "100%" }, { -0.3, "0%" },
             { nan, "0%" }, { inf, "0%" }, { -inf, "0%" } })
        EXPECT_EQ(ExportProgressOverlay::percentText(progress), QString::fromUtf8(text)) << progress;
    EXPECT_DOUBLE_EQ(ExportProgressOverlay::fillWidth(570, 0), 8);
    EXPECT_DOUBLE_EQ(ExportProgressOverlay::fillWidth(570, nan), 8);
    EXPECT_DOUBLE_EQ(ExportProgressOverlay::fillWidth(570, 0.5), 285);
    EXPECT_DOUBLE_EQ(ExportProgressOverlay::fillWidth(570, 3), 570);
}

TEST(ExportProgressOverlayTexts, titlesSubtitlesAndTheCardShape)
{
    EXPECT_EQ(ExportProgressOverlay::title(ExportPhase::optimizing, QStringLiteral("gif")),
        QStringLiteral("Optimizing export"));
    EXPECT_EQ(
        ExportProgressOverlay::title(ExportPhase::rendering, QStringLiteral("mp4")), QStringLiteral("Exporting MP4"));
    EXPECT_EQ(ExportProgressOverlay::subtitle(QString()), QStringLiteral("Preparing your export\u2026"));
    EXPECT_EQ(
        ExportProgressOverlay::subtitle(QStringLiteral("Mixing audio\u2026")), QStringLiteral("Mixing audio\u2026"));
    const QSize landscape = ExportProgressOverlay::cardSize(QSize(1920, 1080));
    EXPECT_EQ(landscape, QSize(570, 321));
    const QSize portrait = ExportProgressOverlay::cardSize(QSize(1080, 1920));
    EXPECT_EQ(portrait.height(), 420);
    EXPECT_LT(portrait.width(), portrait.height());
}

TEST(ExportProgressOverlayFrames, theFirstFrameReplacesTheGradientAndIsScaledToTheCard)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("prefs.json")));
    ExportSheetModel::Inputs inputs;
    inputs.defaults = &defaults;
    ExportSheetModel model(std::move(inputs));
    FakeExportSheetEngine engine;
    ExportProgressOverlay overlay(model, engine);
    overlay.resize(960, 700);
    overlay.setActive(true);
    EXPECT_FALSE(overlay.hasFrame());
    engine.frame = QImage(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    engine.frame.fill(Qt::red);
    emit engine.previewFrameChanged();
    EXPECT_TRUE(overlay.hasFrame());
    // The fade in runs on the animation clock, which a loaded machine slows: wait for its end.
    const auto* fade = overlay.findChild<QGraphicsOpacityEffect*>();
    ASSERT_TRUE(fade);
    ASSERT_TRUE(test::waitUntil([&] { return fade->opacity() == 1.0; }, 30000));
    const QImage shown = overlay.grab().toImage();
    const QPoint middle = overlay.cardRect().center().toPoint();
    EXPECT_EQ(shown.pixelColor(middle), QColor(Qt::red));
}

} // namespace
} // namespace velotrine
