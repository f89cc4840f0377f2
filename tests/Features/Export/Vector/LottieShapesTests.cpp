#include "Features/Export/Vector/LottieExportService.h"
#include "Features/Export/Vector/LottieShapes.h"
#include "Support/VectorExportFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::vectorFixtureBox;
using test::vectorFixtureClip;

QJsonObject pathValueOf(const QPainterPath& path, double dx = 0, double dy = 0)
{
    JsonTextWriter w(JsonTextWriter::Form::compact);
    LottieExportService::lottiePathValue(w, path, dx, dy);
    return QJsonDocument::fromJson(w.takeDocument()).object();
}

VelotrineProject shapeProject(const TimelineClip& clip)
{
    VelotrineProject project = test::vectorFixtureEmptyProject();
    project.canvas.backgroundKind = CanvasSettings::BackgroundKind::transparent;
    project.timeline.clips = { clip };
    return project;
}

TimelineClip styledShape(const std::optional<ShapeClipStyle>& style)
{
    TimelineClip clip = vectorFixtureClip(1, ClipKind::shape, TrackKind::overlays, 0, 3, 0);
    clip.transform = vectorFixtureBox(0.5, 0.5, 0.25, 0.25);
    clip.shapeStyle = style;
    return clip;
}

// The one layer of a project holding one shape.
const QJsonObject shapeLayerOf(const TimelineClip& clip)
{
    const QJsonObject document = QJsonDocument::fromJson(
        LottieExportService::documentText(shapeProject(clip), QString(), 30, true, std::nullopt))
                                     .object();
    const QJsonArray layers = document["layers"].toArray();
    return layers.size() == 1 ? layers[0].toObject() : QJsonObject();
}

QJsonArray itemsOf(const QJsonObject& layer) { return layer["shapes"][0]["it"].toArray(); }

const QJsonObject itemOfType(const QJsonObject& layer, const QString& type)
{
    for (const QJsonValue& item : itemsOf(layer))
        if (item["ty"].toString() == type)
            return item.toObject();
    return {};
}

QJsonArray pointPair(double x, double y) { return { x, y }; }

TEST(LottiePathValue, verticesTangentsAndClosure)
{
    // A quadratic arrives as a cubic with the 2/3 controls.
    QPainterPath quad;
    quad.moveTo(0, 0);
    quad.quadTo(3, 3, 6, 0);
    const QJsonObject q = pathValueOf(quad);
    EXPECT_FALSE(q["c"].toBool());
    ASSERT_EQ(q["v"].toArray().size(), 2);
    const QJsonArray out = q["o"][0].toArray(), in = q["i"][1].toArray();
    EXPECT_NEAR(out[0].toDouble(), 2, 1e-9);
    EXPECT_NEAR(out[1].toDouble(), 2, 1e-9);
    EXPECT_NEAR(in[0].toDouble(), -2, 1e-9);
    EXPECT_NEAR(in[1].toDouble(), 2, 1e-9);

    QPainterPath line;
    line.moveTo(0, 0);
    line.lineTo(10, 5);
    EXPECT_FALSE(pathValueOf(line)["c"].toBool());

    // The rectangle's return to its start merges into the first vertex; only "v" is offset.
    QPainterPath rect;
    rect.addRect(0, 0, 4, 2);
    const QJsonObject r = pathValueOf(rect, 10, 20);
    EXPECT_TRUE(r["c"].toBool());
    EXPECT_EQ(
        r["v"].toArray(), (QJsonArray { pointPair(10, 20), pointPair(14, 20), pointPair(14, 22), pointPair(10, 22) }));
    EXPECT_EQ(r["i"].toArray().size(), 4);

    // An ellipse's first vertex takes the last curve's incoming tangent.
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(-10, -5, 20, 10));
    const QJsonObject e = pathValueOf(ellipse);
    EXPECT_TRUE(e["c"].toBool());
    EXPECT_EQ(e["v"].toArray().size(), 4);
    EXPECT_NE(e["i"][0].toArray(), pointPair(0, 0));

    // An empty outline is a short line, offset like any other.
    EXPECT_EQ(pathValueOf(QPainterPath(), 5, 0)["v"].toArray(), (QJsonArray { pointPair(4, 0), pointPair(6, 0) }));
    EXPECT_FALSE(pathValueOf(QPainterPath())["c"].toBool());
}

