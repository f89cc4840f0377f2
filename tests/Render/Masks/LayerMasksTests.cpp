#include "Render/Masks/LayerMasks.h"

#include "Core/Timeline/LayerFrameStyle.h"
#include "Render/Layers/LayerMotion.h"

#include <QImage>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

QPainterPath rectPath(double w, double h)
{
    QPainterPath path;
    path.addRect(0, 0, w, h);
    return path;
}

int alphaAtPoint(const QImage& mask, double pad, double x, double y)
{
    return qAlpha(mask.pixel(int(std::lround((x + pad) * 2)), int(std::lround((y + pad) * 2))));
}

TEST(FeatherMaskBitmap, smallFeatherOrSize_makesNothing)
{
    EXPECT_FALSE(FeatherMaskBitmap::make(rectPath(100, 100), QSizeF(100, 100), 0.35, SoftMaskShape::rectangle()));
    EXPECT_FALSE(FeatherMaskBitmap::make(rectPath(1, 1), QSizeF(1, 1), 5, SoftMaskShape::rectangle()));
    EXPECT_FALSE(FeatherMaskBitmap::make(rectPath(100, 1), QSizeF(100, 1), 5, std::nullopt));
}

TEST(FeatherMaskBitmap, maskSize_isTheBoxGrownByThePad_atTwoPixelsAPoint)
{
    const auto twelve = FeatherMaskBitmap::make(rectPath(100, 100), QSizeF(100, 100), 12, SoftMaskShape::rectangle());
    ASSERT_TRUE(twelve);
    EXPECT_EQ(twelve->size(), QSize(260, 260));
    const auto four = FeatherMaskBitmap::make(rectPath(100, 50), QSizeF(100, 50), 4, SoftMaskShape::rectangle());
    ASSERT_TRUE(four);
    EXPECT_EQ(four->size(), QSize(248, 148)) << "pad 12, the minimum";
}

TEST(FeatherMaskBitmap, signedDistanceMasks_fadeWhollyInsideTheOutline)
{
    const double feather = 10;
    const double pad = FeatherMaskBitmap::pad(feather);
    const auto mask = FeatherMaskBitmap::make(rectPath(200, 100), QSizeF(200, 100), feather, SoftMaskShape::circle());
    ASSERT_TRUE(mask);
    EXPECT_EQ(alphaAtPoint(*mask, pad, 100, 50), 255);
    EXPECT_EQ(alphaAtPoint(*mask, pad, 0.5, 50), 0) << "on the outline";
    EXPECT_EQ(alphaAtPoint(*mask, pad, 20, 10), 0) << "inside the box, outside the ellipse";
    // Half the feather inside the top, on the minor axis: e = 0.5, smoothstep 0.5.
    EXPECT_NEAR(alphaAtPoint(*mask, pad, 100, 5), 128, 8);
    // At the left end the distance is scaled by the minor radius: d = -0.05 x 50, e = 0.25.
    EXPECT_NEAR(alphaAtPoint(*mask, pad, 5, 50), 255 * 0.15625, 4);
    const QRgb premultiplied
        = reinterpret_cast<const QRgb*>(mask->constScanLine(int((5 + pad) * 2)))[int((100 + pad) * 2)];
    EXPECT_EQ(qRed(premultiplied), qAlpha(premultiplied)) << "premultiplied white";

    const auto rounded
        = FeatherMaskBitmap::make(rectPath(200, 100), QSizeF(200, 100), feather, SoftMaskShape::rounded(30));
    ASSERT_TRUE(rounded);
    EXPECT_EQ(alphaAtPoint(*rounded, pad, 100, 50), 255);
    EXPECT_EQ(alphaAtPoint(*rounded, pad, 3, 3), 0) << "cut by the corner";
    EXPECT_GT(alphaAtPoint(*rounded, pad, 100, 8), 200) << "8 of 10 points in from a straight side";
}

