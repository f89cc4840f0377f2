#include "App/DesignSystem/EditorChromeInteraction.h"
#include "App/DesignSystem/EditorChromeSplit.h"
#include "App/DesignSystem/EditorChromeSplitLayout.h"
#include "App/DesignSystem/SplitGrip.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using Layout = EditorChromeSplitLayout;

TEST(EditorChromeSplitLayout, columnsGiveWayRightFirstAndKeepTheirFloors)
{
    struct Case {
        qreal width;
        bool showLeft, showRight;
        qreal left, center, right;
    };
    const Case cases[] = {
        { 1480, true, true, 240, 856, 360 },
        { 800, true, true, 220, 236, 320 },
        { 400, true, true, 220, 0, 260 }, // 504 with the grips: the centre is squeezed
        { 1480, false, true, 0, 1108, 360 },
        { 1480, false, false, 0, 1480, 0 },
        { 500, true, false, 220, 268, 0 },
    };
    for (const Case& c : cases) {
        const Layout::Columns columns = Layout::resolvedColumnWidths({ c.showLeft, c.showRight, 240, 360 }, c.width);
        EXPECT_DOUBLE_EQ(columns.left, c.left) << c.width;
        EXPECT_DOUBLE_EQ(columns.center, c.center) << c.width;
        EXPECT_DOUBLE_EQ(columns.right, c.right) << c.width;
    }
}

TEST(EditorChromeSplitLayout, topRowDefaultsAndFollowsTheWindow)
{
    EXPECT_NEAR(Layout::resolvedTop(0, 920), 570.4, 1e-9);
    EXPECT_DOUBLE_EQ(Layout::resolvedTop(0, 1200), 788);
    EXPECT_DOUBLE_EQ(Layout::resolvedTop(0, 400), 280);
    EXPECT_DOUBLE_EQ(Layout::resolvedTop(900, 920), 680);
    EXPECT_NEAR(Layout::topHeightAfterWindowResize(570.4, 920, 1020), 670.4, 1e-9);
    EXPECT_DOUBLE_EQ(Layout::topHeightAfterWindowResize(680, 920, 1020), 780);
    EXPECT_DOUBLE_EQ(Layout::topHeightAfterWindowResize(570.4, 920, 600), 280);
    EXPECT_DOUBLE_EQ(Layout::topHeightAfterWindowResize(0, 920, 1200), 788);
}

// On a low window the default top gives the timeline what it asks for (three lanes), down to
// the top's floor of 280; where the usual rule already leaves that much it holds as it is.
TEST(EditorChromeSplitLayout, aLowWindowsDefaultTopLeavesTheTimelineItsWish)
{
    const qreal wish = 249;
    struct Case {
        qreal height;
        qreal top;
    };
    const Case cases[] = {
        { 920, 570.4 }, // the rule leaves 337.6: unchanged
        { 1200, 788 },
        { 600, 600 - 12 - wish }, // the rule would leave 228
        { 520, 280 }, // the floor
        { 400, 280 },
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Layout::defaultTop(c.height, wish), c.top, 1e-9) << c.height;
        EXPECT_NEAR(Layout::resolvedTop(0, c.height, wish), c.top, 1e-9) << c.height;
        EXPECT_NEAR(Layout::topHeightAfterWindowResize(0, 920, c.height, wish), c.top, 1e-9) << c.height;
    }
    EXPECT_DOUBLE_EQ(Layout::resolvedTop(500, 600, wish), 360) << "a top the user dragged keeps the clamp only";

    EditorChromeSplit split(new QWidget, new QWidget, new QWidget, new QWidget);
    split.setBottomWish(wish);
    split.resize(1280, 600);
    split.show();
    QApplication::processEvents();
    EXPECT_NEAR(split.topHeight(), 600 - 12 - wish, 1e-9);
}

class EditorChromeSplitTest : public ::testing::Test {
protected:
    EditorChromeSplitTest()
        : m_split(new QWidget, new QWidget, new QWidget, new QWidget)
    {
        m_split.resize(1480, 920);
        m_split.show();
        QApplication::processEvents();
    }

    QWidget* pane(int index) const { return m_split.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)[index]; }

    void drag(SplitGrip* grip, QPoint by)
    {
        const QPoint start(grip->width() / 2, grip->height() / 2);
        QTest::mousePress(grip, Qt::LeftButton, {}, start);
        QTest::mouseMove(grip, start + by);
    }

    void release(SplitGrip* grip) { QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(1, 1)); }

    EditorChromeSplit m_split;
};