TEST(LottieColour, sixHexDigitsOnly)
{
    struct Case {
        const char* text;
        std::array<double, 3> rgb;
    };
    const std::array<double, 3> orange { 1, 128 / 255.0, 0 }, white { 1, 1, 1 };
    for (const Case& c : { Case { "#FF8000", orange }, Case { "ff8000", orange }, Case { "  #ff8000\n", orange },
             Case { "#FF8000CC", white }, Case { "FFF", white }, Case { "", white }, Case { "clear", white },
             Case { "#GG8000", white }, Case { "+FF800", white } }) {
        const std::array<double, 3> got = LottieExportService::rgb(QString::fromLatin1(c.text));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], c.rgb[i], 1e-9) << c.text;
    }
}

TEST(LottieShapeLayer, kindsNamesAndClosure)
{
    const QJsonObject plain = shapeLayerOf(styledShape(std::nullopt));
    EXPECT_EQ(plain["nm"].toString(), "Rectangle");
    EXPECT_EQ(plain["ty"].toInt(), 4);
    EXPECT_EQ(plain["shapes"][0]["nm"].toString(), "Rectangle");
    EXPECT_TRUE(itemOfType(plain, "sh")["ks"]["k"]["c"].toBool());

    const QJsonObject line = shapeLayerOf(styledShape(ShapeClipStyle::solid(ShapeClipStyle::Kind::line)));
    EXPECT_EQ(line["nm"].toString(), "Line");
    EXPECT_FALSE(itemOfType(line, "sh")["ks"]["k"]["c"].toBool());

    // The items come path, fill, stroke, transform.
    ShapeClipStyle stroked = ShapeClipStyle::solid(ShapeClipStyle::Kind::ellipse);
    stroked.strokeWidth = 2;
    stroked.strokeOpacity = 1;
    QStringList types;
    for (const QJsonValue& item : itemsOf(shapeLayerOf(styledShape(stroked))))
        types.append(item["ty"].toString());
    EXPECT_EQ(types, (QStringList { "sh", "fl", "st", "tr" }));
}

TEST(LottieShapeLayer, localOrBakedInCanvasSpace)
{
    struct Case {
        double rotateX;
        bool baked;
    };
    for (const Case& c : { Case { 0.05, false }, Case { 0.06, true } }) {
        TimelineClip clip = styledShape(ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle));
        clip.transform.rotateX = c.rotateX;
        const QJsonObject layer = shapeLayerOf(clip);
        const QJsonObject path = itemOfType(layer, "sh");
        EXPECT_EQ(path["nm"].toString(), c.baked ? "Path" : "Rectangle") << c.rotateX;
        if (!c.baked)
            continue;
        const QJsonObject ks = layer["ks"].toObject();
        EXPECT_EQ(ks["p"]["k"].toArray(), pointPair(0, 0));
        EXPECT_EQ(ks["a"]["k"].toArray(), pointPair(0, 0));
        EXPECT_EQ(ks["s"]["k"].toArray(), pointPair(100, 100));
        EXPECT_EQ(ks["r"]["k"].toDouble(), 0);
        EXPECT_EQ(path["ks"]["k"]["v"].toArray().size(), 256);
    }

    // Turned in one keyframe: every pose's outline is keyframed in canvas pixels.
    TimelineClip turning = test::vectorFixtureRectangle();
    turning.keyframes[1].transform.rotateY = 40;
    const QJsonObject baked = shapeLayerOf(turning);
    const QJsonObject path = itemOfType(baked, "sh");
    EXPECT_EQ(path["nm"].toString(), "Path");
    EXPECT_EQ(path["ks"]["a"].toInt(), 1);
    const QJsonArray keys = path["ks"]["k"].toArray();
    ASSERT_GE(keys.size(), 2);
    EXPECT_EQ(keys[0]["s"][0]["v"].toArray().size(), 256);
    EXPECT_NE(keys[0]["s"][0]["v"], keys[keys.size() - 1]["s"][0]["v"]);

    // Only moving: one fixed outline, the motion in the layer transform.
    const QJsonObject moving = shapeLayerOf(test::vectorFixtureRectangle());
    EXPECT_EQ(itemOfType(moving, "sh")["ks"]["a"].toInt(), 0);
    EXPECT_EQ(moving["ks"]["p"]["a"].toInt(), 1);
}

