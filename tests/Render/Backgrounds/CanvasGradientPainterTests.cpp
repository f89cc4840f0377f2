#include "Render/Backgrounds/CanvasGradientPainter.h"

#include "Core/Models/CanvasGradientPresets.h"
#include "Support/AtOnce.h"

#include <QPainter>
#include <QRadialGradient>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace velotrine {
namespace {

using GradientKind = CanvasGradientSpec::Kind;

QImage gradientCanvas(int w, int h, QColor fill = Qt::transparent)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

QImage drawnGradient(
    const CanvasGradientSpec& spec, QSize size, GradientLook look = GradientLook::exported, bool showGrain = true)
{
    QImage image = gradientCanvas(size.width(), size.height());
    QPainter painter(&image);
    CanvasGradientPainter::draw(painter, spec, QSizeF(size), look, showGrain);
    return image;
}

// Largest difference of any channel between two images of one size.
int maxDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            worst = std::max({ worst, std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                std::abs(qBlue(p[col]) - qBlue(q[col])), std::abs(qAlpha(p[col]) - qAlpha(q[col])) });
        }
    }
    return worst;
}

void expectPixelNear(QRgb pixel, QColor expected, int tolerance, const char* where)
{
    SCOPED_TRACE(where);
    EXPECT_NEAR(qRed(pixel), expected.red(), tolerance);
    EXPECT_NEAR(qGreen(pixel), expected.green(), tolerance);
    EXPECT_NEAR(qBlue(pixel), expected.blue(), tolerance);
}

CanvasGradientSpec meshSpec(const char* base, std::initializer_list<CanvasMeshPoint> points, double grain = 0)
{
    CanvasGradientSpec spec;
    spec.kind = GradientKind::mesh;
    spec.meshBaseHex = QString::fromLatin1(base);
    spec.meshPoints = points;
    spec.grain = grain;
    return spec;
}

CanvasGradientSpec axisSpec(GradientKind kind, std::initializer_list<std::pair<const char*, double>> stops)
{
    CanvasGradientSpec spec;
    spec.kind = kind;
    spec.meshBaseHex = QStringLiteral("#102030");
    for (const auto& [color, location] : stops)
        spec.stops.append(CanvasGradientStop(QString::fromLatin1(color), location));
    return spec;
}

// The mesh as QPainter's own radial gradients draw it: the reference for the row renderer.
QImage referenceMesh(
    const CanvasGradientSpec& spec, QSize size, double radiusPerLongEdge, double minimumRadius, double middle)
{
    QImage image = gradientCanvas(size.width(), size.height());
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(spec.meshBaseHex.left(7)));
    const double longEdge = std::max(size.width(), size.height());
    for (const CanvasMeshPoint& point : spec.meshPoints) {
        QColor color(point.colorHex.left(7));
        const double alpha
            = point.intensity * (point.colorHex.size() == 9 ? point.colorHex.right(2).toInt(nullptr, 16) / 255.0 : 1.0);
        QRadialGradient gradient(QPointF(point.x * size.width(), point.y * size.height()),
            std::max(longEdge * point.radius * radiusPerLongEdge, minimumRadius));
        color.setAlphaF(float(alpha));
        gradient.setColorAt(0, color);
        color.setAlphaF(float(alpha * 0.55));
        gradient.setColorAt(middle, color);
        color.setAlphaF(0);
        gradient.setColorAt(1, color);
        painter.fillRect(image.rect(), gradient);
    }
    return image;
}

TEST(CanvasGradientPainter, meshRowsMatchThePaintersOwnRadialGradients)
{
    const CanvasGradientSpec spec = meshSpec("#203040",
        { CanvasMeshPoint(QStringLiteral("#FF6B9D"), 0.2, 0.3, 0.5, 0.9),
            CanvasMeshPoint(QStringLiteral("#7DD3FC80"), 0.7, 0.6, 0.3, 1.0),
            CanvasMeshPoint(QStringLiteral("#FFE08A"), 1.0, 0.0, 0.2, 0.6) });
    // An odd width runs both the four-pixel loop and its scalar tail.
    const QSize size(203, 97);
    EXPECT_LE(maxDifference(CanvasGradientPainter::renderMesh(spec, size, GradientLook::exported, false),
                  referenceMesh(spec, size, 0.85, 0, 0.42)),
        3);
    EXPECT_LE(maxDifference(CanvasGradientPainter::renderMesh(spec, size, GradientLook::onScreen, false),
                  referenceMesh(spec, size, 0.8, 4, 0.5)),
        3);
}