TEST(FeatherMaskBitmap, pathMasks_areBlurredFills_withTheEdgeOnTheOutline)
{
    QPainterPath triangle;
    triangle.moveTo(0, 0);
    triangle.lineTo(120, 0);
    triangle.lineTo(0, 120);
    triangle.closeSubpath();
    const double feather = 4;
    const double pad = FeatherMaskBitmap::pad(feather);
    const auto mask = FeatherMaskBitmap::make(triangle, QSizeF(120, 120), feather, std::nullopt);
    ASSERT_TRUE(mask);
    EXPECT_EQ(alphaAtPoint(*mask, pad, 30, 30), 255);
    EXPECT_EQ(alphaAtPoint(*mask, pad, 100, 100), 0);
    EXPECT_NEAR(alphaAtPoint(*mask, pad, 60, -0.25), 128, 20) << "half way on the top edge";
    EXPECT_EQ(qRed(mask->pixel(int((30 + pad) * 2), int((30 + pad) * 2))), 255) << "white";
}

// Equal bounds must not share a mask: the key holds a digest of the outline.
TEST(FeatherMaskBitmap, outlinesWithEqualBounds_getTheirOwnMasks_andRepeatsHitTheCache)
{
    QPainterPath ellipse;
    ellipse.addEllipse(0, 0, 100, 60);
    QPainterPath rounded;
    rounded.addRoundedRect(0, 0, 100, 60, 10, 10);
    const QSizeF size(100, 60);
    EXPECT_NE(FeatherMaskBitmap::cacheKey(ellipse, size, 6, std::nullopt),
        FeatherMaskBitmap::cacheKey(rounded, size, 6, std::nullopt));
    EXPECT_NE(FeatherMaskBitmap::cacheKey(rounded, size, 6, SoftMaskShape::rounded(10)),
        FeatherMaskBitmap::cacheKey(rounded, size, 6, SoftMaskShape::rounded(12)));
    const QImage a = *FeatherMaskBitmap::make(ellipse, size, 6, std::nullopt);
    const QImage b = *FeatherMaskBitmap::make(rounded, size, 6, std::nullopt);
    EXPECT_NE(a.pixel(14, 14), b.pixel(14, 14)) << "the corner region differs";
    const auto [hitsBefore, missesBefore] = FeatherMaskBitmap::cacheStatistics();
    const QImage again = *FeatherMaskBitmap::make(ellipse, size, 6, std::nullopt);
    EXPECT_EQ(again.cacheKey(), a.cacheKey());
    EXPECT_EQ(FeatherMaskBitmap::cacheStatistics().first, hitsBefore + 1);
    (void)missesBefore;
}

TEST(LayerMaskClip, kind_followsTheMaskShapeAndRadius)
{
    LayerTransform t = LayerTransform::identity;
    t.maskShape = LayerTransform::MaskShape::rectangle;
    t.cornerRadius = 0.1;
    const SoftMaskShape rounded = LayerMaskClip::kind(t, QSizeF(200, 100));
    EXPECT_EQ(rounded.kind, SoftMaskShape::Kind::rounded);
    EXPECT_DOUBLE_EQ(rounded.radius, 10);
    t.cornerRadius = 0.004;
    EXPECT_EQ(LayerMaskClip::kind(t, QSizeF(100, 100)).kind, SoftMaskShape::Kind::rectangle);
    t.maskShape = LayerTransform::MaskShape::rounded;
    t.cornerRadius = 0.001;
    EXPECT_DOUBLE_EQ(LayerMaskClip::kind(t, QSizeF(100, 100)).radius, 4);
    t.maskShape = LayerTransform::MaskShape::circle;
    EXPECT_EQ(LayerMaskClip::kind(t, QSizeF(100, 100)).kind, SoftMaskShape::Kind::circle);
}

