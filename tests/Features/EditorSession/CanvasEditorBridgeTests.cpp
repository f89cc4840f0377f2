#include "Features/EditorSession/CanvasEditorBridge.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "Features/EditorSession/CanvasPickMenu.h"
#include "Features/EditorSession/CanvasSnapSession.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine::test {
namespace {

// The catcher: counts the presses that reach it (those the bridge passed on).
class Catcher final : public QWidget {
public:
    int pressesReceived = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++pressesReceived; }
    void mouseDoubleClickEvent(QMouseEvent*) override { ++pressesReceived; }
};

// A catcher of 1000 x 600 with the canvas (1920 x 1080) drawn at (100, 50, 800, 450).
class CanvasEditorBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        catcher.resize(1000, 600);
        catcher.show();
        bridge.setCatcher(&catcher);
        bridge.watch(&catcher);
        bridge.setMoveSession(&session);
        CanvasEditorBridge::Layout& layout = bridge.layout();
        layout.contentRect = QRectF(100, 50, 800, 450);
        layout.canvasSize = QSizeF(1920, 1080);
        layout.viewScale = 1;
        layout.viewOffset = QSizeF(0, 0);
        layout.catcherSize = QSizeF(1000, 600);
        CanvasEditorBridge::PickHandlers& pick = bridge.pick();
        pick.enabled = true;
        pick.layerBounds = [this] { return bounds; };
        pick.candidatesAt = [this](QPointF p) {
            QList<CanvasPickCandidate> under;
            for (const CanvasLayerBounds& entry : bounds) {
                if (entry.rect.contains(p))
                    under.append({ entry.id, titles.value(entry.id) });
            }
            return under;
        };
        pick.selectedTitle = [this](const QUuid& id) { return titles.value(id, QStringLiteral("Layer")); };
        pick.onPick = [this](const QUuid& id) { log << QStringLiteral("pick ") + name(id); };
        pick.onToggleClip = [this](const QUuid& id) { log << QStringLiteral("toggle ") + name(id); };
        pick.onBackgroundTap = [this] { log << QStringLiteral("background"); };
        pick.onSelectClips = [this](const QSet<QUuid>& ids) {
            QStringList names;
            for (const QUuid& id : ids)
                names << name(id);
            names.sort();
            log << QStringLiteral("select ") + names.join(QLatin1Char(','));
        };
        pick.onMoveBegin = [this](const QUuid& id) { log << QStringLiteral("moveBegin ") + name(id); };
        pick.onMoveLive = [this](const QUuid& id, QSizeF d) {
            live[id] = d;
            log << QStringLiteral("moveLive ") + name(id);
        };
        pick.onMoveEnd = [this](const QUuid& id, QSizeF d) {
            log << QStringLiteral("moveEnd %1 %2,%3").arg(name(id)).arg(d.width()).arg(d.height());
            live.remove(id);
        };
        pick.onMoveCancel = [this](const QUuid& id) {
            log << QStringLiteral("moveCancel ") + name(id);
            live.remove(id);
        };
        pick.onFlipVertical = [this](const QUuid& id) { log << QStringLiteral("flipV ") + name(id); };
        pick.onDeleteSelection = [this] { log << QStringLiteral("delete"); };
        CanvasPickMenu::setPresenter([this](QMenu& menu, QPoint) {
            shown.clear();
            for (QAction* action : menu.actions())
                shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
            if (chooser)
                chooser(menu);
        });
    }

    void TearDown() override
    {
        bridge.reset();
        bridge.setMoveSession(nullptr);
        CanvasPickMenu::setPresenter([](QMenu& menu, QPoint at) { menu.exec(at); });
    }

    QUuid addLayer(const QString& title, QRectF rect, bool selected = false)
    {
        const QUuid id = QUuid::createUuid();
        bounds.append({ id, rect });
        titles.insert(id, title);
        if (selected)
            bridge.pick().selectedIDs.insert(id);
        return id;
    }
    QString name(const QUuid& id) const { return titles.value(id, QStringLiteral("?")); }

    // Catcher points of a canvas point at view scale 1.
    static QPointF at(double canvasX, double canvasY)
    {
        return { 100 + canvasX * 800 / 1920, 50 + canvasY * 450 / 1080 };
    }

    // Sends a press through the watcher; true when the bridge consumed it.
    bool press(QPointF where, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton,
        bool doubleClick = false)
    {
        const int before = catcher.pressesReceived;
        QMouseEvent event(doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, where,
            catcher.mapToGlobal(where), button, button, modifiers);
        event.setTimestamp(++timestamp);
        QApplication::sendEvent(&catcher, &event);
        return catcher.pressesReceived == before;
    }
    void drag(QPointF where, bool release = false)
    {
        QMouseEvent event(release ? QEvent::MouseButtonRelease : QEvent::MouseMove, where, catcher.mapToGlobal(where),
            release ? Qt::LeftButton : Qt::NoButton, release ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        event.setTimestamp(++timestamp);
        QApplication::sendEvent(&catcher, &event);
    }

    EditorTypingSession typing;
    CanvasEditorBridge bridge { typing };
    Catcher catcher;
    CanvasBridgeMoveSession session;
    QList<CanvasLayerBounds> bounds;
    QHash<QUuid, QString> titles;
    QStringList log;
    QHash<QUuid, QSizeF> live;
    QStringList shown;
    std::function<void(QMenu&)> chooser;
    quint64 timestamp = 1000;
};

