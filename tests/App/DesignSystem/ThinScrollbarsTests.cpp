#include "App/DesignSystem/ThinScrollbars.h"

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(ThinScrollbars, barsHideWhileTheContentFits)
{
    struct Case {
        int minimum, maximum, page;
        bool shows;
    };
    const Case cases[] = {
        { 0, 0, 100, false },
        { 0, 1, 100, false }, // 100 / 101 is above 0.985
        { 0, 2, 100, true }, // 100 / 102 is below it
        { 0, 900, 100, true },
        { 0, 10, 0, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThinScrollbars::barShows(c.minimum, c.maximum, c.page), c.shows) << c.maximum;

    const QRectF shortKnob = ThinScrollbars::knobRect(QRectF(0, 10, 9, 3), Qt::Vertical);
    EXPECT_EQ(shortKnob, QRectF(2, 12, 5, 5));
    EXPECT_EQ(ThinScrollbars::knobRect(QRectF(20, 0, 40, 9), Qt::Horizontal), QRectF(22, 2, 36, 5));
    EXPECT_TRUE(ThinScrollbars::knobRect(QRectF(0, 0, 9, 1), Qt::Vertical).isEmpty());
}

TEST(ThinScrollbars, everyScrollAreaGetsThinOverlayBarsOnce)
{
    ThinScrollbars::install();
    QStyle* style = QApplication::style();
    ThinScrollbars::install();
    EXPECT_EQ(QApplication::style(), style);
    ASSERT_NE(qobject_cast<ThinScrollbarStyle*>(style), nullptr);
    EXPECT_EQ(style->pixelMetric(QStyle::PM_ScrollBarExtent), 9);
    EXPECT_TRUE(style->styleHint(QStyle::SH_ScrollBar_Transient));

    QScrollArea area;
    auto* content = new QWidget;
    content->setFixedSize(100, 100);
    area.setWidget(content);
    area.resize(300, 300);
    area.show();
    QApplication::processEvents();
    EXPECT_EQ(area.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(area.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    content->setFixedSize(100, 2000);
    QApplication::processEvents();
    EXPECT_EQ(area.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(area.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    content->setFixedSize(100, 100);
    QApplication::processEvents();
    EXPECT_EQ(area.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // A dialog made later is covered without any call of its own.
    QDialog dialog;
    auto* text = new QPlainTextEdit(QStringLiteral("line\n").repeated(400));
    (new QVBoxLayout(&dialog))->addWidget(text);
    dialog.resize(300, 200);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(text->style(), style);
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(text->verticalScrollBar()->style()->pixelMetric(QStyle::PM_ScrollBarExtent), 9);
}

} // namespace
} // namespace velotrine