TEST(LayerMaskClip, path_isTheMaskShapeInTheSize_radiiLimitedToHalfTheShorterSide)
{
    const QSizeF size(100, 50);
    LayerTransform t = LayerTransform::identity;
    t.maskShape = LayerTransform::MaskShape::rectangle;
    EXPECT_TRUE(LayerMaskClip::path(t, size, 0.4).contains(QPointF(0.2, 0.2))) << "0.5 or less stays square";
    EXPECT_FALSE(LayerMaskClip::path(t, size, 10).contains(QPointF(1, 1)));

    t.maskShape = LayerTransform::MaskShape::rounded;
    EXPECT_TRUE(LayerMaskClip::path(t, size, -3).contains(QPointF(0.2, 0.2))) << "a negative radius is square";
    const QPainterPath stadium = LayerMaskClip::path(t, size, 1000); // limited to 25
    EXPECT_EQ(stadium.boundingRect(), QRectF(0, 0, 100, 50));
    EXPECT_FALSE(stadium.contains(QPointF(4, 4)));
    EXPECT_TRUE(stadium.contains(QPointF(25, 1))) << "the end caps are half circles of radius 25";

    t.maskShape = LayerTransform::MaskShape::circle;
    const QPainterPath ellipse = LayerMaskClip::path(t, size, 0);
    EXPECT_FALSE(ellipse.contains(QPointF(10, 5)));
    EXPECT_TRUE(ellipse.contains(QPointF(50, 2)));

    // A path mask: points in box units, closed, y down.
    t.maskShape = LayerTransform::MaskShape::path;
    t.maskPathPoints = { { 0, 0, {}, {} }, { 1, 0, {}, {} }, { 0, 1, {}, {} } };
    const QPainterPath triangle = LayerMaskClip::path(t, size, 0);
    EXPECT_TRUE(triangle.contains(QPointF(10, 5)));
    EXPECT_FALSE(triangle.contains(QPointF(90, 45)));
}

TEST(LayerMaskClip, drawClipped_feathersAboveTheThreshold_andCutsHardBelowIt)
{
    auto drawn = [](double feather) {
        QImage target(120, 120, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        QPainterPath box;
        box.addRect(10, 10, 100, 100);
        LayerMaskClip::drawClipped(painter, box, QRectF(10, 10, 100, 100), feather, SoftMaskShape::rectangle(),
            [](QPainter& p) { p.fillRect(QRectF(0, 0, 120, 120), Qt::red); });
        painter.end();
        return target;
    };
    const QImage hard = drawn(0.3);
    EXPECT_EQ(qAlpha(hard.pixel(11, 60)), 255);
    EXPECT_EQ(qAlpha(hard.pixel(8, 60)), 0);
    const QImage soft = drawn(10);
    EXPECT_LT(qAlpha(soft.pixel(11, 60)), 40) << "the feather lies inside the outline";
    EXPECT_EQ(qAlpha(soft.pixel(60, 60)), 255);
    EXPECT_EQ(qAlpha(soft.pixel(8, 60)), 0);
}

QImage maskCanvas(int width = 200, int height = 200)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

template <typename Draw> QImage painted(Draw draw, int width = 200, int height = 200)
{
    QImage image = maskCanvas(width, height);
    QPainter painter(&image);
    draw(painter);
    painter.end();
    return image;
}

int alphaAt(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); }

TEST(LayerMaskViews, softMask_isHardUpTo035PointsOfFeather)
{
    const SoftMaskShapeView hard { SoftMaskShape::rectangle(), 0.35, QSizeF(100, 60) };
    const QImage sharp = painted([&](QPainter& p) { hard.paint(p, QPointF(50, 70)); });
    EXPECT_EQ(sharp.pixel(50, 70), qRgba(255, 255, 255, 255)); // the box's first pixel
    EXPECT_EQ(alphaAt(sharp, 49, 70), 0);

    const SoftMaskShapeView soft { SoftMaskShape::rectangle(), 10, QSizeF(100, 60) };
    const QImage feathered = painted([&](QPainter& p) { soft.paint(p, QPointF(50, 70)); });
    EXPECT_LT(alphaAt(feathered, 50, 100), 40); // the edge fades in
    EXPECT_EQ(alphaAt(feathered, 100, 100), 255); // the middle stays
    EXPECT_EQ(FeatherMaskBitmap::pad(0.36), 12); // the image covers the box grown by 12
}