TEST_F(CanvasEditorBridgeTest, mapsCatcherPointsToCanvasUnitsThroughTheViewZoom)
{
    CanvasEditorBridge::Layout& layout = bridge.layout();
    struct Case {
        const char* what;
        double scale;
        QSizeF offset;
        QRectF content;
        QPointF press;
        std::optional<QPointF> expected;
    };
    const QRectF wide(100, 50, 800, 450);
    const QRectF small(400, 200, 300, 169);
    const Case cases[] = {
        { "zoomed in", 2, { 0, 0 }, wide, { 750, 300 }, QPointF(1260, 600) },
        { "zoomed and panned", 2, { 40, -20 }, wide, { 750, 300 }, QPointF(1212, 624) },
        { "a small canvas keeps a 280 pt margin", 1, { 0, 0 }, small, { 200, 250 }, QPointF(-1280, 50.0 * 1080 / 169) },
        { "beyond the 280 pt margin", 1, { 0, 0 }, small, { 100, 250 }, std::nullopt },
        { "inside the 600 pt margin of a large canvas", 1, { 0, 0 }, wide, { -499, 100 },
            QPointF(1920.0 * -599 / 800, 120) },
        { "beyond the 600 pt margin", 1, { 0, 0 }, wide, { -501, 100 }, std::nullopt },
    };
    for (const Case& c : cases) {
        layout.viewScale = c.scale;
        layout.viewOffset = c.offset;
        layout.contentRect = c.content;
        const std::optional<QPointF> mapped = bridge.canvasPoint(c.press);
        ASSERT_EQ(mapped.has_value(), c.expected.has_value()) << c.what;
        if (mapped) {
            EXPECT_NEAR(mapped->x(), c.expected->x(), 1e-6) << c.what;
            EXPECT_NEAR(mapped->y(), c.expected->y(), 1e-6) << c.what;
        }
    }
    layout.contentRect = wide;
    layout.viewOffset = QSizeF(0, 0);
    layout.viewScale = 0;
    const std::optional<QPointF> degenerate = bridge.canvasPoint({ 500.1, 300 });
    layout.viewScale = 0.001;
    EXPECT_EQ(degenerate, bridge.canvasPoint({ 500.1, 300 })) << "a zero scale maps as 0.001";
    ASSERT_TRUE(degenerate.has_value());
    EXPECT_NEAR(degenerate->x(), 1200, 1e-6);
    layout.viewScale = 2;
    EXPECT_DOUBLE_EQ(bridge.selectionSlop(), 105.6);
    layout.contentRect = QRectF(100, 50, 2, 450);
    EXPECT_FALSE(bridge.canvasPoint({ 500, 300 })) << "a degenerate canvas has no points";
}