TEST(LottieShapeLayer, fillAndStrokeRules)
{
    const auto styled = [](auto change) {
        ShapeClipStyle style = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
        style.strokeWidth = 2;
        style.strokeOpacity = 1;
        change(style);
        return style;
    };
    ShapeClipStyle noFill = styled([](ShapeClipStyle& s) { s.fillOpacity = 0; });
    ASSERT_FALSE(noFill.shouldFill());
    EXPECT_TRUE(itemOfType(shapeLayerOf(styledShape(noFill)), "fl").isEmpty());
    TimelineClip inverted = styledShape(styled([](ShapeClipStyle&) {}));
    inverted.transform.invertMask = true;
    EXPECT_TRUE(itemOfType(shapeLayerOf(inverted), "fl").isEmpty());

    struct StrokeCase {
        double width;
        double opacity;
        ShapeClipStyle::StrokeAlignment alignment;
        double written; // 0: no stroke
    };
    using A = ShapeClipStyle::StrokeAlignment;
    for (const StrokeCase& c : { StrokeCase { 0.05, 1, A::center, 0 }, StrokeCase { 2, 0.005, A::center, 0 },
             StrokeCase { 0.2, 1, A::center, 0.5 }, StrokeCase { 3, 1, A::inside, 6 },
             StrokeCase { 3, 1, A::outside, 6 }, StrokeCase { 3, 1, A::center, 3 } }) {
        const ShapeClipStyle style = styled([&](ShapeClipStyle& s) {
            s.strokeWidth = c.width;
            s.strokeOpacity = c.opacity;
            s.strokeAlignment = c.alignment;
        });
        const QJsonObject stroke = itemOfType(shapeLayerOf(styledShape(style)), "st");
        if (c.written == 0) {
            EXPECT_TRUE(stroke.isEmpty()) << c.width << " " << c.opacity;
            continue;
        }
        EXPECT_DOUBLE_EQ(stroke["w"]["k"].toDouble(), c.written) << c.width;
        EXPECT_EQ(stroke["lc"].toInt(), 2);
        EXPECT_EQ(stroke["lj"].toInt(), 2);
    }
    const QJsonObject sharp = itemOfType(
        shapeLayerOf(styledShape(styled([](ShapeClipStyle& s) { s.strokeJoin = ShapeClipStyle::StrokeJoin::sharp; }))),
        "st");
    EXPECT_EQ(sharp["lc"].toInt(), 1);
    EXPECT_EQ(sharp["lj"].toInt(), 1);

    // Opacities a file may hold, from keyframed styles: clamped to 0...100.
    TimelineClip fading = test::vectorFixtureRectangle();
    for (const auto& [key, opacity] : { std::pair { 0, 1.5 }, std::pair { 1, -0.2 } }) {
        fading.keyframes[key].shapeStyle = fading.shapeStyle;
        fading.keyframes[key].shapeStyle->fillOpacity = opacity;
    }
    const QJsonArray opacities = itemOfType(shapeLayerOf(fading), "fl")["o"]["k"].toArray();
    ASSERT_GE(opacities.size(), 2);
    EXPECT_EQ(opacities.first()["s"].toArray(), QJsonArray { 100 });
    EXPECT_EQ(opacities.last()["s"].toArray(), QJsonArray { 0 });
    const QJsonObject fill
        = itemOfType(shapeLayerOf(styledShape(styled([](ShapeClipStyle& s) { s.fillHex = "#FF8000CC"; }))), "fl");
    EXPECT_EQ(fill["c"]["k"].toArray(), (QJsonArray { 1, 1, 1, 1 }));
}

} // namespace
} // namespace velotrine
