#include "Features/Recording/RecordBar/RecordPanelTestScreens.h"
#include "Features/Recording/RecordBar/RecordingPanelController.h"

#include "Core/Utilities/UserDefaults.h"
#include "Features/Recording/RecordBar/RecordBarSourceRail.h"
#include "Features/Recording/RecordBar/RecordingFloatingBar.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace velotrine;

namespace {

// A bar whose fitting size the test chooses.
class SizedBar final : public QWidget {
public:
    explicit SizedBar(QSize hint)
        : m_hint(hint)
    {
    }
    QSize sizeHint() const override { return m_hint; }
    QSize m_hint;
};

class RecordingPanelControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json")));
    }

    std::unique_ptr<RecordingPanelController> makeController()
    {
        RecordingPanelController::Services services;
        services.defaults = m_defaults.get();
        services.screens = twoTestScreens;
        return std::make_unique<RecordingPanelController>(std::move(services));
    }

    std::optional<QPoint> storedOrigin() const
    {
        const QVariantMap map = m_defaults->value(QLatin1String(RecordPanelController::originKey)).toMap();
        if (map.isEmpty())
            return std::nullopt;
        return QPoint(int(map.value(QStringLiteral("x")).toDouble()), int(map.value(QStringLiteral("y")).toDouble()));
    }

    void storeOrigin(QVariantMap map) { m_defaults->setValue(QLatin1String(RecordPanelController::originKey), map); }

    QTemporaryDir m_dir;
    std::unique_ptr<UserDefaults> m_defaults;
};

} // namespace

TEST_F(RecordingPanelControllerTest, FirstShowPlacesNearTopAndSavesAtOnce)
{
    auto controller = makeController();
    EXPECT_EQ(controller->panel(), nullptr);
    controller->showBar(new SizedBar({ 72, 560 }));
    QWidget* panel = controller->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(controller->wantsVisible());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), QRect(924, 24, 72, 560));
    EXPECT_EQ(storedOrigin(), QPoint(924, 24));
    EXPECT_EQ(panel->objectName(), QStringLiteral("velotrine-recording-panel"));
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Zephyrcut Record"));
    const Qt::WindowFlags flags = panel->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::Tool) && flags.testFlag(Qt::FramelessWindowHint)
        && flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));

    // Opening a side panel widens it with the same top-left.
    controller->resizeToFit(632, 560);
    EXPECT_EQ(panel->geometry(), QRect(924, 24, 632, 560));
    EXPECT_EQ(storedOrigin(), QPoint(924, 24));
}

TEST_F(RecordingPanelControllerTest, SavedOriginIsClampedOrIgnoredWhenMalformed)
{
    struct Case {
        QVariantMap stored;
        QPoint expected;
    };
    const Case cases[] = {
        { { { QStringLiteral("x"), -5000.0 }, { QStringLiteral("y"), -5000.0 } }, { 8, 8 } },
        { { { QStringLiteral("y"), 300.0 } }, { 924, 24 } },
        { { { QStringLiteral("x"), QStringLiteral("40") }, { QStringLiteral("y"), 300.0 } }, { 924, 24 } },
        { { { QStringLiteral("x"), 2500.0 }, { QStringLiteral("y"), 1000.0 } }, { 2500, 512 } },
    };
    for (const Case& c : cases) {
        storeOrigin(c.stored);
        auto controller = makeController();
        controller->showBar(new SizedBar({ 72, 560 }));
        EXPECT_EQ(controller->panel()->pos(), c.expected) << c.stored.size();
        EXPECT_EQ(storedOrigin(), c.expected);
    }
}

TEST_F(RecordingPanelControllerTest, ResizeKeepsTheTopEdgeAndTheCompactHeightExact)
{
    struct Case {
        QPoint topLeft;
        QSize fitting;
        QSizeF requested;
        QRect expected;
    };
    const Case cases[] = {
        { { 300, 100 }, { 72, 400 }, { 72, 180 }, { 300, 100, 72, 180 } },
        { { 300, 100 }, { 640, 700 }, { 632, 600 }, { 300, 100, 640, 700 } },
        { { 300, 100 }, { 30, 700 }, { 632, 600 }, { 300, 100, 632, 600 } },
        { { 300, 600 }, { 72, 420 }, { 632, 600 }, { 300, 472, 632, 600 } },
        { { 300, 300 }, { 72, 420 }, { 632, 1200 }, { 300, 8, 632, 1200 } }, // top stays reachable
    };
    for (const Case& c : cases) {
        auto controller = makeController();
        auto* bar = new SizedBar({ 72, 420 });
        controller->showBar(bar);
        controller->resizeToFit(72, 420);
        controller->panel()->move(c.topLeft); // where the user left it
        ASSERT_EQ(storedOrigin(), c.topLeft);
        bar->m_hint = c.fitting;
        controller->resizeToFit(c.requested.width(), c.requested.height());
        EXPECT_EQ(controller->panel()->geometry(), c.expected) << c.requested.width() << "x" << c.requested.height();
        EXPECT_EQ(storedOrigin(), c.topLeft); // the controller's own moves are not the user's
    }
}