TEST(CanvasGradientPainter, vectorAndScalarPixelsAreBitForBitAlike)
{
    // Blobs at x 0 sit at the same place in an 8 and a 7 pixel wide area of one height: the
    // first renders its row eight at a time, the second four at a time and then one by one.
    const CanvasGradientSpec spec = meshSpec("#102030",
        { CanvasMeshPoint(QStringLiteral("#FF6B9D"), 0, 0.3, 0.2, 0.9),
            CanvasMeshPoint(QStringLiteral("#7DD3FC"), 0, 0.8, 0.25, 0.7) });
    const QImage wide = CanvasGradientPainter::renderMesh(spec, QSize(8, 64), GradientLook::exported, false);
    const QImage narrow = CanvasGradientPainter::renderMesh(spec, QSize(7, 64), GradientLook::exported, false);
    EXPECT_EQ(wide.copy(0, 0, 7, 64), narrow);
}

TEST(CanvasGradientPainter, meshWithoutBlobsShowsTheTwoStockBlobsOverItsBase)
{
    const QImage image = drawnGradient(meshSpec("#000000", {}), QSize(400, 200));
    const QRgb pink = image.pixel(100, 60); // "#FF8FAB" at (0.25, 0.3)
    const QRgb blue = image.pixel(300, 140); // "#7DD3FC" at (0.75, 0.7)
    EXPECT_GT(qRed(pink), qBlue(pink));
    EXPECT_GT(qBlue(blue), qRed(blue));
    EXPECT_GT(qRed(pink), 150);
}

TEST(CanvasGradientPainter, unreadableBaseIsBlackAndUnreadableBlobsAreSkippedOrWhite)
{
    const CanvasGradientSpec spec
        = meshSpec("nonsense", { CanvasMeshPoint(QStringLiteral("#GG0000"), 0.5, 0.5, 1, 1) });
    const QImage exported = CanvasGradientPainter::renderMesh(spec, QSize(40, 40), GradientLook::exported, false);
    expectPixelNear(exported.pixel(20, 20), QColor(0, 0, 0), 0, "export skips the blob");
    const QImage screen = CanvasGradientPainter::renderMesh(spec, QSize(40, 40), GradientLook::onScreen, false);
    EXPECT_GT(qRed(screen.pixel(20, 20)), 200) << "views draw an unreadable blob white";
    EXPECT_EQ(qAlpha(exported.pixel(0, 0)), 255);
}

TEST(CanvasGradientPainter, transparentBlobColourDrawsNothingInExportsAsOnScreen)
{
    // Replacing the blob colour's alpha by its intensity would draw "clear" as a black blob
    // in exports while the views show nothing; both now scale by the colour's own alpha.
    const CanvasGradientSpec spec = meshSpec("#808080", { CanvasMeshPoint(QStringLiteral("clear"), 0.5, 0.5, 1, 1) });
    for (GradientLook look : { GradientLook::exported, GradientLook::onScreen }) {
        const QImage image = CanvasGradientPainter::renderMesh(spec, QSize(30, 30), look, false);
        expectPixelNear(image.pixel(15, 15), QColor(128, 128, 128), 0, "centre of the clear blob");
    }
    const CanvasGradientSpec half
        = meshSpec("#000000", { CanvasMeshPoint(QStringLiteral("#FFFFFF80"), 0.5, 0.5, 1, 1) });
    const QImage exported = CanvasGradientPainter::renderMesh(half, QSize(31, 31), GradientLook::exported, false);
    EXPECT_NEAR(qRed(exported.pixel(15, 15)), 128, 2) << "a half-transparent blob draws at half its intensity";
}

