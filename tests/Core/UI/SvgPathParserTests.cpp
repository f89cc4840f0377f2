#include "Core/UI/SvgPathParser.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

QString number(qreal value)
{
    const qreal rounded = std::round(value * 1000) / 1000;
    return QString::number(rounded == 0 ? 0 : rounded, 'g', 6);
}

// "M x y|L x y|C x1 y1 x2 y2 x y", coordinates rounded to 0.001.
QString describe(const QPainterPath& path)
{
    QStringList parts;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QString point = number(e.x) + QLatin1Char(' ') + number(e.y);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            parts << QStringLiteral("M ") + point;
            break;
        case QPainterPath::LineToElement:
            parts << QStringLiteral("L ") + point;
            break;
        case QPainterPath::CurveToElement:
            parts << QStringLiteral("C ") + point;
            break;
        case QPainterPath::CurveToDataElement:
            parts.last() += QLatin1Char(' ') + point;
            break;
        }
    }
    return parts.join(QLatin1Char('|'));
}

QPainterPath parsed(const QString& data)
{
    QPainterPath path;
    SvgPathParser::path(data, path);
    return path;
}

TEST(SvgPathParser, drawsThePathDataGrammar)
{
    struct Case {
        const char* data;
        const char* segments;
    };
    const Case cases[] = {
        { "", "" },
        { "10 20 30 40", "M 10 20|L 30 40" },
        { "M0 0L10", "M 0 0" },
        { "M0 0 L10 0 L", "M 0 0|L 10 0" },
        { "M1 1 h5 v 5 H1 V1 z l1 1", "M 1 1|L 6 1|L 6 6|L 1 6|L 1 1|M 1 1|L 2 2" },
        { "m1 1 2 2", "M 1 1|L 3 3" },
        { "M0,0C0,5 5,10 10,10S20,5 20,0", "M 0 0|C 0 5 5 10 10 10|C 15 10 20 5 20 0" },
        { "M0 0L10 0S20 10 20 0", "M 0 0|L 10 0|C 10 0 20 10 20 0" },
        // Quadratic segments are held as cubics: control points at 2/3 towards the
        // quadratic control point (5, 5), then the reflected (15, -5).
        { "M0 0Q5 5 10 0T20 0", "M 0 0|C 3.333 3.333 6.667 3.333 10 0|C 13.333 -3.333 16.667 -3.333 20 0" },
        { "M0 0Q5 5 10 0S20 5 20 0", "M 0 0|C 3.333 3.333 6.667 3.333 10 0|C 10 0 20 5 20 0" },
        { "M0 0A0 5 0 0 1 10 0", "M 0 0|L 10 0" },
        { "M0 0A5 5 0 0 1 0 0", "M 0 0" },
        { "M0 0A5 5 0 01 10 0", "M 0 0" },
        { "M0 0Z5 5 L1 1", "M 0 0|L 1 1" },
        { "M+5-5", "M 5 -5" },
        { "M1e1 .5", "M 10 0.5" },
        { "M1.5.5", "M 1.5 0.5" },
        { "M10-5", "M 10 -5" },
        { "L5 5", "M 0 0|L 5 5" },
        { "M0 0 c1 1 2 2 3 3 s1 1 2 2", "M 0 0|C 1 1 2 2 3 3|C 4 4 4 4 5 5" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(parsed(QString::fromLatin1(c.data))), QString::fromLatin1(c.segments)) << c.data;
    }
}

TEST(SvgPathParser, arcsBecomeQuarterTurnCubicsThatEndExactlyAtTheEndPoint)
{
    struct Case {
        const char* data;
        QPointF through;
    };
    const Case cases[] = {
        { "M0 0A5 5 0 0 1 10 0", QPointF(5, -5) },
        { "M0 0A5 5 0 0 0 10 0", QPointF(5, 5) },
        { "M0 0A1 1 0 0 1 10 0", QPointF(5, -5) }, // radii scaled up to span the points
        { "M0 0a5 5 0 0 1 10 0", QPointF(5, -5) },
    };
    for (const Case& c : cases) {
        const QPainterPath path = parsed(QString::fromLatin1(c.data));
        ASSERT_EQ(path.elementCount(), 7) << c.data; // a move and two cubic segments
        const QPainterPath::Element middle = path.elementAt(3);
        EXPECT_NEAR(middle.x, c.through.x(), 1e-9) << c.data;
        EXPECT_NEAR(middle.y, c.through.y(), 1e-9) << c.data;
        const QPainterPath::Element last = path.elementAt(6);
        EXPECT_EQ(QPointF(last.x, last.y), QPointF(10, 0)) << c.data;
        // Every point of the half circle is 5 from its centre.
        for (qreal t : { 0.1, 0.25, 0.4, 0.6, 0.9 })
            EXPECT_NEAR(QLineF(QPointF(5, 0), path.pointAtPercent(t)).length(), 5, 0.01) << c.data << " " << t;
    }
    // A following segment continues from the given end point.
    EXPECT_EQ(parsed(QStringLiteral("M0 0A5 5 0 0 1 10 0l1 1")).currentPosition(), QPointF(11, 1));
}

TEST(SvgPathParser, anInfiniteRadiusDrawsALineInsteadOfStopping)
{
    for (const char* data : { "M0 0A1e999 1e999 0 0 1 10 0", "M0 0A5 1e999 1e999 0 1 10 0" }) {
        const QPainterPath path = parsed(QString::fromLatin1(data));
        EXPECT_GE(path.elementCount(), 2) << data;
    }
    // Coordinates too large for the geometry layer are dropped by it; nothing stops.
    for (const char* data :
        { "M0 0A1e308 1e308 0 0 1 1e308 0", "M0 0A5 5 0 0 1 1e999 0", "M0 0A1e-320 1e-320 0 0 1 5 0" })
        parsed(QString::fromLatin1(data));
    EXPECT_EQ(
        describe(parsed(QStringLiteral("M0 0A1e999 1e999 0 0 1 10 0l1 0"))), QStringLiteral("M 0 0|L 10 0|L 11 0"));
}

TEST(SvgPathParser, tokensAreLettersAndNumbersOnly)
{
    struct Case {
        const char* data;
        QStringList tokens;
    };
    const Case cases[] = {
        { "1.5.5", { "1.5", ".5" } },
        { "10-5", { "10", "-5" } },
        { "5.", { "5" } },
        { "+5", { "5" } },
        { "M1e-2,3E+1x", { "M", "1e-2", "3E+1" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SvgPathParser::tokenize(QString::fromLatin1(c.data)), c.tokens) << c.data;
}

} // namespace
} // namespace velotrine