TEST_F(CanvasEditorBridgeTest, theRulerBandTakesPressesEvenOverALayer)
{
    const QUuid everywhere = addLayer(QStringLiteral("Backdrop"), QRectF(-2000, -2000, 6000, 6000));
    bridge.pick().moveEnabled = false;
    struct Case {
        QPointF press;
        bool ruler;
    };
    for (const Case& c : { Case { { 110, 40 }, true }, Case { { 90, 200 }, true }, Case { { 85, 35 }, true },
             Case { { 901, 40 }, false }, Case { { 110, 27 }, false }, Case { { 110, 60 }, false } }) {
        EXPECT_EQ(bridge.isRulerGutterHit(c.press), c.ruler) << c.press.x() << "," << c.press.y();
        log.clear();
        const bool consumed = press(c.press);
        EXPECT_EQ(consumed, !c.ruler) << "the rulers get the press";
        EXPECT_EQ(log.isEmpty(), c.ruler);
    }
    EXPECT_EQ(log, QStringList { QStringLiteral("pick Backdrop") });
    Q_UNUSED(everywhere);
}

TEST_F(CanvasEditorBridgeTest, aSelectedLayerNearThePressWinsOverOneCoveringIt)
{
    addLayer(QStringLiteral("Selected"), QRectF(400, 400, 200, 200), true);
    addLayer(QStringLiteral("Cover"), QRectF(0, 0, 1920, 1080));
    bridge.pick().moveEnabled = true;
    EXPECT_TRUE(press(at(650, 500))) << "50 units right of the selection, within the 105.6 slop";
    EXPECT_EQ(log, QStringList { QStringLiteral("moveBegin Selected") });
    drag(at(650, 500), true);
    for (const Qt::KeyboardModifiers additive : { Qt::ShiftModifier, Qt::ControlModifier }) {
        log.clear();
        EXPECT_TRUE(press(at(650, 500), additive));
        EXPECT_EQ(log, QStringList { QStringLiteral("toggle Cover") }) << "an additive press toggles what is under it";
    }
    log.clear();
    EXPECT_TRUE(press(at(1500, 900)));
    EXPECT_EQ(log, (QStringList { QStringLiteral("pick Cover"), QStringLiteral("moveBegin Cover") }));
}

TEST_F(CanvasEditorBridgeTest, withoutMovesASelectedLayerKeepsItsPressAndAnUnselectedOneIsPicked)
{
    addLayer(QStringLiteral("Selected"), QRectF(400, 400, 200, 200), true);
    addLayer(QStringLiteral("Other"), QRectF(1200, 600, 300, 300));
    EXPECT_FALSE(press(at(500, 500))) << "passed on to the layer's own gestures";
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(press(at(1300, 700)));
    EXPECT_EQ(log, QStringList { QStringLiteral("pick Other") });
}

TEST_F(CanvasEditorBridgeTest, aDoubleClickEditsTextInsertsAPathPointOrActsAsAPress)
{
    const QUuid text = addLayer(QStringLiteral("Text"), QRectF(100, 100, 200, 100), true);
    const QUuid path = addLayer(QStringLiteral("Path"), QRectF(800, 100, 200, 100), true);
    addLayer(QStringLiteral("Box"), QRectF(1400, 100, 200, 100), true);
    CanvasEditorBridge::PickHandlers& pick = bridge.pick();
    pick.onTextDoubleClick = [&](const QUuid& id) {
        log << QStringLiteral("edit ") + name(id);
        return id == text;
    };
    pick.onPathDoubleClick = [&](const QUuid& id, QPointF p) {
        log << QStringLiteral("point %1 %2").arg(name(id)).arg(std::lround(p.x()));
        return id == path;
    };
    EXPECT_TRUE(press(at(150, 150), {}, Qt::LeftButton, true));
    EXPECT_EQ(log, QStringList { QStringLiteral("edit Text") });
    log.clear();
    EXPECT_TRUE(press(at(900, 150), {}, Qt::LeftButton, true));
    EXPECT_EQ(log, (QStringList { QStringLiteral("edit Path"), QStringLiteral("point Path 900") }));
    log.clear();
    EXPECT_FALSE(press(at(1500, 150), {}, Qt::LeftButton, true)) << "like a press on a selected layer";
    EXPECT_FALSE(press(at(1500, 150))) << "a single press on it is passed on the same way";
}

