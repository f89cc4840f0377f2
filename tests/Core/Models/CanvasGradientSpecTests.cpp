#include "Core/Models/CanvasGradientSpec.h"

#include "Core/Models/CanvasGradientPresets.h"
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::corrupted;
using test::missing;
using test::wrongType;

constexpr const char* kEmptyWritten
    = R"({"kind":"linear","angle":135,"stops":[],"meshPoints":[],"meshBaseHex":"#1A1410","grain":0.35})";

#define ID_A "\"id\":\"00000000-0000-0000-0000-00000000000A\""
#define ID_B "\"id\":\"00000000-0000-0000-0000-00000000000B\""

CanvasGradientSpec specWithStops(std::initializer_list<std::pair<const char*, double>> stops)
{
    CanvasGradientSpec spec;
    spec.kind = CanvasGradientSpec::Kind::linear;
    for (const auto& [color, location] : stops)
        spec.stops.append(CanvasGradientStop(QString::fromLatin1(color), location));
    return spec;
}

TEST(CanvasGradientSpec, roundTrip_fillsDefaultsClampsNumbersAndRefusesBadParts)
{
    test::expectRoundTripsOver<CanvasGradientSpec>(kEmptyWritten,
        {
            { "{}", "{}" },
            { R"({"kind":null,"angle":null,"stops":null,"grain":null,"presetID":null,"extra":"x"})", "{}" },
            { R"({"grain":1.7})", R"({"grain":1})" },
            { R"({"grain":-0.2})", R"({"grain":0})" },
            { R"({"kind":"radial","angle":-30,"meshBaseHex":"nonsense","presetID":"spotlight"})",
                R"({"kind":"radial","angle":-30,"meshBaseHex":"nonsense","presetID":"spotlight"})" },
            // Stops keep their stored order; locations are clamped.
            { R"({"stops":[{)" ID_A R"(,"colorHex":"#FFF","location":1.5},{)" ID_B
              R"(,"colorHex":"#000000","location":-0.3}]})",
                R"({"stops":[{)" ID_A R"(,"colorHex":"#FFF","location":1},{)" ID_B
                R"(,"colorHex":"#000000","location":0}]})" },
            { R"({"kind":"mesh","meshPoints":[{)" ID_A
              R"(,"colorHex":"#FF0000","x":2,"y":-1,"radius":5,"intensity":0}]})",
                R"({"kind":"mesh","meshPoints":[{)" ID_A
                R"(,"colorHex":"#FF0000","x":1,"y":0,"radius":1.6,"intensity":0.05}]})" },
            { R"({"kind":"mesh","meshPoints":[{)" ID_A R"(,"colorHex":"#FF0000","x":0.5,"y":0.5,"radius":0.01}]})",
                R"({"kind":"mesh","meshPoints":[{)" ID_A
                R"(,"colorHex":"#FF0000","x":0.5,"y":0.5,"radius":0.18,"intensity":0.9}]})" },
            { R"({"kind":"mesh","meshPoints":[{)" ID_A R"(,"colorHex":"#FF0000","x":0.5,"y":0.5}]})",
                R"({"kind":"mesh","meshPoints":[{)" ID_A
                R"(,"colorHex":"#FF0000","x":0.5,"y":0.5,"radius":0.7,"intensity":0.9}]})" },
            // A mesh with one stop stays without blobs.
            { R"({"kind":"mesh","stops":[{)" ID_A R"(,"colorHex":"#FF0000","location":0.5}]})",
                R"({"kind":"mesh","stops":[{)" ID_A R"(,"colorHex":"#FF0000","location":0.5}]})" },
            { R"({"kind":"Mesh"})", nullptr, corrupted },
            { R"({"kind":1})", nullptr, wrongType },
            { R"({"stops":[{"colorHex":"#FFFFFF"}]})", nullptr, missing },
            { R"({"stops":[{"location":0.5}]})", nullptr, missing },
            { R"({"stops":[{"colorHex":"#FFFFFF","location":"0.5"}]})", nullptr, wrongType },
            { R"({"stops":[{"id":"nope","colorHex":"#FFFFFF","location":0.5}]})", nullptr, corrupted },
            { R"({"meshPoints":[{"colorHex":"#FFFFFF","x":0.5}]})", nullptr, missing },
            { R"({"meshPoints":[{"x":0.5,"y":0.5}]})", nullptr, missing },
            { R"({"stops":{}})", nullptr, wrongType },
            { R"({"grain":"0.3"})", nullptr, wrongType },
        });
}

TEST(CanvasGradientSpec, missingStopIdIsNewOnEveryRead)
{
    const char* stored = R"({"stops":[{"colorHex":"#FFFFFF","location":0.5}]})";
    const auto first = test::readRecord<CanvasGradientSpec>(stored);
    const auto second = test::readRecord<CanvasGradientSpec>(stored);
    EXPECT_NE(first.stops[0].id, second.stops[0].id);
    EXPECT_FALSE(first.stops[0].id.isNull());
}

TEST(CanvasGradientSpec, meshSavedWithStopsOnlyOpensWithBlobsFromThem)
{
    const auto spec = test::readRecord<CanvasGradientSpec>(
        R"({"kind":"mesh","stops":[{"colorHex":"#0000FF","location":0.9},{"colorHex":"#FF0000","location":0.1}]})");
    ASSERT_EQ(spec.meshPoints.size(), 2);
    EXPECT_EQ(spec.meshBaseHex, QStringLiteral("#FF0000"));
    EXPECT_EQ(spec.meshPoints[0].colorHex, QStringLiteral("#FF0000"));
    EXPECT_EQ(spec.meshPoints[1].colorHex, QStringLiteral("#0000FF"));
    EXPECT_DOUBLE_EQ(spec.meshPoints[0].x, 0.15);
    EXPECT_DOUBLE_EQ(spec.meshPoints[1].x, 0.85);
    EXPECT_EQ(spec.stops.size(), 2) << "the stops stay";

    const auto linear = test::readRecord<CanvasGradientSpec>(
        R"({"stops":[{"colorHex":"#0000FF","location":0.9},{"colorHex":"#FF0000","location":0.1}]})");
    EXPECT_TRUE(linear.meshPoints.isEmpty()) << "only a mesh gets blobs";
}

TEST(CanvasGradientSpec, ensureMeshFromStops_laysBlobsAcrossTheStops)
{
    CanvasGradientSpec spec = specWithStops({ { "#333333", 1 }, { "#111111", 0 }, { "#222222", 0.5 } });
    spec.grain = 0.2;
    spec.ensureMeshFromStops();
    ASSERT_EQ(spec.meshPoints.size(), 3);
    const double xs[] = { 0.15, 0.5, 0.85 }, ys[] = { 0.35, 0.75, 0.35 }, radii[] = { 0.825, 1, 0.825 };
    const char* colors[] = { "#111111", "#222222", "#333333" };
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(spec.meshPoints[i].x, xs[i]);
        EXPECT_DOUBLE_EQ(spec.meshPoints[i].y, ys[i]);
        EXPECT_DOUBLE_EQ(spec.meshPoints[i].radius, radii[i]);
        EXPECT_DOUBLE_EQ(spec.meshPoints[i].intensity, 0.88);
        EXPECT_EQ(spec.meshPoints[i].colorHex, QString::fromLatin1(colors[i]));
    }
    EXPECT_EQ(spec.meshBaseHex, QStringLiteral("#111111"));
    EXPECT_EQ(spec.kind, CanvasGradientSpec::Kind::linear);
    EXPECT_EQ(spec.grain, 0.2);

    const auto before = spec.meshPoints;
    spec.ensureMeshFromStops();
    EXPECT_EQ(spec.meshPoints, before) << "a mesh with blobs is left alone";

    CanvasGradientSpec empty;
    empty.meshBaseHex = QStringLiteral("#010203");
    empty.ensureMeshFromStops();
    ASSERT_EQ(empty.meshPoints.size(), 2);
    EXPECT_EQ(empty.meshPoints[0].colorHex, QStringLiteral("#FF6B9D"));
    EXPECT_DOUBLE_EQ(empty.meshPoints[1].radius, 0.85);
    EXPECT_EQ(empty.meshBaseHex, QStringLiteral("#010203"));

    CanvasGradientSpec single = specWithStops({ { "#ABCDEF", 0.3 } });
    single.ensureMeshFromStops();
    ASSERT_EQ(single.meshPoints.size(), 1);
    EXPECT_DOUBLE_EQ(single.meshPoints[0].x, 0.15);
    EXPECT_DOUBLE_EQ(single.meshPoints[0].radius, 0.825);
}

TEST(CanvasGradientSpec, interpolatedHex_mixesNeighbouringStopsAndKeepsEndStringsAsStored)
{
    struct Row {
        CanvasGradientSpec spec;
        double location;
        const char* expected;
    };
    const Row rows[] = {
        { specWithStops({}), 0.5, "#808080" },
        { specWithStops({ { "#000000", 0 }, { "#FFFFFF", 1 } }), 0.5, "#808080" },
        { specWithStops({ { "#FF0000", 0 }, { "#0000FF", 1 } }), 0.25, "#BF0040" },
        { specWithStops({ { "#0000FF", 1 }, { "#FF0000", 0 } }), 0.25, "#BF0040" },
        { specWithStops({ { "#000000", 0.2 }, { "#ffffff ", 0.8 } }), 0.1, "#000000" },
        { specWithStops({ { "#000000", 0.2 }, { "#ffffff ", 0.8 } }), 0.9, "#ffffff " },
        { specWithStops({ { "#000000", 0.2 }, { "#ffffff ", 0.8 } }), std::nan(""), "#000000" },
        { specWithStops({ { "#abc", 0 }, { "#808080", 1 } }), 0.5, "#808080" }, // three digits read as grey
        { specWithStops({ { "#FF0000", 0.5 }, { "#00FF00", 0.5 } }), 0.5, "#FF0000" },
        { specWithStops({ { "#000000", 0 }, { "#FF0000", 0.5 }, { "#FFFFFF", 1 } }), 0.75, "#FF8080" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(row.spec.interpolatedHex(row.location), QString::fromLatin1(row.expected));
    }
}

TEST(CanvasGradientSpec, editsClearThePresetAndKeepStopsSorted)
{
    CanvasGradientSpec spec = specWithStops({ { "#FFFFFF", 0.8 }, { "#000000", 0.2 } });
    spec.presetID = QStringLiteral("slateFade");
    spec.addStop(1.4);
    ASSERT_EQ(spec.stops.size(), 3);
    EXPECT_EQ(spec.stops[2].location, 1.0);
    EXPECT_EQ(spec.stops[2].colorHex, QStringLiteral("#FFFFFF"));
    EXPECT_EQ(spec.stops[0].colorHex, QStringLiteral("#000000"));
    EXPECT_FALSE(spec.presetID.has_value());

    spec.addStop(0.35);
    EXPECT_EQ(spec.stops[1].colorHex, QStringLiteral("#404040")) << "a quarter of the way from black to white";

    CanvasGradientSpec mesh;
    mesh.presetID = QStringLiteral("peachCream");
    mesh.addMeshPoint(1.5, -2);
    ASSERT_EQ(mesh.meshPoints.size(), 1);
    EXPECT_EQ(mesh.meshPoints[0].colorHex, QStringLiteral("#FF8FAB"));
    EXPECT_EQ(mesh.meshPoints[0].x, 1.0);
    EXPECT_EQ(mesh.meshPoints[0].y, 0.0);
    EXPECT_EQ(mesh.meshPoints[0].radius, 0.55);
    EXPECT_EQ(mesh.meshPoints[0].intensity, 0.85);
    EXPECT_FALSE(mesh.presetID.has_value());
    mesh.meshPoints[0].colorHex = QStringLiteral("#123456");
    mesh.addMeshPoint(0.5, 0.5);
    EXPECT_EQ(mesh.meshPoints[1].colorHex, QStringLiteral("#123456")) << "a new blob takes the last blob's colour";
}

TEST(CanvasGradientSpec, sortedStopsIsStableAndClampLocationsKeepsOrder)
{
    CanvasGradientSpec spec = specWithStops({ { "#AAAAAA", 0.8 }, { "#BBBBBB", 0.2 }, { "#CCCCCC", 0.8 } });
    const auto sorted = spec.sortedStops();
    EXPECT_EQ(sorted[0].colorHex, QStringLiteral("#BBBBBB"));
    EXPECT_EQ(sorted[1].colorHex, QStringLiteral("#AAAAAA"));
    EXPECT_EQ(sorted[2].colorHex, QStringLiteral("#CCCCCC"));
    spec.stops[0].location = 3;
    spec.stops[1].location = std::nan("");
    spec.clampLocations();
    EXPECT_EQ(spec.stops[0].location, 1.0);
    EXPECT_EQ(spec.stops[1].location, 0.0);
    EXPECT_EQ(spec.stops[0].colorHex, QStringLiteral("#AAAAAA"));
}

TEST(CanvasGradientSpec, viewStopsLeaveOutColoursTheViewsCannotRead)
{
    const CanvasGradientSpec spec
        = specWithStops({ { "#00FF00", 0.9 }, { "zzz", 0.1 }, { "#FF000080", 0.4 }, { "#12345", 0.6 } });
    const auto stops = spec.viewStops();
    ASSERT_EQ(stops.size(), 2) << "\"zzz\" and five digits do not read";
    EXPECT_EQ(stops[0].second, 0.4);
    EXPECT_EQ(stops[0].first.alpha(), 128);
    EXPECT_EQ(stops[1].first, QColor(0, 255, 0));
}

TEST(CanvasGradientSpec, legacyTwoColourBackgroundBecomesThePeachCreamMesh)
{
    const CanvasGradientSpec legacy
        = CanvasGradientSpec::fromLegacy(QStringLiteral("#123456"), QStringLiteral("#654321"));
    const CanvasGradientPreset& peach = CanvasGradientPresets::mesh().front();
    ASSERT_EQ(peach.id, QStringLiteral("peachCream"));
    EXPECT_EQ(legacy, peach.spec);
    EXPECT_EQ(legacy.presetID, QStringLiteral("peachCream"));
    EXPECT_EQ(CanvasGradientSpec::defaultMidnight(), legacy);
    EXPECT_EQ(qHash(CanvasGradientSpec::defaultMidnight()), qHash(legacy));
}

} // namespace
} // namespace velotrine