TEST_F(EditorChromeSplitTest, firstLayoutPlacesThePanes)
{
    EXPECT_EQ(pane(0)->geometry(), QRect(0, 0, 240, 570));
    EXPECT_EQ(pane(1)->geometry(), QRect(252, 0, 856, 570));
    EXPECT_EQ(pane(2)->geometry(), QRect(1120, 0, 360, 570));
    EXPECT_EQ(pane(3)->y(), 582);
    EXPECT_EQ(pane(3)->height(), 338);
    EXPECT_EQ(m_split.leftGrip()->cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(m_split.rowGrip()->cursor().shape(), Qt::SizeVerCursor);
    EXPECT_EQ(m_split.leftGrip()->toolTip(), QStringLiteral("Drag to resize"));
    EXPECT_EQ(m_split.rowGrip()->toolTip(), QStringLiteral("Drag to resize timeline"));
}

TEST_F(EditorChromeSplitTest, dragsAreClampedAndMeasuredFromTheMouseDownPoint)
{
    drag(m_split.leftGrip(), QPoint(500, 0));
    EXPECT_TRUE(EditorChromeInteraction::isDraggingSplit);
    EXPECT_DOUBLE_EQ(m_split.leftWidth(), 480); // min(480, 1456 - 360 - 280)
    release(m_split.leftGrip());
    EXPECT_FALSE(EditorChromeInteraction::isDraggingSplit);

    drag(m_split.leftGrip(), QPoint(-1000, 0));
    EXPECT_DOUBLE_EQ(m_split.leftWidth(), 220);
    release(m_split.leftGrip());

    drag(m_split.rightGrip(), QPoint(-60, 0)); // to the left widens the right column
    EXPECT_DOUBLE_EQ(m_split.rightWidth(), 420);
    release(m_split.rightGrip());

    drag(m_split.rowGrip(), QPoint(0, 50)); // down makes the top row taller
    EXPECT_NEAR(m_split.topHeight(), 620.4, 1e-9);
    release(m_split.rowGrip());
}

TEST_F(EditorChromeSplitTest, aNarrowWindowLimitsTheLeftDragByTheCentre)
{
    m_split.resize(1000, 920);
    QApplication::processEvents();
    drag(m_split.leftGrip(), QPoint(500, 0));
    EXPECT_DOUBLE_EQ(m_split.leftWidth(), 976 - 360 - 280);
    release(m_split.leftGrip());
}

TEST_F(EditorChromeSplitTest, aHiddenColumnComesBackAtItsMinimum)
{
    m_split.dragLeft(100);
    m_split.endDrag();
    EXPECT_DOUBLE_EQ(m_split.leftWidth(), 340);
    m_split.setShowLeft(false);
    EXPECT_FALSE(pane(0)->isVisible());
    EXPECT_EQ(pane(1)->x(), 0);
    m_split.setShowLeft(true);
    EXPECT_DOUBLE_EQ(m_split.leftWidth(), 220);
    EXPECT_EQ(pane(0)->width(), 220);
}

TEST_F(EditorChromeSplitTest, windowResizesKeepTheTimelineHeightExceptDuringADrag)
{
    const int timeline = pane(3)->height();
    m_split.resize(1480, 1020);
    QApplication::processEvents();
    EXPECT_NEAR(m_split.topHeight(), 670.4, 1e-9);
    EXPECT_EQ(pane(3)->height(), timeline);

    drag(m_split.rowGrip(), QPoint(0, 10));
    const qreal top = m_split.topHeight();
    const qreal left = m_split.leftWidth();
    const qreal right = m_split.rightWidth();
    m_split.resize(900, 700);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(m_split.topHeight(), top);
    EXPECT_DOUBLE_EQ(m_split.leftWidth(), left);
    EXPECT_DOUBLE_EQ(m_split.rightWidth(), right);
    release(m_split.rowGrip());
}

TEST_F(EditorChromeSplitTest, aMouseExitDuringADragKeepsTheHoverLook)
{
    SplitGrip* grip = m_split.leftGrip();
    drag(grip, QPoint(5, 0));
    EXPECT_TRUE(grip->isHovering());
    EXPECT_TRUE(grip->isDragging());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(grip, &leave);
    EXPECT_TRUE(grip->isHovering());
    release(grip);
    EXPECT_FALSE(grip->isHovering());
    EXPECT_FALSE(grip->isDragging());
    EXPECT_FALSE(grip->isActive());
}

} // namespace
} // namespace velotrine
