#include "Core/Timeline/CropAspectMath.h"
#include "Core/Timeline/CropInteraction.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using CropMode = CropInteraction::DragMode;

const QSizeF kCropPicture(800, 450);
const QSizeF kCropMedia(1920, 1080);

void expectCropRect(const QRectF& actual, const QRectF& expected, const char* name)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << name;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << name;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << name;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << name;
}

TEST(CropInteraction, presses_dragsAndReleases_asOneTable)
{
    struct Case {
        const char* name;
        std::optional<double> ratio;
        QRectF start;
        QPointF press;
        std::optional<QPointF> to; // none: a click
        CropMode mode;
        QRectF result;
    };
    const QRectF wide(0.6, 0.6, 0.3, 0.3);
    const Case cases[] = {
        { "a click outside, free", std::nullopt, wide, { 0.3, 0.4 }, std::nullopt, CropMode::create,
            { 0.3, 0.4, 0.05, 0.05 } },
        { "a click near the far corner is pushed inside", std::nullopt, QRectF(0.1, 0.1, 0.2, 0.2), { 0.98, 0.99 },
            std::nullopt, CropMode::create, { 0.95, 0.95, 0.05, 0.05 } },
        { "a click outside, locked to 16:9", 16.0 / 9.0, wide, { 0.3, 0.4 }, std::nullopt, CropMode::create,
            { 0.3, 0.4, 0.15, 0.15 } },
        { "near the top-left corner resizes from it", std::nullopt, QRectF(0.1, 0.1, 0.8, 0.8), { 0.12, 0.12 },
            std::nullopt, CropMode::resizeTL, { 0.12, 0.12, 0.78, 0.78 } },
        { "as far from TL as from TR picks TL", std::nullopt, QRectF(0.5, 0.5, 0.0625, 0.0625), { 0.53125, 0.5 },
            std::nullopt, CropMode::resizeTL, { 0.53125, 0.5, 0.05, 0.0625 } },
        { "a click inside away from the corners moves by nothing", std::nullopt, QRectF(0.1, 0.1, 0.8, 0.8),
            { 0.5, 0.5 }, std::nullopt, CropMode::move, { 0.1, 0.1, 0.8, 0.8 } },
        { "a move against the edge keeps the size", std::nullopt, QRectF(0.2, 0.2, 0.4, 0.3), { 0.4, 0.35 },
            QPointF(0.9, -0.5), CropMode::move, { 0.6, 0, 0.4, 0.3 } },
        { "a resize across the opposite corner flips", std::nullopt, QRectF(0.2, 0.2, 0.4, 0.4), { 0.6, 0.6 },
            QPointF(0.1, 0.1), CropMode::resizeBR, { 0.1, 0.1, 0.1, 0.1 } },
        { "a corner grabbed from the band outside", std::nullopt, QRectF(0, 0, 1, 1), { -0.02, -0.03 },
            QPointF(0.25, 0.2), CropMode::resizeTL, { 0.25, 0.2, 0.75, 0.8 } },
        { "a create leaving the picture on the left", std::nullopt, wide, { 0.3, 0.4 }, QPointF(-0.1, 0.6),
            CropMode::create, { 0, 0.4, 0.4, 0.2 } },
        { "a locked top-left resize grows right and down", 1.0, QRectF(0.2, 0.2, 0.28125, 0.5), { 0.2, 0.2 },
            QPointF(0.1, 0.0), CropMode::resizeTL, { 0.1, 0.0, 0.39375, 0.7 } },
    };
    for (const Case& c : cases) {
        CropInteraction crop(kCropMedia, c.ratio);
        crop.setCropRect(c.start);
        EXPECT_EQ(crop.hitTest(c.press, kCropPicture), c.mode) << c.name;
        crop.press(c.press, kCropPicture);
        if (c.to)
            crop.move(*c.to);
        EXPECT_EQ(crop.dragMode(), c.mode) << c.name;
        expectCropRect(crop.cropRect(), c.result, c.name);
        crop.release();
        EXPECT_EQ(crop.dragMode(), CropMode::none) << c.name;
        EXPECT_FALSE(crop.activeLoupeFocus()) << c.name;
        expectCropRect(crop.cropRect(), c.result, c.name);
    }
}

TEST(CropInteraction, equalDistances_preferTLThenTRThenBL)
{
    CropInteraction crop(kCropMedia);
    crop.setCropRect(QRectF(0.5, 0.5, 0.03125, 0.03125));
    EXPECT_EQ(crop.hitTest({ 0.515625, 0.515625 }, kCropPicture), CropMode::resizeTL) << "all four equally near";
    EXPECT_EQ(crop.hitTest({ 0.515625, 0.546875 }, kCropPicture), CropMode::resizeBL);
    EXPECT_EQ(crop.hitTest({ 0.546875, 0.515625 }, kCropPicture), CropMode::resizeTR);
    EXPECT_EQ(crop.hitTest({ 0.7, 0.7 }, kCropPicture), CropMode::create);
}

