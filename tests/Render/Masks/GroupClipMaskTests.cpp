#include "Render/Masks/GroupClipMask.h"

#include <QImage>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

constexpr QSizeF kCanvas(400, 400);

TimelineClip groupClip(double feather)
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
QImage drawRed(const TimelineClip& clip, const QList<TimelineClip>& clips)
{
    QImage image(kCanvas.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    CompoundLayer::applyGroupClipMask(
        painter, clip, 1, clips, kCanvas, [](QPainter& p) { p.fillRect(QRectF(QPointF(), kCanvas), Qt::red); });
    painter.end();
    return image;
}

int alphaAt(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); }

TEST(GroupClipMask, frameClip_cutsToTheGroupBox)
{
    const TimelineClip group = groupClip(0);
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
    const TimelineClip group = groupClip(0.2); // feather 200 x 0.2 x 0.5 = 20 points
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
    TimelineClip group = groupClip(0);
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
    TimelineClip group = groupClip(0);
    group.clipsToBounds = false;
    const TimelineClip child = memberOf(group);
    EXPECT_EQ(alphaAt(drawRed(child, { group, child }), 5, 5), 255);

    TimelineClip orphan = memberOf(group);
    orphan.parentID = QUuid::createUuid();
    EXPECT_EQ(alphaAt(drawRed(orphan, { group, orphan }), 5, 5), 255);
}

TEST(GroupClipMask, tinyGroupFrameKeepsItsMinimumSize)
{
    TimelineClip group = groupClip(0);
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