TEST_F(RecordingPanelControllerTest, TinyChangesNeverTouchTheWindow)
{
    auto controller = makeController();
    controller->showBar(new SizedBar({ 72, 420 }));
    controller->resizeToFit(632, 600);
    const int writes = controller->geometryWrites();
    for (int i = 0; i < 1000; ++i)
        controller->resizeToFit(632 + (i % 2) * 0.4, 600 - (i % 3) * 0.2);
    EXPECT_EQ(controller->geometryWrites(), writes);
    EXPECT_EQ(controller->panel()->size(), QSize(632, 600));
}

TEST_F(RecordingPanelControllerTest, ShowAfterHideComesBackWhereHiddenWithANewBar)
{
    auto controller = makeController();
    auto* first = new SizedBar({ 72, 560 });
    controller->showBar(first);
    QPointer<QWidget> old(first);
    controller->panel()->move(400, 200); // the user's drag
    EXPECT_EQ(storedOrigin(), QPoint(400, 200));
    controller->hide();
    EXPECT_FALSE(controller->wantsVisible());
    EXPECT_FALSE(controller->panel()->isVisible());
    storeOrigin({ { QStringLiteral("x"), 10.0 }, { QStringLiteral("y"), 10.0 } });

    auto* second = new SizedBar({ 72, 560 });
    controller->showBar(second);
    EXPECT_TRUE(controller->panel()->isVisible());
    EXPECT_EQ(controller->panel()->pos(), QPoint(400, 200));
    EXPECT_EQ(second->parentWidget(), controller->panel());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());

    // Hidden, activation changes leave it off the screen.
    controller->hide();
    controller->bringToFront();
    EXPECT_FALSE(controller->panel()->isVisible());
}

TEST_F(RecordingPanelControllerTest, OnlyADragOfTheBarBackgroundPastTheDragDistanceMovesThePanel)
{
    auto controller = makeController();
    auto* bar = new RecordingFloatingBar(false);
    controller->showBar(bar);
    QWidget* panel = controller->panel();
    // Below the rail: nothing but the card's background.
    const QPoint grab(36, panel->height() - 12);
    const int slack = QApplication::startDragDistance() - 1;
    struct Case {
        const char* name;
        QList<QPoint> moves; // from the press, with the button held
        QPoint moved;
    };
    const Case cases[] = {
        { "a click", {}, {} },
        { "a tremble within the drag distance", { QPoint(slack, 0), QPoint(0, -slack) }, {} },
        { "a drag", { QPoint(4, 2), QPoint(150, 80) }, QPoint(150, 80) },
    };
    for (const Case& c : cases) {
        const QPoint start = panel->pos();
        QTest::mousePress(bar, Qt::LeftButton, {}, grab);
        for (const QPoint& by : c.moves) {
            QMouseEvent move(QEvent::MouseMove, QPointF(grab + by), QPointF(bar->mapToGlobal(grab) + by), Qt::NoButton,
                Qt::LeftButton, {});
            QApplication::sendEvent(bar, &move);
        }
        QTest::mouseRelease(bar, Qt::LeftButton, {}, grab + c.moves.value(c.moves.size() - 1));
        EXPECT_EQ(panel->pos(), start + c.moved) << c.name;
    }
    EXPECT_EQ(storedOrigin(), panel->pos());
    // Moves with the button up after the release drag nothing.
    const QPoint dropped = panel->pos();
    QMouseEvent hover(QEvent::MouseMove, QPointF(grab + QPoint(60, 0)), QPointF(bar->mapToGlobal(grab) + QPoint(60, 0)),
        Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(bar, &hover);
    EXPECT_EQ(panel->pos(), dropped);
}

TEST_F(RecordingPanelControllerTest, BesideCaptureTargetMovesAndSaves)
{
    auto controller = makeController();
    auto* bar = new SizedBar({ 72, 180 });
    controller->showBar(bar);
    controller->resizeToFit(72, 180);
    controller->positionBesideCaptureTarget(QRectF(2400, 100, 800, 600));
    EXPECT_EQ(controller->panel()->geometry(), QRect(2316, 108, 72, 180));
    EXPECT_EQ(storedOrigin(), QPoint(2316, 108));
    controller->positionBesideCaptureTarget(QRectF(10, 10, 8, 8)); // too small: stays
    EXPECT_EQ(controller->panel()->pos(), QPoint(2316, 108));
}
