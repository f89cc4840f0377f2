#include "Features/Export/Vector/SVGAnimation.h"
#include "Features/Export/Vector/SVGAttributes.h"

#include "../../../Core/Timeline/TimelineTestClips.h"

#include <QPainterPath>
#include <QRegularExpression>
#include <QTransform>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace velotrine {
namespace {

using namespace SVGExportService;

ShapeClipStyle rectangleStyle(double radius)
{
    ShapeClipStyle style = ShapeClipStyle::solid(ShapeClipStyle::Kind::roundedRectangle);
    style.cornerRadius = radius;
    return style;
}

QString closedRectangleData()
{
    QPainterPath path;
    path.addRect(QRectF(0, 0, 10, 5));
    return pathData(path);
}

TEST(SVGAttributes, textBuilders)
{
    const LayerTransform pose = test::layerBox(0.5, 0.5, 0.25, 0.5);
    LayerTransform flipped = pose;
    flipped.flipHorizontal = true;
    LayerTransform zeroBase = pose;
    zeroBase.width = 0;
    ShapeClipStyle oneCorner = rectangleStyle(0.25);
    oneCorner.cornerRadiusTL = 0.1;
    ShapeClipStyle inside = rectangleStyle(0.25);
    inside.strokeWidth = 3;
    inside.strokeOpacity = 1;
    inside.strokeAlignment = ShapeClipStyle::StrokeAlignment::inside;
    const QRectF box(-50, -20, 100, 40);

    const struct {
        const char* name;
        QString text;
        QString expected;
    } cases[] = {
        { "pose against itself", svgPose(pose, pose, 1920, 1080, false),
            "translate(960.0000 540.0000) rotate(0.0000) scale(1.0000 1.0000)" },
        { "flipped", svgPose(flipped, pose, 1920, 1080, false),
            "translate(960.0000 540.0000) rotate(0.0000) scale(-1.0000 1.0000)" },
        { "a base width of 0", svgPose(pose, zeroBase, 1920, 1080, false),
            "translate(960.0000 540.0000) rotate(0.0000) scale(2500.0000 1.0000)" },
        { "matrix of a flat pose", svgPose(pose, pose, 1920, 1080, true),
            "translate(960.0000 540.0000) matrix(1.0000 0.0000 0.0000 1.0000 0 0) scale(1.0000 1.0000)" },
        { "closed rectangle", closedRectangleData(),
            "M 0.00 0.00 L 10.00 0.00 L 10.00 5.00 L 0.00 5.00 L 0.00 0.00 Z" },
        { "empty path", pathData(QPainterPath()), "" },
        { "radius 0.25", roundedRectAttributes(rectangleStyle(0.25), box).value_or("none"),
            "x=\"-50.00\" y=\"-20.00\" width=\"100.00\" height=\"40.00\" rx=\"10.00\" ry=\"10.00\"" },
        { "radius 0.01", roundedRectAttributes(rectangleStyle(0.01), box).value_or("none"),
            "x=\"-50.00\" y=\"-20.00\" width=\"100.00\" height=\"40.00\"" },
        { "one corner", roundedRectAttributes(oneCorner, box).value_or("none"), "none" },
        { "inside stroke", strokeSVGAttributes(inside, QStringLiteral("clipA")),
            "stroke=\"#FFFFFF\" stroke-opacity=\"1.0\" stroke-width=\"6.00\" stroke-linecap=\"round\" "
            "stroke-linejoin=\"round\" clip-path=\"url(#clipA)\"" },
        { "ampersand", escaped(QStringLiteral("a&b<\"c\">'")), "a&amp;b&lt;&quot;c&quot;&gt;'" },
        { "six digits", svgColor(QStringLiteral("ff8000")), "#FF8000" },
        { "eight digits", svgColor(QStringLiteral("#FF000080")), "#FF000080" },
        { "clear", svgColor(QStringLiteral("clear")), "transparent" },
        { "none", svgColor(QStringLiteral("NONE")), "transparent" },
        { "css smuggled in", svgColor(QStringLiteral("red;background:url(http://x)")), "#000000" },
        { "element id", elementID(QUuid(QStringLiteral("3f2a9c01-0000-4000-8000-000000000000"))), "l3F2A9C01" },
        { "negative zero", twoDecimal(-0.001), "-0.00" },
        { "shortest", shortest(1) + u' ' + shortest(0.5), "1.0 0.5" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, c.expected);
    }
}

// Numbers stay with a point whatever the process locale says.
TEST(SVGAttributes, numbersHoldNoCommaUnderAGermanLocale)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    LayerTransform pose = test::layerBox(0.3333, 0.5, 0.25, 0.5);
    pose.rotation = 12.5;
    LayerTransform later = pose;
    later.x = 0.61;
    const QList<PoseSample> samples { PoseSample { 0, 0, pose, std::nullopt },
        PoseSample { 1, 1, later, std::nullopt } };
    const QString text = svgPose(pose, pose, 1920, 1080, false)
        + transformSMIL(samples, pose, 1920, 1080, 1.5, true, false) + shortest(0.25) + twoDecimal(1.5);
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_FALSE(text.contains(u',')) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("rotate(12.5000)")));
}

