#include "Core/Models/CanvasGradientPresets.h"

#include "ModelTestSupport.h"

#include <QSet>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using Kind = CanvasGradientSpec::Kind;

TEST(CanvasGradientPresets, eachListHoldsSixteenWithUniqueIdsThatNameTheirSpecs)
{
    QSet<QString> ids;
    const std::pair<const QList<CanvasGradientPreset>*, Kind> lists[] = {
        { &CanvasGradientPresets::mesh(), Kind::mesh },
        { &CanvasGradientPresets::linear(), Kind::linear },
        { &CanvasGradientPresets::radial(), Kind::radial },
    };
    for (const auto& [list, kind] : lists) {
        ASSERT_EQ(list->size(), 16);
        for (const CanvasGradientPreset& preset : *list) {
            SCOPED_TRACE(preset.id.toStdString());
            ids.insert(preset.id);
            EXPECT_EQ(preset.name, preset.id);
            EXPECT_EQ(preset.spec.presetID, preset.id);
            EXPECT_EQ(preset.spec.kind, kind);
            if (kind == Kind::mesh) {
                ASSERT_GE(preset.spec.meshPoints.size(), 4);
                ASSERT_EQ(preset.spec.stops.size(), 2);
                EXPECT_EQ(preset.spec.stops[0].colorHex, preset.spec.meshPoints.front().colorHex);
                EXPECT_EQ(preset.spec.stops[0].location, 0.0);
                EXPECT_EQ(preset.spec.stops[1].colorHex, preset.spec.meshPoints.back().colorHex);
                EXPECT_EQ(preset.spec.stops[1].location, 1.0);
                EXPECT_EQ(preset.spec.angle, 135);
            } else {
                EXPECT_EQ(preset.spec.stops.size(), 4);
                EXPECT_TRUE(preset.spec.meshPoints.isEmpty());
                EXPECT_EQ(preset.spec.meshBaseHex, QStringLiteral("#1A1410"));
                EXPECT_EQ(preset.spec.grain, 0.35);
                EXPECT_EQ(preset.spec.stops.front().location, 0.0);
                EXPECT_EQ(preset.spec.stops.back().location, 1.0);
            }
        }
    }
    EXPECT_EQ(ids.size(), 48);
}

TEST(CanvasGradientPresets, tableValuesSpotChecked)
{
    const auto& mesh = CanvasGradientPresets::mesh();
    const qsizetype blobCounts[] = { 5, 5, 5, 6, 5, 5, 4, 4, 5, 5, 4, 5, 5, 4, 5, 4 };
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(mesh[i].spec.meshPoints.size(), blobCounts[i]) << mesh[i].id.toStdString();

    const CanvasGradientSpec& peach = mesh[0].spec;
    EXPECT_EQ(peach.meshBaseHex, QStringLiteral("#F5E6D3"));
    EXPECT_EQ(peach.grain, 0.48);
    EXPECT_EQ(peach.stops[0].colorHex, QStringLiteral("#E8C39E"));
    EXPECT_EQ(peach.stops[1].colorHex, QStringLiteral("#F4A261"));
    EXPECT_EQ(peach.meshPoints[2],
        CanvasMeshPoint(QStringLiteral("#FF6B9D"), 0.82, 0.72, 0.95, 0.95, peach.meshPoints[2].id));

    const CanvasMeshPoint& prismLast = mesh[3].spec.meshPoints.back();
    EXPECT_EQ(mesh[3].id, QStringLiteral("liquidPrism"));
    EXPECT_EQ(prismLast, CanvasMeshPoint(QStringLiteral("#FBBF24"), 0.92, 0.32, 0.4, 0.75, prismLast.id));
    EXPECT_EQ(mesh[15].id, QStringLiteral("noirGlow"));
    EXPECT_EQ(mesh[15].spec.meshBaseHex, QStringLiteral("#09090B"));
    EXPECT_EQ(mesh[15].spec.grain, 0.33);
    EXPECT_EQ(mesh[6].spec.grain, 0.18);

    const auto& linear = CanvasGradientPresets::linear();
    EXPECT_EQ(linear[0].id, QStringLiteral("sunsetFlare"));
    EXPECT_EQ(linear[0].spec.angle, 35);
    EXPECT_EQ(linear[9].id, QStringLiteral("neonStripe"));
    EXPECT_EQ(linear[9].spec.angle, 0);
    EXPECT_EQ(linear[4].id, QStringLiteral("cherryBlossom"));
    EXPECT_EQ(linear[4].spec.angle, 90);
    EXPECT_EQ(linear[13].id, QStringLiteral("fireIce"));
    EXPECT_EQ(linear[13].spec.angle, 90);
    EXPECT_EQ(linear[13].spec.stops[1].colorHex, QStringLiteral("#F97316"));
    EXPECT_EQ(linear[13].spec.stops[1].location, 0.28);
    EXPECT_EQ(linear[15].spec.stops[3].colorHex, QStringLiteral("#EA580C"));

    const auto& radial = CanvasGradientPresets::radial();
    EXPECT_EQ(radial[0].id, QStringLiteral("spotlight"));
    EXPECT_EQ(radial[15].id, QStringLiteral("noirPulse"));
    EXPECT_EQ(radial[15].spec.stops[2].colorHex, QStringLiteral("#6366F1"));
    EXPECT_EQ(radial[15].spec.stops[2].location, 0.72);
    for (const CanvasGradientPreset& preset : radial)
        EXPECT_EQ(preset.spec.angle, 135);
}

TEST(CanvasGradientPresets, readingTwiceGivesTheSameValuesAndIds)
{
    const QList<CanvasGradientPreset> first = CanvasGradientPresets::mesh();
    EXPECT_EQ(CanvasGradientPresets::mesh(), first);
    EXPECT_EQ(&CanvasGradientPresets::linear(), &CanvasGradientPresets::linear());
}

} // namespace
} // namespace velotrine