TEST(CanvasGradientPainter, screenBlobsKeepAMinimumDiameterOfEightPoints)
{
    const CanvasGradientSpec spec
        = meshSpec("#000000", { CanvasMeshPoint(QStringLiteral("#FFFFFF"), 0.5, 0.5, 0.18, 1) });
    const QImage image = CanvasGradientPainter::renderMesh(spec, QSize(20, 10), GradientLook::onScreen, false);
    EXPECT_GT(qRed(image.pixel(12, 5)), 20) << "2.5 points from the centre, inside the 4-point radius";
    EXPECT_EQ(qRed(image.pixel(15, 5)), 0) << "5.5 points away, outside it";
}

TEST(CanvasGradientPainter, linearPresetsRunAlongTheirAngle)
{
    const auto& linear = CanvasGradientPresets::linear();
    const QImage neon = drawnGradient(linear[9].spec, QSize(200, 100)); // "neonStripe", 0 degrees
    expectPixelNear(neon.pixel(0, 50), QColor(0xFF, 0x00, 0x6E), 4, "left edge");
    expectPixelNear(neon.pixel(199, 50), QColor(0x06, 0xFF, 0xA5), 4, "right edge");
    expectPixelNear(neon.pixel(0, 0), QColor(0xFF, 0x00, 0x6E), 4, "the whole left column");

    const QImage cherry = drawnGradient(linear[4].spec, QSize(100, 100)); // "cherryBlossom", 90 degrees
    expectPixelNear(cherry.pixel(50, 99), QColor(0x83, 0x18, 0x43), 4, "bottom edge");
    expectPixelNear(cherry.pixel(50, 0), QColor(0xFF, 0xF1, 0xF2), 4, "top edge");
}

TEST(CanvasGradientPainter, exportAxisStretchesOverTheLongerSideButTheViewsSpanTheirOwnEdges)
{
    // Black to white at 90 degrees on a wide area: the export's axis is as long as the width,
    // so the top and bottom rows sit near the middle grey; the view runs edge to edge.
    const CanvasGradientSpec spec = axisSpec(GradientKind::linear, { { "#000000", 0 }, { "#FFFFFF", 1 } });
    CanvasGradientSpec vertical = spec;
    vertical.angle = 90;
    const QImage exported = drawnGradient(vertical, QSize(400, 100));
    EXPECT_NEAR(qRed(exported.pixel(10, 99)), 96, 4);
    EXPECT_NEAR(qRed(exported.pixel(10, 0)), 159, 4);
    const QImage screen = drawnGradient(vertical, QSize(400, 100), GradientLook::onScreen);
    EXPECT_LT(qRed(screen.pixel(10, 99)), 4);
    EXPECT_GT(qRed(screen.pixel(10, 0)), 251);
}

TEST(CanvasGradientPainter, axisGradientsWithFewUsableStopsFillFlat)
{
    struct Row {
        CanvasGradientSpec spec;
        GradientLook look;
        QColor expected;
        const char* what;
    };
    const Row rows[] = {
        { axisSpec(GradientKind::linear, {}), GradientLook::exported, QColor(0x1C, 0x1C, 0x1E),
            "export without stops" },
        { axisSpec(GradientKind::radial, {}), GradientLook::onScreen, QColor(0x10, 0x20, 0x30),
            "view without stops: base" },
        { axisSpec(GradientKind::linear, { { "#FF0000", 0.3 } }), GradientLook::exported, QColor(255, 0, 0),
            "one stop" },
        { axisSpec(GradientKind::radial, { { "#00FF00", 0.3 } }), GradientLook::onScreen, QColor(0, 255, 0),
            "one stop on screen" },
        { axisSpec(GradientKind::linear, { { "#0000FF", 0.3 }, { "bad", 0.6 } }), GradientLook::onScreen,
            QColor(0, 0, 255), "one readable stop of two on screen" },
        { axisSpec(GradientKind::linear, { { "#0000FF", 0.3 }, { "bad", 0.6 } }), GradientLook::exported,
            QColor(0, 0, 255), "one readable stop of two" },
        { axisSpec(GradientKind::linear, { { "bad", 0.3 }, { "worse", 0.6 } }), GradientLook::exported, QColor(0, 0, 0),
            "no readable stop" },
    };
    for (const Row& row : rows) {
        const QImage image = drawnGradient(row.spec, QSize(60, 40), row.look);
        expectPixelNear(image.pixel(0, 0), row.expected, 1, row.what);
        expectPixelNear(image.pixel(59, 39), row.expected, 1, row.what);
    }
    CanvasGradientSpec unreadableBase = axisSpec(GradientKind::linear, {});
    unreadableBase.meshBaseHex = QStringLiteral("nope");
    expectPixelNear(drawnGradient(unreadableBase, QSize(10, 10), GradientLook::onScreen).pixel(5, 5), QColor(0, 0, 0),
        0, "view without stops and an unreadable base");
}