TEST(SVGAnimation, transformAnimationPlaysAsAnimateTransformParts)
{
    LayerTransform pose = test::layerBox(0.25, 0.5, 0.1, 0.1);
    LayerTransform later = pose;
    later.x = 0.75;
    later.rotation = 90;
    const QList<PoseSample> moving { PoseSample { 0, 0, pose, std::nullopt },
        PoseSample { 1, 2, later, std::nullopt } };
    const QString text = transformSMIL(moving, pose, 1000, 1000, 2, false, false);
    EXPECT_EQ(text,
        "<animateTransform attributeName=\"transform\" type=\"translate\" dur=\"2.00s\" repeatCount=\"1\" "
        "fill=\"freeze\" calcMode=\"linear\" keyTimes=\"0.0000;1.0000\" values=\"250.0000 500.0000;750.0000 "
        "500.0000\"/><animateTransform attributeName=\"transform\" type=\"rotate\" additive=\"sum\" dur=\"2.00s\" "
        "repeatCount=\"1\" fill=\"freeze\" calcMode=\"linear\" keyTimes=\"0.0000;1.0000\" "
        "values=\"0.0000;90.0000\"/><animateTransform attributeName=\"transform\" type=\"scale\" additive=\"sum\" "
        "dur=\"2.00s\" repeatCount=\"1\" fill=\"freeze\" calcMode=\"linear\" keyTimes=\"0.0000;1.0000\" "
        "values=\"1.0000 1.0000;1.0000 1.0000\"/>");
    // A pose that never changes writes nothing, however many samples.
    const QList<PoseSample> still { PoseSample { 0, 0, pose, std::nullopt }, PoseSample { 0.5, 1, pose, std::nullopt },
        PoseSample { 1, 2, pose, std::nullopt } };
    EXPECT_TRUE(transformSMIL(still, pose, 1000, 1000, 2, true, false).isEmpty());
    // Two samples on one key time: the later wins, and one key time is no animation.
    const QList<PoseSample> same { PoseSample { 0.00004, 0, pose, std::nullopt },
        PoseSample { 0.00001, 0, later, std::nullopt } };
    EXPECT_FALSE(smilPairs(same, [](const PoseSample& s) { return fourDecimal(s.transform.x); }).has_value());

    // The matrix form splits each sample's map into rotate, skewX and scale that compose back.
    LayerTransform tilted = pose;
    tilted.rotateY = 30;
    tilted.rotation = 20;
    const QList<PoseSample> turning { PoseSample { 0, 0, pose, std::nullopt },
        PoseSample { 1, 2, tilted, std::nullopt } };
    const QString matrix = transformSMIL(turning, pose, 1000, 1000, 2, true, true);
    EXPECT_TRUE(matrix.contains(QStringLiteral("type=\"skewX\"")));
    EXPECT_TRUE(matrix.contains(QStringLiteral("repeatCount=\"indefinite\"")));
    const SVGPoseParts parts = svgPoseParts(tilted, pose, 1000, 1000, true);
    const QRegularExpression rotate(QStringLiteral(R"re(type="rotate".*?values="[^;]*;([-\d.]+)")re"));
    const QRegularExpression skew(QStringLiteral(R"re(type="skewX".*?values="[^;]*;([-\d.]+)")re"));
    const QRegularExpression scale(QStringLiteral(R"re(type="scale".*?values="[^;]*;([-\d.]+) ([-\d.]+)")re"));
    const auto number
        = [&](const QRegularExpression& re, int group) { return re.match(matrix).captured(group).toDouble(); };
    QTransform composed;
    composed.rotate(number(rotate, 1));
    composed.shear(std::tan(number(skew, 1) * M_PI / 180), 0);
    composed.scale(number(scale, 1), number(scale, 2));
    // SVG's matrix(...) scale(...) as a QTransform: the scale first.
    const QTransform target = QTransform::fromScale(parts.sx, parts.sy) * *parts.matrix;
    EXPECT_NEAR(composed.m11(), target.m11(), 1e-3);
    EXPECT_NEAR(composed.m12(), target.m12(), 1e-3);
    EXPECT_NEAR(composed.m21(), target.m21(), 1e-3);
    EXPECT_NEAR(composed.m22(), target.m22(), 1e-3);
}

} // namespace
} // namespace velotrine