TEST_F(CanvasEditorBridgeTest, aMarqueeTapsTheBackgroundOrSelectsWhatItOverlaps)
{
    bridge.pick().marqueeEnabled = true;
    addLayer(QStringLiteral("A"), QRectF(300, 300, 100, 100));
    addLayer(QStringLiteral("B"), QRectF(600, 300, 100, 100));
    const QUuid kept = addLayer(QStringLiteral("Kept"), QRectF(1600, 900, 100, 100), true);
    std::optional<QRectF> shownRect;
    bridge.pick().onMarqueeLive = [&](std::optional<QRectF> r) { shownRect = r; };

    EXPECT_TRUE(press(at(100, 100)));
    drag(at(103, 103));
    EXPECT_FALSE(shownRect) << "under 4 units nothing is drawn";
    drag(at(103, 103), true);
    EXPECT_EQ(log, QStringList { QStringLiteral("background") });
    EXPECT_FALSE(bridge.isMarqueeTracking());

    log.clear();
    EXPECT_TRUE(press(at(100, 100)));
    drag(at(350, 350));
    ASSERT_TRUE(shownRect);
    EXPECT_NEAR(shownRect->width(), 250, 1e-6);
    drag(at(350, 350), true);
    EXPECT_EQ(log, QStringList { QStringLiteral("select A") }) << "any overlap selects";
    EXPECT_FALSE(shownRect) << "the rectangle goes with the release";

    log.clear();
    EXPECT_TRUE(press(at(100, 100), Qt::ShiftModifier));
    drag(at(650, 350));
    drag(at(650, 350), true);
    EXPECT_EQ(log, QStringList { QStringLiteral("select A,B,Kept") }) << "Shift adds to the selection";

    log.clear();
    EXPECT_TRUE(press(at(100, 100), Qt::ControlModifier));
    drag(at(102, 101), true);
    EXPECT_TRUE(log.isEmpty()) << "an additive tap keeps the selection";
    Q_UNUSED(kept);
}

TEST_F(CanvasEditorBridgeTest, aMoveUnderTwoUnitsOnlyBeginsAndAPressDuringAMoveIsConsumed)
{
    bridge.pick().moveEnabled = true;
    addLayer(QStringLiteral("A"), QRectF(300, 300, 200, 200), true);
    EXPECT_TRUE(press(at(400, 400)));
    EXPECT_TRUE(session.isDragging());
    EXPECT_EQ(catcher.cursor().shape(), Qt::ClosedHandCursor);
    drag(at(401, 400.5));
    EXPECT_TRUE(bridge.handleLeftClick(CanvasPress { at(1000, 800), {}, 1, 1, true, &catcher }))
        << "a press during a move is consumed";
    EXPECT_TRUE(press(at(1000, 800), {}, Qt::RightButton)) << "and opens no menu";
    EXPECT_TRUE(shown.isEmpty());
    drag(at(401, 400.5), true);
    EXPECT_EQ(log, (QStringList { QStringLiteral("moveBegin A"), QStringLiteral("moveCancel A") }));
    EXPECT_FALSE(session.isDragging());
    EXPECT_EQ(catcher.cursor().shape(), Qt::ArrowCursor);

    log.clear();
    EXPECT_TRUE(press(at(400, 400)));
    drag(at(450, 400));
    drag(at(451, 400), true);
    EXPECT_EQ(log,
        (QStringList { QStringLiteral("moveBegin A"), QStringLiteral("moveLive A"), QStringLiteral("moveLive A"),
            QStringLiteral("moveEnd A 51,0") }));
}

TEST_F(CanvasEditorBridgeTest, aLostReleaseDropsTheStaleMoveAndItsLivePoses)
{
    bridge.pick().moveEnabled = true;
    const QUuid a = addLayer(QStringLiteral("A"), QRectF(300, 300, 200, 200), true);
    EXPECT_TRUE(press(at(400, 400)));
    drag(at(500, 450));
    ASSERT_TRUE(live.contains(a));
    // The release happened outside the application: the next press finds the move.
    log.clear();
    EXPECT_TRUE(press(at(400, 400), {}, Qt::LeftButton));
    EXPECT_EQ(log, (QStringList { QStringLiteral("moveCancel A"), QStringLiteral("moveBegin A") }))
        << "the stale move ends, the press begins a new one";
    EXPECT_FALSE(log.join(QLatin1Char(' ')).contains(QStringLiteral("moveEnd")));
    EXPECT_FALSE(live.contains(a)) << "the canvas goes back to the committed pose";
    drag(at(400, 400), true);

    // A grab lost to a popup ends the gesture at once.
    log.clear();
    press(at(400, 400));
    drag(at(480, 400));
    QEvent ungrab(QEvent::UngrabMouse);
    QApplication::sendEvent(&catcher, &ungrab);
    EXPECT_FALSE(bridge.isMoving());
    EXPECT_EQ(log.last(), QStringLiteral("moveCancel A"));
}