TEST(LayerMaskViews, frameMask_roundsARectangleOnlyAboveHalfAPoint)
{
    LayerTransform t = LayerTransform::identity;
    t.maskShape = LayerTransform::MaskShape::rectangle;
    EXPECT_EQ((FrameMaskShape { t, 0.4, 0, QSizeF(80, 40) }.view().kind.kind), SoftMaskShape::Kind::rectangle);
    const SoftMaskShapeView rounded = FrameMaskShape { t, 0.6, 0, QSizeF(80, 40) }.view();
    EXPECT_EQ(rounded.kind.kind, SoftMaskShape::Kind::rounded);
    EXPECT_DOUBLE_EQ(rounded.kind.radius, 0.6);
    t.maskShape = LayerTransform::MaskShape::rounded;
    EXPECT_DOUBLE_EQ((FrameMaskShape { t, -3, 0, QSizeF(80, 40) }.view().kind.radius), 0);
    t.maskShape = LayerTransform::MaskShape::circle;
    const QImage circle = painted([&](QPainter& p) {
        FrameMaskShape { t, 0, 0, QSizeF(80, 40) }.paint(p, QPointF(0, 0));
    });
    EXPECT_EQ(alphaAt(circle, 40, 20), 255);
    EXPECT_EQ(alphaAt(circle, 2, 2), 0); // outside the inscribed ellipse
}

TEST(LayerMaskViews, layerFrameClip_feathersByHalfTheShorterSide)
{
    struct Case {
        double maskFeather;
        bool clipsToBounds;
        double feather;
        bool masks;
    };
    const Case cases[] = {
        { 0.002, false, 0.05, false }, // too soft to see: no mask at all
        { 0.002, true, 0.05, true },
        { 0.001, false, 0, false },
        { 0.5, false, 12.5, true },
        { 3.0, false, 25, true }, // above 1 feathers like 1
        { std::nan(""), false, 0, false },
    };
    for (const Case& c : cases) {
        LayerTransform t = LayerTransform::identity;
        t.maskFeather = c.maskFeather;
        const LayerFrameClipModifier clip { t, 100, 50, c.clipsToBounds };
        EXPECT_NEAR(clip.feather(), c.feather, 1e-9) << c.maskFeather;
        EXPECT_EQ(clip.masks(), c.masks) << c.maskFeather;
    }
}

TEST(LayerMaskViews, layerFrameClip_cutsTheContentToTheFrame)
{
    LayerTransform t = LayerTransform::identity;
    t.maskShape = LayerTransform::MaskShape::circle;
    const LayerFrameClipModifier clip { t, 100, 100, true };
    const QImage image = painted([&](QPainter& p) {
        clip.apply(p, QPointF(50, 50), [](QPainter& q) { q.fillRect(QRectF(0, 0, 200, 200), Qt::red); });
    });
    EXPECT_EQ(image.pixel(100, 100), qRgb(255, 0, 0));
    EXPECT_EQ(alphaAt(image, 55, 55), 0); // the circle's corner
    EXPECT_EQ(alphaAt(image, 20, 100), 0); // outside the box

    t.maskFeather = 0.5; // 25 points of feather: soft towards the rim
    const QImage soft = painted([&](QPainter& p) {
        LayerFrameClipModifier { t, 100, 100, false }.apply(
            p, QPointF(50, 50), [](QPainter& q) { q.fillRect(QRectF(0, 0, 200, 200), Qt::red); });
    });
    EXPECT_EQ(alphaAt(soft, 100, 100), 255);
    EXPECT_LT(alphaAt(soft, 52, 100), 60);
}

