#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/InstantTooltipPanel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(InstantTooltipPanel, sizeAndPlacementFollowTheTextAndScreen)
{
    EXPECT_EQ(InstantTooltipPanel::panelSize(QSize(30, 14)), QSize(90, 26));
    EXPECT_EQ(InstantTooltipPanel::panelSize(QSize(400, 100)), QSize(280, 112));
    InstantTooltipPanel& panel = InstantTooltipPanel::instance();
    const QString longText = QStringLiteral("Drag to move the region, or drag its corners to resize it. ").repeated(8);
    const QSize fitting = panel.fittingSize(longText);
    EXPECT_LE(fitting.width(), 260);
    EXPECT_GT(fitting.width(), 200);
    EXPECT_LE(fitting.height(), 4 * QFontMetrics(QFont(panel.font())).lineSpacing() + 8);
    EXPECT_LE(InstantTooltipPanel::panelSize(fitting).width(), 280);

    const QRect screen(0, 30, 1000, 800);
    const QSize size(90, 26);
    struct Case {
        QPoint pointer;
        QPoint topLeft;
    };
    const Case cases[] = {
        { QPoint(500, 400), QPoint(455, 360) },
        { QPoint(500, 40), QPoint(455, 34) }, // the top stays 4 inside
        { QPoint(10, 400), QPoint(4, 360) }, // the left stays 4 inside
        { QPoint(995, 400), QPoint(906, 360) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstantTooltipPanel::placement(c.pointer, size, screen), c.topLeft) << c.pointer.x();
    EXPECT_EQ(InstantTooltipPanel::placement(QPoint(5, 5), size, std::nullopt), QPoint(-40, -35));
}

TEST(FastTooltip, showsAfterTheDelayOnlyWhileHovering)
{
    QWidget target;
    target.show();
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);

    const auto panelShown
        = [] { return InstantTooltipPanel::existing() && InstantTooltipPanel::existing()->isVisible(); };
    FastTooltip* slow = FastTooltip::install(&target, QStringLiteral("Record"), 0.2);
    EXPECT_EQ(target.accessibleName(), QStringLiteral("Record"));
    EXPECT_EQ(slow->revealDelayMs(), 200);
    EXPECT_FALSE(slow->isRevealPending());
    // Leaving before the rest is over: the wait ends, and nothing can show later.
    QApplication::sendEvent(&target, &enter);
    EXPECT_TRUE(slow->isRevealPending());
    EXPECT_FALSE(panelShown());
    QApplication::sendEvent(&target, &leave);
    EXPECT_FALSE(slow->isRevealPending());
    QApplication::processEvents();
    EXPECT_FALSE(panelShown());
    // Resting on it: it shows once the rest is over.
    QApplication::sendEvent(&target, &enter);
    ASSERT_TRUE(QTest::qWaitFor(panelShown, 30000));
    EXPECT_FALSE(slow->isRevealPending());
    EXPECT_EQ(InstantTooltipPanel::existing()->text(), QStringLiteral("Record"));
    QApplication::sendEvent(&target, &leave);
    EXPECT_FALSE(panelShown());
    delete slow;

    QWidget quick;
    quick.show();
    FastTooltip::install(&quick, QStringLiteral("Stop"), 0);
    QApplication::sendEvent(&quick, &enter);
    EXPECT_TRUE(!InstantTooltipPanel::existing() || !InstantTooltipPanel::existing()->isVisible());
    QApplication::processEvents();
    ASSERT_NE(InstantTooltipPanel::existing(), nullptr);
    EXPECT_TRUE(InstantTooltipPanel::existing()->isVisible());
    EXPECT_EQ(InstantTooltipPanel::existing()->text(), QStringLiteral("Stop"));
    EXPECT_FALSE(InstantTooltipPanel::existing()->testAttribute(Qt::WA_WState_Hidden));
    quick.hide();
    EXPECT_FALSE(InstantTooltipPanel::existing()->isVisible());

    QWidget silent;
    silent.show();
    FastTooltip::install(&silent, QString(), 0);
    EXPECT_EQ(silent.accessibleName(), QString());
    QApplication::sendEvent(&silent, &enter);
    QApplication::processEvents();
    EXPECT_FALSE(InstantTooltipPanel::existing()->isVisible());
}

// A widget with an instant tooltip never shows its platform tooltip beside it, and only
// that: a tooltip event still reaches a widget without one.
TEST(FastTooltip, thePlatformTooltipStandsDownForTheInstantOne)
{
    QWidget target;
    target.setToolTip(QStringLiteral("Set a play area for looping and for exporting a highlight or B-roll clip."));
    target.show();
    struct Probe : QObject {
        int seen = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::ToolTip)
                ++seen;
            return false;
        }
    };
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), target.mapToGlobal(QPoint(2, 2)));
    Probe before;
    target.installEventFilter(&before);
    QApplication::sendEvent(&target, &help);
    EXPECT_EQ(before.seen, 1) << "no instant tooltip yet";
    FastTooltip::install(&target, QStringLiteral("Set play area for loop / export"), 0.08);
    before.seen = 0; // filters run newest first: the instant tooltip's before this probe
    QApplication::sendEvent(&target, &help);
    EXPECT_EQ(before.seen, 0) << "the platform tooltip's event never reaches the widget";
}

} // namespace
} // namespace velotrine