TEST_F(CanvasEditorBridgeTest, pointerCapturesNestAndTheBridgeRecognisesItsOwnPress)
{
    bridge.beginPointerCapture(nullptr);
    bridge.beginPointerCapture(nullptr);
    bridge.endPointerCapture();
    EXPECT_TRUE(session.isDragging()) << "one drag view still captures";
    bridge.endPointerCapture();
    EXPECT_FALSE(session.isDragging());
    bridge.endPointerCapture();
    EXPECT_EQ(bridge.pointerCaptureDepth(), 0);

    const QUuid a = addLayer(QStringLiteral("A"), QRectF(300, 300, 200, 200));
    addLayer(QStringLiteral("B"), QRectF(900, 300, 200, 200), true);
    // A drag view under the bridge: it asks whether the press was already handled.
    std::optional<bool> skipped;
    struct DragView final : QWidget {
        std::function<void(QMouseEvent*)> onPress;
        using QWidget::QWidget;
        void mousePressEvent(QMouseEvent* event) override { onPress(event); }
    };
    auto* handle = new DragView(&catcher);
    handle->setGeometry(0, 0, 1000, 600);
    handle->show();
    handle->onPress = [&](QMouseEvent* event) { skipped = bridge.shouldSkipLayerSelect(*event); };
    const auto pressHandle = [&](QPointF where, quint64 stamp) {
        QMouseEvent event(QEvent::MouseButtonPress, where, handle->mapToGlobal(where), Qt::LeftButton, Qt::LeftButton,
            Qt::NoModifier);
        event.setTimestamp(stamp);
        QApplication::sendEvent(handle, &event);
    };
    pressHandle(at(950, 350), 5000); // on selected B, moves off: passed on
    ASSERT_TRUE(skipped.has_value());
    EXPECT_FALSE(*skipped) << "the bridge did not select anything";
    bridge.pick().onPick = [](const QUuid&) {};
    bridge.pick().moveEnabled = false;
    bridge.pick().chromePassThrough = [a](QPointF, const QUuid& id) { return id == a; };
    skipped.reset();
    pressHandle(at(350, 350), 5000); // picks A, then passes on to A's handle
    ASSERT_TRUE(skipped.has_value());
    EXPECT_TRUE(*skipped) << "the very press the bridge handled, though its timestamp repeats an older one";
}

