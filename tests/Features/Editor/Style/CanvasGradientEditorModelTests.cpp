#include "Features/Editor/Style/CanvasGradientEditorModel.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using namespace CanvasGradientEditorModel;
using Kind = CanvasGradientSpec::Kind;

CanvasGradientSpec meshWith(QList<std::pair<QString, double>> blobs, QList<double> stops = {})
{
    CanvasGradientSpec spec;
    spec.kind = Kind::mesh;
    spec.meshBaseHex = QStringLiteral("#101010");
    spec.presetID = QStringLiteral("someone");
    for (const auto& [color, x] : blobs)
        spec.meshPoints.append(CanvasMeshPoint(color, x, 0.5, 0.6, 0.9));
    for (double location : stops)
        spec.stops.append(CanvasGradientStop(QStringLiteral("#777777"), location));
    return spec;
}

CanvasGradientSpec blackToWhite()
{
    CanvasGradientSpec spec;
    spec.kind = Kind::linear;
    spec.stops = { CanvasGradientStop(QStringLiteral("#000000"), 0), CanvasGradientStop(QStringLiteral("#FFFFFF"), 1) };
    return spec;
}

QList<std::pair<QString, double>> stopsOf(const CanvasGradientSpec& spec)
{
    QList<std::pair<QString, double>> result;
    for (const CanvasGradientStop& stop : spec.stops)
        result.append({ stop.colorHex, stop.location });
    return result;
}

TEST(CanvasGradientEditorModel, kindSwitchToAxis_buildsStopsFromBlobs_orTheBaseWash_andKeepsTwoOrMore)
{
    struct Case {
        const char* name;
        CanvasGradientSpec spec;
        QList<std::pair<QString, double>> stops;
    };
    CanvasGradientSpec twoStops = meshWith({ { QStringLiteral("#FF0000"), 0.3 } }, { 0.9, 0.1 });
    const Case cases[] = {
        { "three blobs, one stop",
            meshWith({ { QStringLiteral("#AA0000"), 0.8 }, { QStringLiteral("#00AA00"), 0.2 },
                         { QStringLiteral("#0000AA"), 0.5 } },
                { 0.4 }),
            { { QStringLiteral("#00AA00"), 0.2 }, { QStringLiteral("#0000AA"), 0.5 },
                { QStringLiteral("#AA0000"), 0.8 } } },
        { "one blob", meshWith({ { QStringLiteral("#FF8800"), 0.4 } }),
            { { QStringLiteral("#101010"), 0 }, { QStringLiteral("#FF8800"), 1 } } },
        { "no blobs", meshWith({}), { { QStringLiteral("#101010"), 0 }, { QStringLiteral("#3A3A3C"), 1 } } },
        { "two stops kept", twoStops, stopsOf(twoStops) },
    };
    for (const Case& c : cases) {
        for (Kind kind : { Kind::linear, Kind::radial }) {
            const GradientEdit edit = switchKind(c.spec, kind);
            ASSERT_TRUE(edit.spec) << c.name;
            EXPECT_EQ(edit.spec->kind, kind);
            EXPECT_EQ(stopsOf(*edit.spec), c.stops) << c.name;
            EXPECT_EQ(edit.spec->meshPoints, c.spec.meshPoints) << c.name;
            EXPECT_EQ(edit.spec->presetID, std::nullopt) << c.name;
            EXPECT_EQ(edit.selection.stopID, edit.spec->stops.front().id) << c.name;
        }
    }
}

TEST(CanvasGradientEditorModel, kindSwitch_keepsAPresetOfTheNewKind_andResetsBothSelections)
{
    const CanvasGradientPreset& linearPreset = CanvasGradientPresets::linear().at(3);
    CanvasGradientSpec spec = applyPreset(linearPreset).spec.value();
    ASSERT_EQ(spec.presetID, linearPreset.id);
    spec.kind = Kind::radial; // a preset of another list, shown as radial
    const GradientEdit again = switchKind(spec, Kind::linear);
    EXPECT_EQ(again.spec->presetID, linearPreset.id);
    EXPECT_EQ(again.spec->stops, spec.stops);
    EXPECT_EQ(switchKind(spec, Kind::mesh).spec->presetID, std::nullopt);

    // The current kind again: written, first stop and blob selected.
    CanvasGradientSpec mesh = meshWith({ { QStringLiteral("#AA0000"), 0.1 }, { QStringLiteral("#00AA00"), 0.9 } });
    const GradientEdit same = switchKind(mesh, Kind::mesh);
    ASSERT_TRUE(same.spec);
    EXPECT_EQ(same.selection.meshID, mesh.meshPoints.front().id);
    EXPECT_EQ(same.spec->meshPoints, mesh.meshPoints);
    // A mesh without blobs gets them from the stops.
    const GradientEdit built = switchKind(blackToWhite(), Kind::mesh);
    EXPECT_EQ(built.spec->meshPoints.size(), 2);
    EXPECT_EQ(built.selection.meshID, built.spec->meshPoints.front().id);
}