TEST(CanvasGradientPainter, stopsAtOneLocationKeepAHardEdge)
{
    const CanvasGradientSpec spec = axisSpec(
        GradientKind::linear, { { "#FF0000", 0 }, { "#FF0000", 0.5 }, { "#0000FF", 0.5 }, { "#0000FF", 1 } });
    CanvasGradientSpec square = spec;
    square.angle = 0;
    const QImage image = drawnGradient(square, QSize(100, 10), GradientLook::onScreen);
    expectPixelNear(image.pixel(45, 5), QColor(255, 0, 0), 2, "left of the edge");
    expectPixelNear(image.pixel(55, 5), QColor(0, 0, 255), 2, "right of the edge");
}

TEST(CanvasGradientPainter, grainIsTheSameOnEveryDrawAndNothingAtAmountZero)
{
    QImage first = gradientCanvas(120, 80, QColor(128, 128, 128));
    QImage second = first;
    CanvasGradientPainter::applyGrain(first, 0.7, GradientLook::exported);
    CanvasGradientPainter::applyGrain(second, 0.7, GradientLook::exported);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, gradientCanvas(120, 80, QColor(128, 128, 128))) << "grain changed some pixels";

    QImage untouched = gradientCanvas(120, 80, QColor(128, 128, 128));
    CanvasGradientPainter::applyGrain(untouched, 0, GradientLook::exported);
    EXPECT_EQ(untouched, gradientCanvas(120, 80, QColor(128, 128, 128)));

    const CanvasGradientSpec spec = meshSpec("#336699", {}, 0.4);
    EXPECT_EQ(drawnGradient(spec, QSize(90, 70)), drawnGradient(spec, QSize(90, 70)));
}

TEST(CanvasGradientPainter, grainOnPixelsMatchesGrainDrawnThroughThePainter)
{
    for (GradientLook look : { GradientLook::exported, GradientLook::onScreen }) {
        QImage pixels = gradientCanvas(150, 90, QColor(90, 140, 200));
        QImage painted = pixels;
        CanvasGradientPainter::applyGrain(pixels, 1.0, look);
        {
            QPainter painter(&painted);
            CanvasGradientPainter::drawGrain(painter, QSizeF(painted.size()), 1.0, look);
        }
        EXPECT_LE(maxDifference(pixels, painted), 2);
        EXPECT_NE(pixels, gradientCanvas(150, 90, QColor(90, 140, 200)));
    }
}

TEST(CanvasGradientPainter, grainCountsFollowSizeAndAmountUpToTheirCaps)
{
    EXPECT_EQ(CanvasGradientPainter::grainSpeckCount(QSizeF(100, 100), 0.5, GradientLook::onScreen), 50);
    EXPECT_EQ(CanvasGradientPainter::grainSpeckCount(QSizeF(200, 100), 0.5, GradientLook::exported), 120);
    EXPECT_EQ(CanvasGradientPainter::grainSpeckCount(QSizeF(3840, 2160), 1, GradientLook::exported), 18000);
    EXPECT_EQ(CanvasGradientPainter::grainSpeckCount(QSizeF(3840, 2160), 1, GradientLook::onScreen), 9000);
    EXPECT_EQ(CanvasGradientPainter::grainSpeckCount(QSizeF(100, 100), 1.7, GradientLook::onScreen), 100);
    EXPECT_EQ(CanvasGradientPainter::grainSpeckCount(QSizeF(10, 5), 0.5, GradientLook::onScreen), 0);
    EXPECT_EQ(CanvasGradientPainter::grainSpeckCount(QSizeF(0, 500), 1, GradientLook::exported), 0);
    EXPECT_EQ(CanvasGradientPainter::grainSpeckCount(QSizeF(100, 100), std::nan(""), GradientLook::exported), 0);
}

