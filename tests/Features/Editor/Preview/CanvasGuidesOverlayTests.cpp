#include "Features/Editor/Preview/CanvasGuidesOverlay.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/EditorSession/CanvasSnapSession.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

using Orientation = CanvasGuide::Orientation;

CanvasGuide guideAt(Orientation orientation, double position)
{
    return CanvasGuide { QUuid::createUuid(), orientation, position };
}

// A 1920 x 1080 canvas shown 960 x 540 points, with the live and commit calls recorded.
class CanvasGuidesOverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        canvas.width = 1920;
        canvas.height = 1080;
        canvas.showRulers = true;
        canvas.showGuides = true;
        canvas.snapToGuides = false;
        overlay.setCanvasSize(QSizeF(960, 540));
        overlay.setCanvas(canvas);
        overlay.setSnapSession(&snap);
        overlay.setCallbacks([this](const CanvasSettings& s) { lives.append(s); },
            [this](const CanvasSettings& s, const CanvasSettings& baseline) {
                commits.append({ s, baseline });
            });
    }

    void drag(QPointF from, QList<QPointF> through)
    {
        ASSERT_TRUE(overlay.press(from, Qt::LeftButton, {}));
        for (const QPointF& p : through)
            overlay.move(p);
        overlay.release(through.isEmpty() ? from : through.last());
    }
    // The host takes what it is handed, as the editor does.
    void hostTakesLast()
    {
        if (!commits.isEmpty())
            overlay.setCanvas(commits.last().first);
    }

    CanvasSettings canvas;
    CanvasSnapSession snap;
    CanvasGuidesOverlay overlay;
    QList<CanvasSettings> lives;
    QList<std::pair<CanvasSettings, CanvasSettings>> commits;
};

TEST(CanvasGuidesRuler, ticksAndNumbersFollowTheSpanAndTheLength)
{
    struct Case {
        double length;
        std::int64_t span;
        double tickSpacing; // points between ticks
        std::int64_t firstNumber; // 0: none
        std::int64_t lastNumber;
        int ticks;
    };
    const Case cases[] = {
        { 960, 1920, 20, 200, 1800, 49 }, // major 200, minor 40; 1920 is a multiple of 40
        { 20, 0, 20, 0, 0, 2 }, // a span of 0 counts as 2 (major 10, minor 2)
        { 20, 1, 20, 0, 0, 2 },
        { 33, 1920, 33.0 / 1920 * 1000, 0, 0, 2 }, // under 34 points (major 5000): ticks, no numbers
        { 520, 10, 52, 1, 9, 11 }, // a major step of 1 ticks every pixel; 10 lies too near the end
        { 520, 20, 26, 2, 18, 21 }, // a major step of 2: a minor step of 1
        { 960, 1930, 960.0 / 1930 * 40, 200, 1800, 49 }, // 1930 is no multiple of 40: the last tick is 1920
    };
    for (const Case& c : cases) {
        const QList<CanvasGuidesPainter::RulerMark> marks = CanvasGuidesPainter::rulerMarks(c.length, c.span);
        ASSERT_EQ(marks.size(), c.ticks) << c.length << " / " << c.span;
        EXPECT_NEAR(marks[1].position - marks[0].position, c.tickSpacing, 1e-9);
        EXPECT_FALSE(marks[0].number) << "never a number at 0";
        QList<std::int64_t> numbers;
        for (const auto& m : marks) {
            EXPECT_EQ(m.length, m.major ? 9.0 : 4.0);
            if (m.number)
                numbers.append(*m.number);
        }
        if (c.firstNumber == 0) {
            EXPECT_TRUE(numbers.isEmpty()) << c.length << " / " << c.span;
        } else {
            ASSERT_FALSE(numbers.isEmpty());
            EXPECT_EQ(numbers.first(), c.firstNumber);
            EXPECT_EQ(numbers.last(), c.lastNumber);
        }
    }
    // A major tick nearer than 18 points to the end keeps its tick, not its number: 200 px on
    // 208 points gives majors every 50 px (52 points), the last at the strip's very end.
    const QList<CanvasGuidesPainter::RulerMark> tight = CanvasGuidesPainter::rulerMarks(208, 200);
    QList<std::int64_t> numbers;
    int majors = 0;
    for (const auto& m : tight) {
        majors += m.major ? 1 : 0;
        if (m.number)
            numbers.append(*m.number);
    }
    EXPECT_EQ(majors, 5);
    EXPECT_EQ(numbers, (QList<std::int64_t> { 50, 100, 150 })) << "200 lies at the end";
}