TEST(CanvasGradientEditorModel, stopBar_addsAtTheClick_selectsTheNearest_andPinsDragsAtTheEnds)
{
    const CanvasGradientSpec spec = blackToWhite();
    GradientEdit middle = clickBar(spec, {}, 150, 300);
    ASSERT_TRUE(middle.spec);
    ASSERT_EQ(middle.spec->stops.size(), 3);
    EXPECT_EQ(middle.spec->stops[1].colorHex, QStringLiteral("#808080"));
    EXPECT_DOUBLE_EQ(middle.spec->stops[1].location, 0.5);
    EXPECT_EQ(middle.selection.stopID, middle.spec->stops[1].id);

    // A stop already at 0 is chosen before the new one, which is still added.
    const GradientEdit left = clickBar(spec, {}, 0, 300);
    ASSERT_EQ(left.spec->stops.size(), 3);
    EXPECT_EQ(left.selection.stopID, spec.stops.front().id);
    CanvasGradientSpec inset = spec;
    inset.stops[0].location = 0.2;
    const GradientEdit leftFresh = clickBar(inset, {}, 0, 300);
    ASSERT_EQ(leftFresh.spec->stops.size(), 3);
    EXPECT_DOUBLE_EQ(leftFresh.spec->stops.front().location, 0);
    EXPECT_EQ(leftFresh.selection.stopID, leftFresh.spec->stops.front().id);
    EXPECT_NE(leftFresh.selection.stopID, inset.stops.front().id);
    EXPECT_EQ(clickBar(spec, {}, 10, 0).spec, std::nullopt);

    // Pressing the centre of the stop-at-0 handle moves it to 8/W.
    const QUuid first = spec.stops.front().id;
    const QPointF centre = stopHandleCentre(0, 300);
    EXPECT_EQ(centre, QPointF(8, 18));
    EXPECT_EQ(stopHandleAt(spec, centre, 300), first);
    const GradientEdit pressed = dragStop(spec, {}, first, centre.x(), 300);
    EXPECT_DOUBLE_EQ(pressed.spec->stops.front().location, 8.0 / 300);
    EXPECT_EQ(pressed.selection.stopID, first);
    EXPECT_DOUBLE_EQ(dragStop(spec, {}, first, -50, 300).spec->stops.front().location, 0);
    const GradientEdit past = dragStop(spec, {}, first, 900, 300);
    // Re-sorted: both stops at 1 now, the moved one first as it comes first in the list.
    EXPECT_EQ(past.spec->stops.front().id, first);
    EXPECT_DOUBLE_EQ(past.spec->stops.front().location, 1);
    EXPECT_EQ(dragStop(spec, {}, QUuid::createUuid(), 50, 300).spec, std::nullopt);
}

TEST(CanvasGradientEditorModel, removeAndAdd_neverLeaveFewerThanTwo_evenWithRepeatedIDs)
{
    CanvasGradientSpec spec = blackToWhite();
    EXPECT_FALSE(canRemoveStop(spec));
    EXPECT_EQ(removeStop(spec, {}, spec.stops[0].id).spec, std::nullopt);
    const GradientEdit added = addStop(spec, {});
    ASSERT_EQ(added.spec->stops.size(), 3);
    EXPECT_EQ(added.selection.stopID, added.spec->stops[1].id);
    EXPECT_TRUE(canRemoveStop(*added.spec));
    const GradientEdit removed = removeStop(*added.spec, added.selection, added.spec->stops[1].id);
    ASSERT_TRUE(removed.spec);
    EXPECT_EQ(stopsOf(*removed.spec), stopsOf(spec));
    EXPECT_EQ(removed.selection.stopID, spec.stops.front().id);

    CanvasGradientSpec repeated = *added.spec;
    repeated.stops[2].id = repeated.stops[1].id;
    EXPECT_EQ(removeStop(repeated, {}, repeated.stops[1].id).spec, std::nullopt);

    CanvasGradientSpec mesh = meshWith(
        { { QStringLiteral("#AA0000"), 0.1 }, { QStringLiteral("#00AA00"), 0.9 }, { QStringLiteral("#0000AA"), 0.5 } });
    mesh.meshPoints[2].id = mesh.meshPoints[1].id;
    EXPECT_EQ(removeBlob(mesh, {}, mesh.meshPoints[1].id).spec, std::nullopt);
    const GradientEdit blobGone = removeBlob(mesh, {}, mesh.meshPoints[0].id);
    ASSERT_TRUE(blobGone.spec);
    EXPECT_EQ(blobGone.spec->meshPoints.size(), 2);
    EXPECT_EQ(blobGone.selection.meshID, mesh.meshPoints[1].id);
}