TEST(CanvasGradientPainter, screenMeshGrainFollowsShowGrainAndItsThreshold)
{
    const QSize size(80, 60);
    const CanvasGradientSpec grainy = meshSpec("#404040", {}, 0.5);
    const QImage clean = CanvasGradientPainter::renderMesh(grainy, size, GradientLook::onScreen, false);
    EXPECT_EQ(drawnGradient(grainy, size, GradientLook::onScreen, false).convertToFormat(QImage::Format_RGB32), clean);
    EXPECT_NE(drawnGradient(grainy, size, GradientLook::onScreen, true).convertToFormat(QImage::Format_RGB32), clean);

    const CanvasGradientSpec faint = meshSpec("#404040", {}, 0.02);
    EXPECT_EQ(drawnGradient(faint, size, GradientLook::onScreen, true).convertToFormat(QImage::Format_RGB32),
        CanvasGradientPainter::renderMesh(faint, size, GradientLook::onScreen, false));
    EXPECT_NE(drawnGradient(grainy, size, GradientLook::exported, false).convertToFormat(QImage::Format_RGB32),
        CanvasGradientPainter::renderMesh(grainy, size, GradientLook::exported, false))
        << "exports always draw the grain";
}

TEST(CanvasGradientPainter, cachedBackgroundIsReusedAndKeyedByWhatChangesThePicture)
{
    CanvasGradientPainter::clearBackgroundCache();
    const CanvasGradientSpec spec = CanvasGradientPresets::mesh().at(1).spec;
    const QImage first = CanvasGradientPainter::cachedBackground(spec, QSize(64, 36), GradientLook::exported);
    const QImage again = CanvasGradientPainter::cachedBackground(spec, QSize(64, 36), GradientLook::exported);
    EXPECT_EQ(first.cacheKey(), again.cacheKey());
    EXPECT_EQ(first, CanvasGradientPainter::renderMesh(spec, QSize(64, 36), GradientLook::exported, true));

    CanvasGradientSpec moved = spec;
    moved.meshPoints[0].x = 0.9;
    EXPECT_NE(CanvasGradientPainter::cachedBackground(moved, QSize(64, 36), GradientLook::exported), first);
    EXPECT_NE(CanvasGradientPainter::cachedBackground(spec, QSize(64, 36), GradientLook::onScreen), first);
    EXPECT_EQ(CanvasGradientPainter::cachedBackground(spec, QSize(64, 37), GradientLook::exported).height(), 37);

    const CanvasGradientSpec radial = CanvasGradientPresets::radial().at(0).spec;
    const QImage drawnRadial = drawnGradient(radial, QSize(50, 50));
    EXPECT_EQ(CanvasGradientPainter::cachedBackground(radial, QSize(50, 50), GradientLook::exported), drawnRadial);
}

// An export draws several frames at once, and each names its kept underlay by the gradient's
// identity: frames that all missed it must still share one picture, or each keeps a frame of its own.
TEST(CanvasGradientPainter, framesMissingTheCachedBackgroundAtOnceAllGetTheOnePictureKept)
{
    CanvasGradientPainter::clearBackgroundCache();
    const CanvasGradientSpec mesh = CanvasGradientPresets::mesh().at(1).spec;
    const std::vector<QImage> pictures = test::resultsAtOnce<QImage>(4,
        [&](int) { return CanvasGradientPainter::cachedBackground(mesh, QSize(1920, 1080), GradientLook::exported); });
    const QImage kept = CanvasGradientPainter::cachedBackground(mesh, QSize(1920, 1080), GradientLook::exported);
    for (const QImage& picture : pictures)
        EXPECT_EQ(picture.cacheKey(), kept.cacheKey());
}

} // namespace
} // namespace velotrine