TEST(LayerMaskViews, cropMargins_cutAboveAThousandthInAll)
{
    LayerTransform t = LayerTransform::identity;
    t.cropLeft = t.cropRight = t.cropTop = t.cropBottom = 0.0004; // 0.0016 in all
    EXPECT_TRUE((ContentCropMarginClipModifier { t, QSizeF(100, 100) }.visibleRect().has_value()));
    t.cropLeft = t.cropRight = t.cropTop = t.cropBottom = 0.00025; // 0.001
    EXPECT_FALSE((ContentCropMarginClipModifier { t, QSizeF(100, 100) }.visibleRect().has_value()));

    t = LayerTransform::identity;
    t.cropLeft = 0.25;
    t.cropTop = 0.1;
    t.cropBottom = 0.3;
    const ContentCropMarginClipModifier crop { t, QSizeF(120, 100) };
    EXPECT_EQ(crop.visibleRect(), QRectF(30, 10, 90, 60));
    EXPECT_FALSE((ContentCropMarginClipModifier { t, QSizeF(1, 100) }.visibleRect().has_value()));
    const QImage image = painted([&](QPainter& p) {
        crop.apply(p, QPointF(10, 10), [](QPainter& q) { q.fillRect(QRectF(0, 0, 200, 200), Qt::red); });
    });
    EXPECT_EQ(alphaAt(image, 39, 50), 0);
    EXPECT_EQ(alphaAt(image, 41, 50), 255);
    EXPECT_EQ(alphaAt(image, 60, 81), 0); // below the kept 60 points
}

TEST(LayerMaskViews, shapeDropShadow_blursAtLeastAHundredthAndMovesDown)
{
    EXPECT_DOUBLE_EQ((ShapeDropShadow { 0, false, Qt::black, 0, 0 }.blurSigma()), 0.01);
    EXPECT_DOUBLE_EQ((ShapeDropShadow { 0, false, Qt::black, 10, 0 }.blurSigma()), 9.2);

    const QRectF rect(60, 60, 80, 40);
    const QImage sharp = painted([&](QPainter& p) { ShapeDropShadow { 8, false, Qt::black, 0, 0 }.paint(p, rect); });
    EXPECT_EQ(alphaAt(sharp, 100, 61), 255);
    EXPECT_EQ(alphaAt(sharp, 100, 58), 0);

    const QImage moved = painted([&](QPainter& p) { ShapeDropShadow { 8, true, Qt::black, 4, 20 }.paint(p, rect); });
    // The blurred ellipse's weight sits 20 points below the rectangle's centre.
    double weight = 0, sumY = 0;
    for (int y = 0; y < moved.height(); ++y)
        for (int x = 0; x < moved.width(); ++x) {
            weight += qAlpha(moved.pixel(x, y));
            sumY += qAlpha(moved.pixel(x, y)) * (y + 0.5);
        }
    ASSERT_GT(weight, 0);
    EXPECT_NEAR(sumY / weight, rect.center().y() + 20, 0.5);
}

constexpr QSizeF kMaskCanvas(400, 400);

TimelineClip featheredGroupClip(double feather)
{
    TimelineClip group;
    group.id = QUuid::createUuid();
    group.kind = ClipKind::group;
    group.track = TrackKind::overlays;
    group.duration = MediaTime(10);
    group.transform.width = 0.5;
    group.transform.height = 0.5;
    group.transform.cornerRadius = 0;
    group.transform.maskFeather = feather;
    return group;
}

TimelineClip memberOf(const TimelineClip& group, ClipKind kind = ClipKind::image)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = kind;
    clip.track = TrackKind::overlays;
    clip.duration = MediaTime(10);
    clip.parentID = group.id;
    return clip;
}