TEST(CanvasGradientEditorModel, blobMap_addsInTheLastBlobsColour_pinsToTheEdges_andCornersTakeNoClicks)
{
    const QSizeF size(300, 120);
    CanvasGradientSpec empty = meshWith({});
    const GradientEdit first = clickMap(empty, {}, QPointF(75, 30), size);
    ASSERT_TRUE(first.spec);
    const CanvasMeshPoint blob = first.spec->meshPoints.back();
    EXPECT_EQ(blob.colorHex, QStringLiteral("#FF8FAB"));
    EXPECT_DOUBLE_EQ(blob.x, 0.25);
    EXPECT_DOUBLE_EQ(blob.y, 0.25);
    EXPECT_DOUBLE_EQ(blob.radius, 0.55);
    EXPECT_DOUBLE_EQ(blob.intensity, 0.85);
    EXPECT_EQ(first.selection.meshID, blob.id);

    CanvasGradientSpec two = meshWith({ { QStringLiteral("#AA0000"), 0.1 }, { QStringLiteral("#00AA00"), 0.9 } });
    const GradientEdit later = clickMap(two, { std::nullopt, two.meshPoints[0].id }, QPointF(150, 0), size);
    EXPECT_EQ(later.spec->meshPoints.back().colorHex, QStringLiteral("#00AA00"));
    EXPECT_DOUBLE_EQ(later.spec->meshPoints.back().y, 0);
    EXPECT_EQ(later.spec->presetID, std::nullopt);
    EXPECT_DOUBLE_EQ(clickMap(two, {}, QPointF(300, 60), size).spec->meshPoints.back().x, 1);

    EXPECT_TRUE(mapTakes(QPointF(150, 0), size));
    EXPECT_TRUE(mapTakes(QPointF(300, 60), size));
    EXPECT_FALSE(mapTakes(QPointF(0.5, 0.5), size));
    EXPECT_FALSE(mapTakes(QPointF(299.5, 119.5), size));
    EXPECT_FALSE(mapTakes(QPointF(301, 60), size));

    const QUuid id = two.meshPoints[0].id;
    const GradientEdit dragged = dragBlob(two, {}, id, QPointF(-40, 500), size);
    EXPECT_DOUBLE_EQ(dragged.spec->meshPoints[0].x, 0);
    EXPECT_DOUBLE_EQ(dragged.spec->meshPoints[0].y, 1);
    EXPECT_EQ(dragged.selection.meshID, id);
}

TEST(CanvasGradientEditorModel, handles_takeTheTopmostFirst)
{
    CanvasGradientSpec spec = blackToWhite();
    spec.stops[1].location = 0.02; // overlaps the first; later in sorted order, so on top
    EXPECT_EQ(stopHandleAt(spec, stopHandleCentre(0.02, 300), 300), spec.stops[1].id);
    EXPECT_EQ(stopHandleAt(spec, QPointF(150, 18), 300), std::nullopt);

    CanvasGradientSpec mesh = meshWith({ { QStringLiteral("#AA0000"), 0.5 }, { QStringLiteral("#00AA00"), 0.52 } });
    const QSizeF size(300, 120);
    EXPECT_EQ(blobHandleAt(mesh, {}, QPointF(152, 60), size), mesh.meshPoints[1].id);
    EXPECT_EQ(blobHandleAt(mesh, {}, QPointF(144, 60), size), mesh.meshPoints[0].id);
    // A selected blob is larger.
    EXPECT_EQ(blobHandleAt(mesh, {}, QPointF(163, 60), size), std::nullopt);
    EXPECT_EQ(
        blobHandleAt(mesh, { std::nullopt, mesh.meshPoints[1].id }, QPointF(163, 60), size), mesh.meshPoints[1].id);
}

TEST(CanvasGradientEditorModel, everyDataEditClearsThePresetMark_andVanishedIDsWriteNothing)
{
    CanvasGradientSpec spec = applyPreset(CanvasGradientPresets::mesh().front()).spec.value();
    ASSERT_TRUE(spec.presetID);
    const QUuid blob = spec.meshPoints.front().id;
    EXPECT_EQ(withAngle(spec, 10).presetID, std::nullopt);
    EXPECT_EQ(withBaseWash(spec, QStringLiteral("#FFFFFF")).presetID, std::nullopt);
    EXPECT_EQ(withGrain(spec, 0.1).presetID, std::nullopt);
    EXPECT_EQ(updateBlob(spec, {}, blob, [](CanvasMeshPoint& p) { p.radius = 1; }).spec->presetID, std::nullopt);
    EXPECT_EQ(addBlob(spec, {}).spec->presetID, std::nullopt);
    EXPECT_EQ(clickMap(spec, {}, QPointF(50, 50), QSizeF(300, 120)).spec->presetID, std::nullopt);
    EXPECT_EQ(updateBlob(spec, {}, QUuid::createUuid(), [](CanvasMeshPoint& p) { p.radius = 1; }).spec, std::nullopt);
    EXPECT_EQ(
        updateStop(spec, {}, QUuid::createUuid(), [](CanvasGradientStop& s) { s.location = 1; }).spec, std::nullopt);
    const GradientEdit added = addBlob(spec, {});
    EXPECT_EQ(added.selection.meshID, added.spec->meshPoints.back().id);
    EXPECT_EQ(added.spec->meshPoints.back().colorHex, spec.meshPoints.back().colorHex);
}

} // namespace
} // namespace velotrine