TEST_F(CanvasGuidesOverlayTest, aMovedGuidePinsAtTheEdgesAndSurvivesTheRuler)
{
    const CanvasGuide vertical = guideAt(Orientation::vertical, 0.5);
    canvas.guides = { vertical, guideAt(Orientation::horizontal, 0.5) };
    overlay.setCanvas(canvas);
    struct Case {
        QPointF to;
        double expected;
    };
    for (const Case& c : { Case { { 1200, 100 }, 1.0 }, Case { { -15, 100 }, 0.0 }, Case { { 240, 100 }, 0.25 } }) {
        lives.clear();
        commits.clear();
        const double from = overlay.canvas().guides[0].position * 960;
        drag(QPointF(from, 100), { QPointF(from + 0.5, 100), c.to });
        ASSERT_EQ(lives.size(), 1) << "under 1 point nothing moves";
        ASSERT_EQ(commits.size(), 1);
        EXPECT_EQ(commits[0].first.guides.size(), 2) << "a guide dragged into the ruler stays";
        EXPECT_DOUBLE_EQ(commits[0].first.guides[0].position, c.expected);
        EXPECT_EQ(commits[0].second, overlay.canvas()) << "the baseline is the canvas before";
        EXPECT_FALSE(overlay.draft());
        hostTakesLast();
    }
}

TEST_F(CanvasGuidesOverlayTest, creatingAGuideFromARuler)
{
    // Released under 4 points: nothing.
    drag(QPointF(300, -10), { QPointF(302, -8) });
    EXPECT_TRUE(lives.isEmpty());
    EXPECT_TRUE(commits.isEmpty());

    // Under 14 points of travel: cancelled, the canvas as it was shown again.
    drag(QPointF(300, -10), { QPointF(300, -4), QPointF(300, 2) });
    ASSERT_FALSE(lives.isEmpty());
    EXPECT_EQ(lives.last(), canvas);
    EXPECT_TRUE(commits.isEmpty());
    EXPECT_FALSE(overlay.draft());

    // 14 points or more, ending over the ruler: a guide at 0, shown; snapping left alone.
    canvas.showGuides = false;
    overlay.setCanvas(canvas);
    lives.clear();
    drag(QPointF(300, -10), { QPointF(300, 20), QPointF(300, 60), QPointF(330, -6) });
    ASSERT_EQ(commits.size(), 1);
    const CanvasSettings& made = commits[0].first;
    ASSERT_EQ(made.guides.size(), 1);
    EXPECT_EQ(made.guides[0].orientation, Orientation::horizontal) << "the top ruler makes horizontal guides";
    EXPECT_DOUBLE_EQ(made.guides[0].position, 0);
    EXPECT_TRUE(made.showGuides);
    EXPECT_FALSE(made.snapToGuides);
    EXPECT_EQ(commits[0].second, canvas);
    EXPECT_EQ(lives.size(), 3) << "live on every step";

    // The left ruler makes vertical guides at the location's fraction of the width.
    hostTakesLast();
    commits.clear();
    drag(QPointF(-10, 300), { QPointF(10, 300), QPointF(240, 300) });
    ASSERT_EQ(commits.size(), 1);
    ASSERT_EQ(commits[0].first.guides.size(), 2);
    EXPECT_EQ(commits[0].first.guides[1].orientation, Orientation::vertical);
    EXPECT_DOUBLE_EQ(commits[0].first.guides[1].position, 0.25);
}

TEST_F(CanvasGuidesOverlayTest, aCanvasShownOnePointWideTakesTheLocationItself)
{
    canvas.guides = { guideAt(Orientation::vertical, 0.5) };
    overlay.setCanvasSize(QSizeF(0.5, 0.5));
    overlay.setCanvas(canvas);
    ASSERT_TRUE(overlay.press(QPointF(0.25, 0.25), Qt::LeftButton, {}));
    overlay.move(QPointF(0.4, 1.3));
    ASSERT_EQ(lives.size(), 1);
    EXPECT_DOUBLE_EQ(lives.last().guides[0].position, 0.4) << "the location itself, not 0.4 / 0.5";
    overlay.move(QPointF(7, 0.25));
    EXPECT_DOUBLE_EQ(lives.last().guides[0].position, 1.0) << "then clamped";
    overlay.release(QPointF(7, 0.25));
    EXPECT_EQ(commits.size(), 1);
}

