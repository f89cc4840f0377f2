#include "Features/Editor/CanvasGradientViews.h"

#include "Render/Backgrounds/CanvasGradientPainter.h"

#include <QImage>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

const QColor kUnder(250, 250, 250);

QImage rendered(QWidget& widget)
{
    QImage image(widget.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(kUnder);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

CanvasGradientSpec linearSpec(std::initializer_list<std::pair<const char*, double>> stops)
{
    CanvasGradientSpec spec;
    spec.kind = CanvasGradientSpec::Kind::linear;
    spec.meshBaseHex = QStringLiteral("#204060");
    for (const auto& [color, location] : stops)
        spec.stops.append(CanvasGradientStop(QString::fromLatin1(color), location));
    return spec;
}

TEST(CanvasGradientBackground, fillsWithTheOnScreenLookInsideItsCorners)
{
    CanvasGradientBackground view;
    view.resize(120, 80);
    view.setSpec(linearSpec({ { "#00FF00", 0.2 }, { "not a colour", 0.7 } }));
    view.setCornerRadius(20);
    QImage image = rendered(view);
    EXPECT_EQ(image.pixelColor(60, 40), QColor(0, 255, 0)) << "one readable stop fills flat";
    EXPECT_EQ(image.pixelColor(0, 0), kUnder) << "rounded corner";

    view.setCornerRadius(-5);
    image = rendered(view);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 255, 0)) << "a negative radius gives square corners";

    view.setSpec(linearSpec({}));
    EXPECT_EQ(rendered(view).pixelColor(60, 40), QColor(0x20, 0x40, 0x60)) << "no stop shows the base colour";
    EXPECT_TRUE(view.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(CanvasGradientBackground, meshShowsGrainOnlyWhenAsked)
{
    CanvasGradientSpec spec;
    spec.kind = CanvasGradientSpec::Kind::mesh;
    spec.meshBaseHex = QStringLiteral("#606060");
    spec.grain = 0.8;
    CanvasGradientBackground view;
    view.resize(90, 60);
    view.setSpec(spec);
    view.setShowGrain(false);
    const QImage clean = rendered(view);
    EXPECT_EQ(clean,
        CanvasGradientPainter::renderMesh(spec, QSize(90, 60), GradientLook::onScreen, false)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    view.setShowGrain(true);
    EXPECT_NE(rendered(view), clean);
}

TEST(CanvasGradientMeshContent, drawsTheMeshOfAnySpecAtItsFixedSizeCentred)
{
    CanvasGradientSpec spec = linearSpec({ { "#FF0000", 0 }, { "#0000FF", 1 } });
    spec.grain = 0;
    CanvasGradientMeshContent view;
    view.resize(100, 100);
    view.setSpec(spec);
    view.setFixedContentSize(QSize(40, 20));
    const QImage image = rendered(view);
    EXPECT_EQ(image.pixelColor(29, 50), kUnder) << "left of the centred 40 by 20 content";
    EXPECT_EQ(image.pixelColor(50, 60), kUnder) << "below it";
    EXPECT_NE(image.pixelColor(30, 40), kUnder);
    EXPECT_NE(image.pixelColor(69, 59), kUnder);
    // Without blobs a mesh shows the two stock blobs, the pink one nearer the top left.
    const QColor topLeft = image.pixelColor(32, 42);
    EXPECT_GT(topLeft.red(), topLeft.blue());
}

TEST(CanvasGradientThumbnail, isThirtyTwoHighAndDrawsEvenWithoutWidth)
{
    CanvasGradientThumbnail thumbnail;
    EXPECT_EQ(thumbnail.sizeHint().height(), 32);
    thumbnail.resize(0, 32);
    EXPECT_EQ(thumbnail.height(), 32);
    (void)rendered(thumbnail); // lays out its content 1 point wide without failing
    thumbnail.resize(64, 32);
    thumbnail.setCornerRadius(0);
    thumbnail.setSpec(linearSpec({ { "#112233", 0.5 } }));
    EXPECT_EQ(rendered(thumbnail).pixelColor(0, 0), QColor(0x11, 0x22, 0x33));
}

TEST(CanvasGradientGrainOverlay, overlaysGrainOnWhatLiesUnderIt)
{
    CanvasGradientGrainOverlay overlay;
    overlay.resize(100, 100);
    QImage grey(100, 100, QImage::Format_ARGB32_Premultiplied);
    grey.fill(QColor(128, 128, 128));
    QImage under = grey;
    overlay.render(&under, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(under, grey) << "amount 0 draws nothing";
    overlay.setAmount(0.5);
    overlay.render(&under, QPoint(), QRegion(), QWidget::DrawChildren);
    QImage expected = grey;
    CanvasGradientPainter::applyGrain(expected, 0.5, GradientLook::onScreen);
    EXPECT_NE(under, grey);
    int worst = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            worst = std::max(worst, std::abs(qRed(under.pixel(x, y)) - qRed(expected.pixel(x, y))));
    EXPECT_LE(worst, 2);
}

} // namespace
} // namespace velotrine