// A red full-canvas layer drawn through the member's group clip.
QImage drawRed(
    const TimelineClip& clip, const QList<TimelineClip>& clips, const std::optional<QUuid>& compoundEditGroupID = {})
{
    QImage image(kMaskCanvas.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    CompoundLayer::applyGroupClipMask(
        painter, clip, 1, clips, kMaskCanvas, [](QPainter& p) { p.fillRect(QRectF(QPointF(), kMaskCanvas), Qt::red); },
        compoundEditGroupID);
    painter.end();
    return image;
}

// While a compound is open on the canvas its members at any depth are drawn whole; members
// of other groups stay cut.
TEST(GroupClipMask, openCompound_drawsItsMembersUncut)
{
    TimelineClip outer = featheredGroupClip(0);
    outer.clipsToBounds = true;
    TimelineClip inner = memberOf(outer, ClipKind::group);
    inner.transform = outer.transform;
    inner.clipsToBounds = true;
    const TimelineClip nested = memberOf(inner);
    TimelineClip other = featheredGroupClip(0);
    other.clipsToBounds = true;
    const TimelineClip stranger = memberOf(other);
    const QList<TimelineClip> clips { outer, inner, nested, other, stranger };
    struct Case {
        const TimelineClip* clip;
        std::optional<QUuid> editing;
        bool whole;
    };
    const Case cases[] = {
        { &nested, std::nullopt, false },
        { &nested, inner.id, true },
        { &nested, outer.id, true }, // two levels up
        { &stranger, outer.id, false },
        { &stranger, other.id, true },
    };
    for (const Case& c : cases) {
        const QImage image = drawRed(*c.clip, clips, c.editing);
        EXPECT_EQ(alphaAt(image, 200, 200), 255);
        EXPECT_EQ(alphaAt(image, 20, 20), c.whole ? 255 : 0) << (c.clip == &nested ? "nested" : "stranger");
    }
}

TEST(GroupClipMask, frameClip_cutsToTheGroupBox)
{
    const TimelineClip group = featheredGroupClip(0);
    const TimelineClip child = memberOf(group);
    const QImage image = drawRed(child, { group, child });
    EXPECT_EQ(alphaAt(image, 200, 200), 255);
    EXPECT_EQ(alphaAt(image, 101, 200), 255);
    EXPECT_EQ(alphaAt(image, 101, 101), 0) << "the corner is rounded as the selection chrome";
    EXPECT_EQ(alphaAt(image, 98, 200), 0);
    EXPECT_EQ(alphaAt(image, 200, 302), 0);
    EXPECT_EQ(alphaAt(image, 5, 5), 0);
    EXPECT_EQ(qRed(image.pixel(200, 200)), 255);
}

TEST(GroupClipMask, featheredFrame_rampsInsideTheEdge)
{
    const TimelineClip group = featheredGroupClip(0.2); // feather 200 x 0.2 x 0.5 = 20 points
    const TimelineClip child = memberOf(group);
    const QImage image = drawRed(child, { group, child });
    EXPECT_EQ(alphaAt(image, 200, 200), 255);
    EXPECT_EQ(alphaAt(image, 90, 200), 0) << "nothing outside the box";
    const int nearEdge = alphaAt(image, 103, 200);
    const int halfway = alphaAt(image, 110, 200);
    EXPECT_GT(nearEdge, 0);
    EXPECT_LT(nearEdge, halfway);
    EXPECT_LT(halfway, 255);
    EXPECT_EQ(alphaAt(image, 125, 200), 255) << "full past the feather width";
}

TEST(GroupClipMask, maskGroup_clipsToTheHighestShapeMember)
{
    TimelineClip group = featheredGroupClip(0);
    group.isMaskGroup = true;
    TimelineClip low = memberOf(group, ClipKind::shape);
    low.layerIndex = 1;
    low.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
    low.transform.x = 0.25;
    low.transform.width = 0.5;
    low.transform.height = 0.5;
    TimelineClip high = low;
    high.id = QUuid::createUuid();
    high.layerIndex = 3;
    high.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::ellipse);
    high.transform.x = 0.75;
    const TimelineClip picture = memberOf(group);
    const QImage image = drawRed(picture, { group, low, high, picture });
    EXPECT_EQ(alphaAt(image, 300, 200), 255) << "inside the ellipse of the highest member";
    EXPECT_EQ(alphaAt(image, 100, 200), 0) << "the lower member is not the mask";
    EXPECT_EQ(alphaAt(image, 205, 105), 0) << "outside the ellipse, inside its box";
}