TEST_F(CanvasGuidesOverlayTest, aNewCanvasDiscardsTheDraftOnlyWhileIdle)
{
    canvas.guides = { guideAt(Orientation::vertical, 0.5) };
    overlay.setCanvas(canvas);
    CanvasSettings outside = canvas;
    outside.padding = 10;
    ASSERT_TRUE(overlay.press(QPointF(480, 100), Qt::LeftButton, {}));
    overlay.move(QPointF(600, 100));
    overlay.setCanvas(outside);
    ASSERT_TRUE(overlay.draft()) << "kept during a move";
    EXPECT_DOUBLE_EQ(overlay.effective().guides[0].position, 0.625);
    overlay.release(QPointF(600, 100));
    ASSERT_EQ(commits.size(), 1);
    EXPECT_FALSE(overlay.draft());

    // A creation keeps it too; the creation's draft is made from the canvas of its start.
    ASSERT_TRUE(overlay.press(QPointF(100, -10), Qt::LeftButton, {}));
    overlay.move(QPointF(100, 100));
    overlay.setCanvas(canvas);
    EXPECT_TRUE(overlay.draft());
    overlay.abandon();
    EXPECT_FALSE(overlay.draft()) << "a lost grab cancels a creation";
}

TEST_F(CanvasGuidesOverlayTest, hitsFollowTheFlags)
{
    const CanvasGuide vertical = guideAt(Orientation::vertical, 0.5);
    canvas.guides = { vertical };
    using Part = CanvasGuidesOverlay::Part;
    struct Case {
        bool rulers;
        bool guides;
        QPointF at;
        Part part;
    };
    const Case cases[] = {
        { true, true, { -10, -10 }, Part::corner }, { false, true, { -10, -10 }, Part::showRulersButton },
        { true, true, { 100, -3 }, Part::topRuler },
        { false, true, { 100, -3 }, Part::none }, // hidden rulers make no guides
        { true, true, { -3, 100 }, Part::leftRuler }, { true, true, { 485.9, 300 }, Part::guide }, // the 12-point band
        { true, true, { 486.1, 300 }, Part::none },
        { true, false, { 480, 300 }, Part::none }, // hidden guides do not move
        { true, true, { 480, 560 }, Part::none }, // below the canvas
    };
    for (const Case& c : cases) {
        canvas.showRulers = c.rulers;
        canvas.showGuides = c.guides;
        overlay.setCanvas(canvas);
        EXPECT_EQ(overlay.hitAt(c.at).part, c.part) << c.at.x() << ", " << c.at.y();
    }
    canvas.showRulers = true;
    canvas.showGuides = true;
    overlay.setCanvas(canvas);
    EXPECT_EQ(overlay.hitAt({ 480, 300 }).guideID, vertical.id);
    overlay.setAllowsHideRulers(true);
    EXPECT_EQ(overlay.tooltipFor({ Part::corner, {} }), QStringLiteral("Hide rulers · right-click for options"));
    EXPECT_EQ(overlay.tooltipFor({ Part::topRuler, {} }), QStringLiteral("Drag down to add a horizontal guide"));
    EXPECT_EQ(overlay.tooltipFor({ Part::leftRuler, {} }), QStringLiteral("Drag right to add a vertical guide"));
    EXPECT_EQ(overlay.tooltipFor({ Part::showRulersButton, {} }), QStringLiteral("Show rulers"));
    EXPECT_EQ(overlay.tooltipFor({ Part::guide, vertical.id }), QStringLiteral("Drag to move guide"));
    overlay.setAllowsHideRulers(false);
    EXPECT_EQ(overlay.tooltipFor({ Part::corner, {} }), QStringLiteral("Rulers"));
    // A click on the corner hides the rulers only when allowed; the button shows them.
    overlay.press({ -10, -10 }, Qt::LeftButton, {});
    overlay.release({ -10, -10 });
    EXPECT_TRUE(commits.isEmpty());
    overlay.setAllowsHideRulers(true);
    overlay.press({ -10, -10 }, Qt::LeftButton, {});
    overlay.release({ -10, -10 });
    ASSERT_EQ(commits.size(), 1);
    EXPECT_FALSE(commits[0].first.showRulers);
    hostTakesLast();
    overlay.press({ -10, -10 }, Qt::LeftButton, {});
    overlay.release({ -10, -10 });
    ASSERT_EQ(commits.size(), 2);
    EXPECT_TRUE(commits[1].first.showRulers);
    EXPECT_TRUE(lives.isEmpty()) << "toggles never go live";
}