TEST(CropInteraction, theRatioRules_coverTallRatios_areaFloors_andLocks)
{
    // k below 0.05: the full height, narrower than the usual minimum.
    const QRectF tall = CropAspectMath::sanitize(QRectF(0.2, 0.2, 0.3, 0.3), 0.05, kCropMedia);
    EXPECT_NEAR(tall.height(), 1, 1e-12);
    EXPECT_NEAR(tall.width(), 0.05 / (16.0 / 9.0), 1e-12);
    expectCropRect(CropAspectMath::fittedRect(1920.0 / 1080.0, kCropMedia, QRectF(0.1, 0.1, 0.1, 0.1)),
        QRectF(0.05, 0.05, 0.2, 0.2), "fitted around a small crop at k = 1");
    const QRectF fitted = CropAspectMath::fittedRect(1.0, kCropMedia, QRectF(0.4, 0.4, 0.01, 0.01));
    EXPECT_NEAR(fitted.width() * fitted.height(), 0.04, 1e-12) << "the area floor";
    EXPECT_NEAR(fitted.width() / fitted.height(), 0.5625, 1e-12);

    CropInteraction crop(kCropMedia);
    crop.setCropRect(QRectF(0.1, 0.1, 0.8, 0.8));
    crop.applyAspectPreset();
    expectCropRect(crop.cropRect(), QRectF(0.1, 0.1, 0.8, 0.8), "the free lock keeps the crop");
    crop.setDisplayAspect(1.0);
    crop.applyAspectPreset();
    EXPECT_NEAR(crop.cropRect().width() / crop.cropRect().height(), 0.5625, 1e-9);
    EXPECT_NEAR(crop.cropRect().center().x(), 0.5, 1e-9);
    crop.setDisplayAspect(-2.0);
    EXPECT_TRUE(crop.enforceAspect(QRectF(0, 0, 0.3, 0.1), QPointF(0.3, 0.1)) == QRectF(0, 0, 0.3, 0.1))
        << "a ratio not above 0 is the free lock";
}

TEST(CropInteraction, theLoupeSitsTowardTheCentre_insideTheStage)
{
    const QSizeF stage(1000, 700);
    const QRectF picture = CropInteraction::pictureRect(stage, kCropMedia);
    EXPECT_NEAR(picture.width() / picture.height(), 16.0 / 9.0, 1e-9);
    EXPECT_NEAR(picture.center().x(), 500, 1e-9);
    EXPECT_LE(picture.width(), 1000 - 48);

    const QPointF centre = picture.center();
    const QPointF nearCentre(
        (centre.x() + 0.5 - picture.left()) / picture.width(), (centre.y() - picture.top()) / picture.height());
    const QPointF below = CropInteraction::loupeCentre(picture, nearCentre, stage);
    EXPECT_NEAR(below.x(), centre.x() + 0.5, 1e-9);
    EXPECT_NEAR(below.y(), centre.y() + 112, 1e-9);

    const QPointF corner = CropInteraction::loupeCentre(picture, QPointF(1.2, -0.3), stage);
    const QPointF atCorner(picture.right(), picture.top());
    const QPointF toward = picture.center() - atCorner;
    const double length = std::hypot(toward.x(), toward.y());
    EXPECT_NEAR(corner.x(), std::min(atCorner.x() + toward.x() / length * 112, 1000 - 86.0), 1e-9);
    EXPECT_NEAR(corner.y(), std::max(atCorner.y() + toward.y() / length * 112, 86.0), 1e-9);

    const QPointF tiny = CropInteraction::loupeCentre(QRectF(0, 0, 50, 50), QPointF(0, 0), QSizeF(100, 100));
    EXPECT_EQ(tiny, QPointF(86, 86)) << "a stage smaller than the loupe keeps it 86 from the top left";

    CropInteraction crop(kCropMedia);
    crop.setCropRect(QRectF(0.2, 0.2, 0.4, 0.4));
    crop.press(QPointF(0.6, 0.6), kCropPicture);
    crop.move(QPointF(0.7, 0.65));
    ASSERT_TRUE(crop.activeLoupeFocus());
    EXPECT_EQ(*crop.activeLoupeFocus(), QPointF(0.7, 0.65)) << "the dragged corner";
    crop.release();
    crop.press(QPointF(0.9, 0.1), kCropPicture);
    crop.move(QPointF(1.4, -0.2));
    EXPECT_EQ(*crop.activeLoupeFocus(), QPointF(1, 0)) << "the pointer while creating, clamped to the picture";
}

TEST(CropInteraction, summariesRoundHalvesAway_andBoundHugeSizes)
{
    EXPECT_EQ(CropInteraction::summary(QRectF(0.25, 0.25, 0.5, 0.5), QSizeF(1280, 800)),
        QStringLiteral("640\u00D7400  @ 320,200"));
    EXPECT_EQ(CropInteraction::summary(QRectF(0.25, 0, 0.5, 1), QSizeF(1920, 1080)),
        QStringLiteral("960\u00D71080  @ 480,0"));
    EXPECT_EQ(CropInteraction::summary(QRectF(0, 0, 0.5, 0.25), QSizeF(3, 2)), QStringLiteral("2\u00D71  @ 0,0"))
        << "1.5 and 0.5 round away from zero";
    EXPECT_EQ(CropInteraction::roundedProduct(1e300), 9007199254740992LL);
    EXPECT_EQ(CropInteraction::roundedProduct(-1e300), -9007199254740992LL);
    EXPECT_EQ(CropInteraction::roundedProduct(std::nan("")), 0);
}

} // namespace
} // namespace velotrine