TEST(GroupClipMask, unclippedGroupsAndTopLevelClipsDrawEverything)
{
    TimelineClip group = featheredGroupClip(0);
    group.clipsToBounds = false;
    const TimelineClip child = memberOf(group);
    EXPECT_EQ(alphaAt(drawRed(child, { group, child }), 5, 5), 255);

    TimelineClip orphan = memberOf(group);
    orphan.parentID = QUuid::createUuid();
    EXPECT_EQ(alphaAt(drawRed(orphan, { group, orphan }), 5, 5), 255);
}

// The frame is cut as the group is posed: turned, tilted (perspective) and flipped, hard or
// feathered. A wide 240 x 80 box about the canvas centre tells a turned cut from a square one.
TEST(GroupClipMask, aPosedGroupCutsToItsPosedFrame)
{
    struct Case {
        const char* name;
        double rotation;
        double rotateY;
        bool flip;
        double feather;
    };
    const Case cases[] = {
        { "rotated 30", 30, 0, false, 0 },
        { "rotated 30, feathered", 30, 0, false, 0.05 },
        { "flipped", 0, 0, true, 0 },
        { "flipped and rotated 30", 30, 0, true, 0 },
        { "tilted 20 about y", 0, 20, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineClip group = featheredGroupClip(c.feather);
        group.transform.width = 0.6;
        group.transform.height = 0.2;
        group.transform.rotation = c.rotation;
        group.transform.rotateY = c.rotateY;
        group.transform.perspective = 0.5;
        group.transform.flipHorizontal = c.flip;
        group.transform.maskShape = LayerTransform::MaskShape::rectangle;
        const TimelineClip child = memberOf(group);
        const QImage image = drawRed(child, { group, child });
        EXPECT_EQ(alphaAt(image, 200, 200), 255);
        // Along the box's long axis, 100 points out: inside the posed box only when it turns
        // with it.
        const double a = c.rotation * M_PI / 180;
        const QPointF along(200 + 100 * std::cos(a), 200 + 100 * std::sin(a));
        const QPointF across(200 + 60 * std::sin(a), 200 - 60 * std::cos(a)); // beyond the 40-point half height
        EXPECT_EQ(alphaAt(image, int(std::lround(along.x())), int(std::lround(along.y()))), 255);
        EXPECT_EQ(alphaAt(image, int(std::lround(across.x())), int(std::lround(across.y()))), 0);
        if (c.rotation != 0) {
            EXPECT_EQ(alphaAt(image, 300, 200), 0) << "the unturned box's inside is cut";
        }
        if (c.rotateY != 0) {
            // The right edge comes in as the posed outline of the layers has it.
            LayerTransform posed = group.transform;
            const LayerMotion::Corners corners = LayerMotion::projectedCorners(QRectF(80, 160, 240, 80), posed);
            const double right = (corners.tr.x() + corners.br.x()) / 2;
            ASSERT_LT(right, 316);
            EXPECT_EQ(alphaAt(image, int(std::floor(right)) - 2, 200), 255);
            EXPECT_EQ(alphaAt(image, int(std::ceil(right)) + 2, 200), 0);
        }
    }
}

TEST(GroupClipMask, tinyGroupFrameKeepsItsMinimumSize)
{
    TimelineClip group = featheredGroupClip(0);
    group.transform.width = 0.01; // 0.04 of 400 is 16 points, below the 24-point floor
    const TimelineClip child = memberOf(group);
    const QImage image = drawRed(child, { group, child });
    EXPECT_EQ(alphaAt(image, 189, 200), 255);
    EXPECT_EQ(alphaAt(image, 210, 200), 255);
    EXPECT_EQ(alphaAt(image, 186, 200), 0);
    EXPECT_EQ(alphaAt(image, 214, 200), 0);
}

} // namespace
} // namespace velotrine