TEST_F(CanvasEditorBridgeTest, thePickMenuListsLayersFlipsGroupingAndDeletion)
{
    const QUuid one = addLayer(QStringLiteral("Title"), QRectF(1500, 800, 100, 100), true);
    const QUuid two = addLayer(QStringLiteral("Shape"), QRectF(1700, 800, 100, 100), true);
    CanvasEditorBridge::PickHandlers& pick = bridge.pick();
    pick.canGroupSelection = [] { return true; };
    EXPECT_TRUE(press(at(200, 200), {}, Qt::RightButton));
    QStringList expected { QStringLiteral("Convert to Compound"), QStringLiteral("-"), QStringLiteral("Select layer"),
        QStringLiteral("-") };
    int n = 0;
    for (const QUuid& id : pick.selectedIDs)
        expected << QStringLiteral("%1. %2").arg(++n).arg(name(id));
    expected << QStringLiteral("-") << QStringLiteral("Flip Horizontal") << QStringLiteral("Flip Vertical")
             << QStringLiteral("-") << QStringLiteral("Delete Selected Layers");
    EXPECT_EQ(shown, expected) << "the selection stands in for an empty spot";

    pick.selectedIDs.clear();
    pick.canGroupSelection = {};
    const QUuid lone = addLayer(QStringLiteral("Lone"), QRectF(100, 100, 100, 100));
    chooser = [](QMenu& menu) {
        for (QAction* action : menu.actions()) {
            if (action->text() == QStringLiteral("Flip Vertical"))
                action->trigger();
        }
    };
    EXPECT_TRUE(press(at(150, 150), {}, Qt::RightButton));
    EXPECT_EQ(shown,
        (QStringList { QStringLiteral("Select layer"), QStringLiteral("-"), QStringLiteral("Lone"), QStringLiteral("-"),
            QStringLiteral("Flip Horizontal"), QStringLiteral("Flip Vertical"), QStringLiteral("-"),
            QStringLiteral("Delete Layer") }));
    EXPECT_EQ(log, (QStringList { QStringLiteral("pick Lone"), QStringLiteral("flipV Lone") }))
        << "the flip selects the layer first";
    EXPECT_TRUE(pick.selectedIDs.isEmpty()) << "opening the menu changes no selection";
    chooser = {};

    // Far off the canvas: only the selection's items.
    pick.selectedIDs = { one, two, lone };
    pick.canGroupSelection = [] { return true; };
    bridge.layout().viewScale = 0.25;
    EXPECT_TRUE(press({ 10, 10 }, {}, Qt::RightButton));
    EXPECT_EQ(shown,
        (QStringList { QStringLiteral("Convert 3 Layers to Compound"), QStringLiteral("-"),
            QStringLiteral("Delete Selected Layers") }));

    bridge.layout().viewScale = 1;
    pick.selectedIDs.clear();
    EXPECT_TRUE(press(at(1000, 100), {}, Qt::RightButton));
    EXPECT_EQ(shown, (QStringList { QStringLiteral("Convert to Compound"), QStringLiteral("-") }));

    pick.canGroupSelection = {};
    shown.clear();
    EXPECT_FALSE(press(at(1000, 100), {}, Qt::RightButton)) << "nothing to offer: no menu, the press goes on";
    EXPECT_FALSE(CanvasPickMenu::handleContextPick(bridge, CanvasPress { { 1100, 100 }, {}, 1, 1, true, &catcher }))
        << "outside the catcher";
    EXPECT_FALSE(CanvasPickMenu::handleContextPick(bridge, CanvasPress { at(150, 150), {}, 1, 1, false, nullptr }))
        << "in another window";
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(CanvasEditorBridgeTest, menuItemsShowShortcutsPlainTitlesAndCarryTheirLayer)
{
    const QUuid id = addLayer(QStringLiteral("R&D"), QRectF(100, 100, 100, 100));
    bridge.pick().canGroupSelection = [] { return true; };
    const std::unique_ptr<QMenu> menu = CanvasPickMenu::build(bridge, { { id, QStringLiteral("R&D") } }, false);
    ASSERT_TRUE(menu);
    QHash<QString, QAction*> items;
    for (QAction* action : menu->actions())
        items.insert(action->text(), action);
    ASSERT_TRUE(items.contains(QStringLiteral("R&&D")));
    QAction* layer = items.value(QStringLiteral("R&&D"));
    EXPECT_TRUE(QKeySequence::mnemonic(layer->text()).isEmpty()) << "the & is shown, not a mnemonic";
    EXPECT_EQ(layer->data().toString(), id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(CanvasPickMenuTarget::uuid(*layer), id);
    EXPECT_EQ(items.value(QStringLiteral("Convert to Compound"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    EXPECT_EQ(items.value(QStringLiteral("Flip Horizontal"))->shortcut().toString(QKeySequence::NativeText),
        QStringLiteral("Shift+H"));
    EXPECT_EQ(items.value(QStringLiteral("Flip Vertical"))->shortcut().toString(QKeySequence::NativeText),
        QStringLiteral("Shift+V"));
    EXPECT_FALSE(items.value(QStringLiteral("Select layer"))->isEnabled());

    QAction stray(QStringLiteral("stray"));
    stray.setData(QStringLiteral("not an id"));
    EXPECT_FALSE(CanvasPickMenuTarget::uuid(stray));
    CanvasPickMenuTarget::flipV(bridge, stray);
    EXPECT_TRUE(log.isEmpty()) << "an item without a layer does nothing";
}

TEST_F(CanvasEditorBridgeTest, anInertOrMissingCatcherPassesEveryPressOn)
{
    addLayer(QStringLiteral("A"), QRectF(0, 0, 1920, 1080));
    bridge.pick().enabled = false;
    EXPECT_FALSE(press(at(500, 500)));
    EXPECT_FALSE(press(at(500, 500), {}, Qt::RightButton));
    bridge.pick().enabled = true;
    bridge.resignCatcher(&catcher);
    EXPECT_FALSE(press(at(500, 500)));
    EXPECT_TRUE(log.isEmpty());
}

} // namespace
} // namespace velotrine::test
