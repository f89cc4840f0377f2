#include "Core/Text/ResolvedTextPath.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TimelineClip pathClip(ShapeClipStyle::Kind kind)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.start = MediaTime(10);
    clip.duration = MediaTime(5);
    ShapeClipStyle style = ShapeClipStyle::solid(kind);
    PathPoint a;
    a.x = 0;
    a.y = 0.5;
    PathPoint b;
    b.x = 1;
    b.y = 0.5;
    style.pathPoints = { a, b };
    clip.shapeStyle = style;
    clip.transform.x = 0.5;
    clip.transform.y = 0.5;
    clip.transform.width = 0.5;
    clip.transform.height = 0.5;
    return clip;
}

TEST(ResolvedTextPath, findsThePathClipAndPosesIt)
{
    const TimelineClip path = pathClip(ShapeClipStyle::Kind::path);
    TimelineClip text;
    text.textStyle = TextClipStyle();
    text.textStyle->pathClipID = path.id;
    const QList<TimelineClip> clips { text, path };
    const QList<QPointF> points = resolvedTextPath(*text.textStyle, 11, QSizeF(200, 100), &clips, nullptr);
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points.first(), QPointF(50, 50));
    EXPECT_EQ(points.last(), QPointF(150, 50));

    TimelineDocument timeline;
    timeline.clips = clips;
    EXPECT_EQ(resolvedTextPath(*text.textStyle, 11, QSizeF(200, 100), nullptr, &timeline), points);
    EXPECT_TRUE(resolvedTextPath(*text.textStyle, 11, QSizeF(200, 100), nullptr, nullptr).isEmpty());
}

TEST(ResolvedTextPath, emptyForRectanglesMissingClipsAndNoPath)
{
    const TimelineClip rectangle = pathClip(ShapeClipStyle::Kind::rectangle);
    TextClipStyle style;
    style.pathClipID = rectangle.id;
    EXPECT_TRUE(resolvedTextPath({ rectangle }, style, 11, QSizeF(200, 100)).isEmpty());
    style.pathClipID = QUuid::createUuid();
    EXPECT_TRUE(resolvedTextPath({ rectangle }, style, 11, QSizeF(200, 100)).isEmpty());
    style.pathClipID.reset();
    EXPECT_TRUE(resolvedTextPath({ rectangle }, style, 11, QSizeF(200, 100)).isEmpty());
}

} // namespace
} // namespace velotrine
