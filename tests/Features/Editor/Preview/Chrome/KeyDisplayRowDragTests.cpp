#include "Features/Editor/Preview/Chrome/KeyDisplayRowDrag.h"

#include "Features/EditorSession/CanvasSnapSession.h"
#include "Render/Layers/ExportKeyDisplayPainter.h"

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

constexpr QSizeF kRowCanvas(1000, 600);

CanvasSnapConfig guidesAt(QList<double> xs)
{
    CanvasSnapConfig snap;
    snap.enabled = true;
    for (double x : xs) {
        CanvasGuide guide;
        guide.orientation = CanvasGuide::Orientation::vertical;
        guide.position = x;
        snap.guides.append(guide);
    }
    return snap;
}

TEST(KeyDisplayRow, theLabelFontScalesWithTheCanvasAndNeverGoesBelow12)
{
    KeyDisplaySettings settings;
    settings.fontSize = 20;
    settings.scale = 1;
    EXPECT_EQ(ExportFrameRenderer::keyDisplayFont(settings, 540).pixelSize(), 12);
    EXPECT_EQ(ExportFrameRenderer::keyDisplayFont(settings, 1080).pixelSize(), 20);
}

TEST(KeyDisplayRow, theRowIsCentredOnItsPositionAndHoldsItsChips)
{
    KeyDisplaySettings settings;
    settings.x = 0.4;
    settings.y = 0.8;
    QList<InteractionTrack::KeyChipSample> chips(2);
    chips[0].label = QStringLiteral("⌘");
    chips[1].label = QStringLiteral("Shift");
    const ExportFrameRenderer::KeyDisplayRow row = ExportFrameRenderer::keyDisplayRow(chips, settings, kRowCanvas);
    ASSERT_EQ(row.chips.size(), 2);
    EXPECT_NEAR(row.bounds.center().x(), 400, 1e-9);
    EXPECT_NEAR(row.bounds.center().y(), 480, 1e-9);
    EXPECT_LT(row.chips[0].right(), row.chips[1].left()) << "oldest on the left, spaced";
    EXPECT_TRUE(row.bounds.contains(row.chips[0]) && row.bounds.contains(row.chips[1]));
    EXPECT_NEAR(row.chipRadius, settings.cornerRadius * 600 / 1080, 1e-9);
    EXPECT_TRUE(ExportFrameRenderer::keyDisplayRow({}, settings, kRowCanvas).bounds.isEmpty());
}

// Positions are held to 0.05...0.95 first, then the row's own box snaps: a guide at 0.3 pulls
// its left edge, never a canvas-sized box's, so the centre is not thrown to 0.8.
TEST(KeyDisplayRowDrag, positionsAreHeldThenSnappedAsTheRowsOwnBox)
{
    KeyDisplaySettings baseline;
    baseline.x = 0.5;
    baseline.y = 0.9;
    const QSizeF row(200, 40); // 0.2 x 0.0667 of the canvas
    struct Case {
        const char* name;
        QSizeF travel;
        CanvasSnapConfig snap;
        double x;
        double y;
    };
    const Case cases[] = {
        { "past the right edge", { 900, 0 }, CanvasSnapConfig::disabled(), 0.95, 0.9 },
        { "past the bottom", { 0, 300 }, CanvasSnapConfig::disabled(), 0.5, 0.95 },
        { "past the left edge", { -900, 0 }, CanvasSnapConfig::disabled(), 0.05, 0.9 },
        { "a guide at 0.3 near the centre line 0.79 does not pull to 0.8", { 290, 0 }, guidesAt({ 0.3 }), 0.79, 0.9 },
        { "the left edge meets a guide at 0.3", { -95, 0 }, guidesAt({ 0.3 }), 0.4, 0.9 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CanvasSnapEngine::Result result
            = KeyDisplayRowDrag::snappedPosition(baseline, c.travel, row, kRowCanvas, c.snap);
        EXPECT_NEAR(result.transform.x, c.x, 1e-9);
        EXPECT_NEAR(result.transform.y, c.y, 1e-9);
    }
}

// Every press selects; a release after any live step commits once, even a 2-point wiggle, and
// one without a live step commits nothing.
TEST(KeyDisplayRowDrag, everyPressSelectsAndEveryLiveStepEndsInOneCommit)
{
    KeyDisplaySettings settings;
    int selects = 0;
    QList<KeyDisplaySettings> live;
    QList<std::pair<KeyDisplaySettings, KeyDisplaySettings>> commits;
    const auto callbacks = [&] {
        return KeyDisplayRowDrag::Callbacks { [&] { ++selects; }, [&](const KeyDisplaySettings& s) { live.append(s); },
            [&](const KeyDisplaySettings& before, const KeyDisplaySettings& after) {
                commits.append({ before, after });
            } };
    };
    const QRectF row(400, 520, 200, 40);
    KeyDisplayRowDrag drag;

    drag.begin(settings, row, kRowCanvas, QPointF(500, 540), callbacks());
    drag.end();
    EXPECT_EQ(selects, 1);
    EXPECT_TRUE(commits.isEmpty()) << "a click changes nothing";

    drag.begin(settings, row, kRowCanvas, QPointF(500, 540), callbacks());
    drag.step(QPointF(502, 540), CanvasSnapConfig::disabled());
    ASSERT_EQ(live.size(), 1);
    EXPECT_NEAR(live.last().x, 0.502, 1e-9);
    drag.end();
    EXPECT_EQ(selects, 2) << "a press on the selected row selects again";
    ASSERT_EQ(commits.size(), 1) << "the wiggle the project shows is undoable";
    EXPECT_EQ(commits[0].first.x, settings.x);
    EXPECT_NEAR(commits[0].second.x, 0.502, 1e-9);
    EXPECT_FALSE(drag.isRunning());
    drag.end();
    EXPECT_EQ(commits.size(), 1) << "ends once";
}

// The line a step snapped to stays lit after the release, as it does for every other drag on
// the canvas; the next step that snaps nowhere clears it.
TEST(KeyDisplayRowDrag, theSnapLineStaysLitWhenTheDragEnds)
{
    CanvasSnapSession session;
    CanvasSnapConfig snap = guidesAt({ 0.3 });
    snap.session = &session;
    KeyDisplaySettings settings;
    settings.x = 0.5;
    settings.y = 0.9;
    KeyDisplayRowDrag drag;
    drag.begin(settings, QRectF(400, 520, 200, 40), kRowCanvas, QPointF(500, 540), {});
    drag.step(QPointF(405, 540), snap); // the left edge meets the guide at 0.3
    ASSERT_TRUE(session.activeVertical().has_value());
    const double line = *session.activeVertical();
    drag.end();
    ASSERT_TRUE(session.activeVertical().has_value());
    EXPECT_DOUBLE_EQ(*session.activeVertical(), line);

    drag.begin(settings, QRectF(400, 520, 200, 40), kRowCanvas, QPointF(500, 540), {});
    drag.step(QPointF(650, 540), snap); // nothing within reach
    EXPECT_FALSE(session.activeVertical().has_value());
}

} // namespace
} // namespace velotrine::test