TEST_F(CanvasGuidesOverlayTest, theMenusListTheirItemsAndCommitOnce)
{
    const auto texts = [](QMenu& menu) {
        QStringList list;
        for (QAction* action : menu.actions())
            list.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return list;
    };
    canvas.guides = { guideAt(Orientation::vertical, 0.2) };
    canvas.snapToGuides = true;
    overlay.setCanvas(canvas);
    overlay.setAllowsHideRulers(true);
    std::unique_ptr<QMenu> menu = overlay.rulersMenu();
    EXPECT_EQ(texts(*menu),
        (QStringList { "Hide Rulers", "Hide Guides", "Turn Off Snap", "-", "Add Center Guides", "Add Thirds + Center",
            "Clear Guides" }));
    canvas.showGuides = false;
    canvas.snapToGuides = false;
    overlay.setCanvas(canvas);
    overlay.setAllowsHideRulers(false);
    menu = overlay.rulersMenu();
    EXPECT_EQ(texts(*menu),
        (QStringList {
            "Show Guides", "Turn On Snap", "-", "Add Center Guides", "Add Thirds + Center", "Clear Guides" }));

    struct Case {
        QString item;
        int guides;
        bool showGuides;
        bool snap;
    };
    const Case cases[] = {
        { "Show Guides", 1, true, false },
        { "Turn On Snap", 1, false, true },
        { "Add Center Guides", 2, true, true }, // the presets replace the guides
        { "Add Thirds + Center", 6, true, true },
        { "Clear Guides", 0, false, false },
    };
    for (const Case& c : cases) {
        commits.clear();
        menu = overlay.rulersMenu();
        for (QAction* action : menu->actions())
            if (action->text() == c.item)
                action->trigger();
        ASSERT_EQ(commits.size(), 1) << c.item.toStdString();
        const CanvasSettings& made = commits[0].first;
        EXPECT_EQ(made.guides.size(), c.guides) << c.item.toStdString();
        EXPECT_EQ(made.showGuides, c.showGuides) << c.item.toStdString();
        EXPECT_EQ(made.snapToGuides, c.snap) << c.item.toStdString();
        EXPECT_EQ(commits[0].second, canvas) << "the baseline is the canvas";
    }

    canvas.guides = { guideAt(Orientation::vertical, 0.2), guideAt(Orientation::horizontal, 0.7) };
    overlay.setCanvas(canvas);
    commits.clear();
    menu = overlay.guideMenu(canvas.guides[0].id);
    EXPECT_EQ(texts(*menu), QStringList { "Delete Guide" });
    menu->actions().first()->trigger();
    ASSERT_EQ(commits.size(), 1);
    EXPECT_EQ(commits[0].first.guides, QList<CanvasGuide> { canvas.guides[1] });
    EXPECT_TRUE(lives.isEmpty());

    // A right press opens the menu of what lies under it.
    QStringList shown;
    CanvasGuidesOverlay::setMenuPresenter([&](QMenu& m, QPoint) { shown = texts(m); });
    canvas.showGuides = true;
    overlay.setCanvas(canvas);
    EXPECT_TRUE(overlay.press({ 192, 300 }, Qt::RightButton, {}));
    EXPECT_EQ(shown, QStringList { "Delete Guide" });
    EXPECT_TRUE(overlay.press({ 500, -5 }, Qt::RightButton, {}));
    EXPECT_EQ(shown.first(), QStringLiteral("Hide Guides"));
    EXPECT_FALSE(overlay.press({ 500, 300 }, Qt::RightButton, {})) << "elsewhere the layers' menu";
    CanvasGuidesOverlay::setMenuPresenter([](QMenu& m, QPoint p) { m.exec(p); });
}

TEST_F(CanvasGuidesOverlayTest, badgesReadPixelsAndLinesLightWithTheSnapSession)
{
    struct Badge {
        Orientation orientation;
        double position;
        const char* text;
    };
    for (const Badge& b :
        { Badge { Orientation::vertical, 0.5, "960 px" }, Badge { Orientation::vertical, 1.0 / 3, "640 px" },
            Badge { Orientation::horizontal, 0.5, "540 px" }, Badge { Orientation::vertical, 1.7, "1920 px" } })
        EXPECT_EQ(
            CanvasGuidesPainter::badgeText(guideAt(b.orientation, b.position), canvas), QString::fromLatin1(b.text));

    // Painted over a grey canvas: the guide at x = 240 and the centre snap line at 480.
    canvas.guides = { guideAt(Orientation::vertical, 0.25) };
    canvas.snapToGuides = true;
    overlay.setCanvas(canvas);
    const auto paint = [&] {
        QImage image(1000, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(128, 128, 128));
        QPainter painter(&image);
        painter.translate(22, 22);
        overlay.paint(painter, 1);
        return image;
    };
    const auto contrast = [](const QImage& image, int x, int y) {
        const QRgb p = image.pixel(x, y);
        return std::abs(qRed(p) - 128) + std::abs(qGreen(p) - 128) + std::abs(qBlue(p) - 128);
    };
    const QImage idle = paint();
    snap.setActiveVertical(0.2505);
    const QImage lit = paint();
    snap.setActiveVertical(0.5);
    const QImage centre = paint();
    if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty()) {
        idle.save(QDir(out).filePath(QStringLiteral("canvas-guides-idle.png")));
        lit.save(QDir(out).filePath(QStringLiteral("canvas-guides-lit.png")));
    }
    EXPECT_GT(contrast(lit, 22 + 240, 300), contrast(idle, 22 + 240, 300)) << "an active guide is opaque";
    EXPECT_GT(contrast(idle, 22 + 480, 300), 0) << "the centre snap line shows at rest";
    EXPECT_GT(contrast(centre, 22 + 480, 300), 2 * contrast(idle, 22 + 480, 300)) << "the centre line at 55 %";
    EXPECT_GT(contrast(idle, 22 + 480, 300), contrast(idle, 22 + 960, 300)) << "the edges fainter than the centre";

    // Guides hidden: the snap lines stay, no guide and no badge.
    const auto row = [](const QImage& image, int y) {
        QList<QRgb> pixels;
        for (int x = 22 + 200; x < 22 + 280; ++x)
            pixels.append(image.pixel(x, y));
        return pixels;
    };
    snap.setActiveVertical(std::nullopt);
    canvas.showGuides = false;
    overlay.setCanvas(canvas);
    const QImage hidden = paint();
    canvas.guides.clear();
    overlay.setCanvas(canvas);
    const QImage none = paint();
    EXPECT_EQ(contrast(hidden, 22 + 240, 300), 0) << "no guide line";
    EXPECT_GT(contrast(hidden, 22 + 480, 300), 0) << "the snap lines";
    EXPECT_EQ(row(hidden, 11), row(none, 11)) << "no badge in the gutter";
    canvas.guides = { guideAt(Orientation::vertical, 0.25) };
    canvas.showGuides = true;
    overlay.setCanvas(canvas);
    EXPECT_NE(row(paint(), 11), row(none, 11)) << "the badge sits in the top gutter over the guide";
    // The rulers hidden: the badge still shows.
    canvas.showRulers = false;
    overlay.setCanvas(canvas);
    const QImage bare = paint();
    canvas.guides.clear();
    overlay.setCanvas(canvas);
    EXPECT_NE(row(bare, 11), row(paint(), 11));
}

TEST(CanvasGuidesOverlay, theCornerLaidOnFromMemoryEqualsTheCornerDrawnDirectlyInEitherStateAndScale)
{
    CanvasGuidesOverlay overlay;
    overlay.setCanvasSize(QSizeF(480, 270));
    CanvasSettings canvas;
    for (const double scale : { 1.0, 2.0 }) {
        for (const bool showRulers : { true, false, true }) {
            canvas.showRulers = showRulers;
            overlay.setCanvas(canvas);
            const auto drawn = [&](const std::function<void(QPainter&)>& draw) {
                QImage image(int(540 * scale), int(320 * scale), QImage::Format_ARGB32_Premultiplied);
                image.fill(QColor(90, 140, 200));
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.scale(scale, scale);
                painter.translate(22, 22);
                draw(painter);
                painter.end();
                return image.copy(0, 0, int(22 * scale), int(22 * scale));
            };
            // Painted twice: the second paint lays the kept corner on.
            drawn([&](QPainter& painter) { overlay.paint(painter, scale); });
            const QImage kept = drawn([&](QPainter& painter) { overlay.paint(painter, scale); });
            const QImage direct
                = drawn([&](QPainter& painter) { CanvasGuidesPainter::paintCorner(painter, showRulers); });
            EXPECT_EQ(kept, direct) << "scale " << scale << (showRulers ? ", rulers shown" : ", rulers hidden");
        }
    }
}

} // namespace
} // namespace velotrine::test
