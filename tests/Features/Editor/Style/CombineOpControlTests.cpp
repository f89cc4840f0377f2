#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Editor/Style/CombineOpControl.h"
#include "Features/Editor/Style/CombineOpIcon.h"
#include "Features/Editor/Style/StyleEditorTestSupport.h"

#include <QAbstractButton>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

struct CombineLog {
    explicit CombineLog(CombineOpControl& control)
    {
        QObject::connect(&control, &CombineOpControl::selectedOpEdited,
            [this](ShapeBooleanOp op) { entries << QStringLiteral("edited ") + CombineOpIcon::title(op); });
        QObject::connect(&control, &CombineOpControl::applyRequested,
            [this](ShapeBooleanOp op) { entries << QStringLiteral("apply ") + CombineOpIcon::title(op); });
    }
    QStringList entries;
};

QImage glyphOn(ShapeBooleanOp op, const QColor& under)
{
    QImage image(28, 28, QImage::Format_ARGB32_Premultiplied);
    image.fill(under);
    QPainter painter(&image);
    painter.scale(2, 2);
    CombineOpIcon::paint(painter, op, QRectF(0, 0, 14, 14), Qt::white);
    return image;
}

TEST(CombineOpControl, tilesRunInOrder_andEveryClickEditsThenApplies_theSelectedOneAgainToo)
{
    CombineOpControl control(CombineOpControl::Style::iconRow);
    control.show();
    CombineLog log(control);
    const QList<QAbstractButton*> tiles = control.tiles();
    ASSERT_EQ(tiles.size(), 5);
    QStringList names;
    for (QAbstractButton* tile : tiles) {
        names << tile->accessibleName();
        EXPECT_EQ(tile->size(), QSize(28, 26));
    }
    EXPECT_EQ(names,
        (QStringList { QStringLiteral("Union"), QStringLiteral("Subtract"), QStringLiteral("Intersect"),
            QStringLiteral("Exclude"), QStringLiteral("Flatten") }));
    EXPECT_EQ(control.accessibleName(), QStringLiteral("Combine"));
    styleClick(tiles[2], QPointF(14, 13));
    styleClick(tiles[2], QPointF(14, 13));
    EXPECT_EQ(log.entries,
        (QStringList { QStringLiteral("edited Intersect"), QStringLiteral("apply Intersect"),
            QStringLiteral("edited Intersect"), QStringLiteral("apply Intersect") }));
    EXPECT_EQ(control.selectedOp(), ShapeBooleanOp::intersect);

    // From outside: the highlight moves, nothing is applied.
    log.entries.clear();
    const QImage before = tiles[4]->grab().toImage();
    control.setSelectedOp(ShapeBooleanOp::flatten);
    EXPECT_NE(tiles[4]->grab().toImage(), before);
    EXPECT_TRUE(log.entries.isEmpty());
}

TEST(CombineOpControl, disabledTheRowIsDimmedAndDeaf_andTheChipDoesNotOpen)
{
    QWidget holder;
    auto* row = new CombineOpControl(CombineOpControl::Style::iconRow, &holder);
    row->adjustSize();
    holder.resize(row->size());
    holder.show();
    CombineLog rowLog(*row);
    const auto drawn = [&holder] {
        QImage image(holder.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        holder.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const QImage enabled = drawn();
    row->setEnabled(false);
    const QImage disabled = drawn();
    styleClick(row->tiles()[1], QPointF(14, 13));
    EXPECT_TRUE(rowLog.entries.isEmpty());
    // One layer at 40 %: every pixel's alpha scaled alike, the glyphs' overlaps included.
    int compared = 0;
    for (int y = 0; y < enabled.height(); ++y) {
        for (int x = 0; x < enabled.width(); ++x) {
            const int alpha = qAlpha(enabled.pixel(x, y));
            if (alpha < 100)
                continue;
            ++compared;
            EXPECT_NEAR(qAlpha(disabled.pixel(x, y)), alpha * 0.4, 3) << x << "," << y;
        }
    }
    EXPECT_GT(compared, 50);

    CombineOpControl chip(CombineOpControl::Style::toolbarChip);
    chip.show();
    CombineLog chipLog(chip);
    chip.setEnabled(false);
    styleClick(chip.chip(), QPointF(16, 13));
    EXPECT_FALSE(chip.menu()->isVisible());
    chip.setEnabled(true);
    styleMouse(chip.chip(), QEvent::MouseButtonPress, QPointF(16, 13));
    EXPECT_TRUE(chip.menu()->isVisible());
    chip.menu()->hide();
    EXPECT_TRUE(chipLog.entries.isEmpty());
}

TEST(CombineOpControl, theChipShowsTheChosenGlyphAndTooltip_andKeepsItsName)
{
    CombineOpControl control(CombineOpControl::Style::toolbarChip);
    control.show();
    CombineLog log(control);
    EXPECT_EQ(control.chip()->findChild<FastTooltip*>()->text(), QStringLiteral("Combine · Union"));
    EXPECT_EQ(control.chip()->accessibleName(), QStringLiteral("Combine"));
    const QImage unionChip = control.chip()->grab().toImage();
    const QList<QAction*> actions = control.menu()->actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_FALSE(actions[3]->icon().isNull());
    actions[3]->trigger();
    EXPECT_EQ(log.entries, (QStringList { QStringLiteral("edited Exclude"), QStringLiteral("apply Exclude") }));
    EXPECT_EQ(control.chip()->findChild<FastTooltip*>()->text(), QStringLiteral("Combine · Exclude"));
    EXPECT_EQ(control.chipTooltip(), QStringLiteral("Combine · Exclude"));
    EXPECT_EQ(control.chip()->accessibleName(), QStringLiteral("Combine"));
    EXPECT_NE(control.chip()->grab().toImage(), unionChip);
    control.setSelectedOp(ShapeBooleanOp::union_);
    EXPECT_EQ(control.chip()->grab().toImage(), unionChip);
    EXPECT_EQ(log.entries.size(), 2);
}

TEST(CombineOpIcon, unionAndFlattenAreAlike_andExcludesOverlapIsTheDifference)
{
    const QColor under(40, 40, 40);
    EXPECT_EQ(glyphOn(ShapeBooleanOp::union_, under), glyphOn(ShapeBooleanOp::flatten, under));
    EXPECT_NE(glyphOn(ShapeBooleanOp::union_, under), glyphOn(ShapeBooleanOp::subtract, under));
    // The overlap lies at the centre: union's is brighter than either square, exclude's is
    // darker than its squares alone (white minus white at 75 % over the back square).
    const QImage exclude = glyphOn(ShapeBooleanOp::exclude, under);
    const QImage unite = glyphOn(ShapeBooleanOp::union_, under);
    const int overlap = qRed(exclude.pixel(14, 14));
    const int backOnly = qRed(exclude.pixel(7, 7));
    const int frontOnly = qRed(exclude.pixel(21, 21));
    EXPECT_LT(overlap, backOnly - 60);
    EXPECT_LT(overlap, frontOnly - 60);
    EXPECT_GT(qRed(unite.pixel(14, 14)), qRed(unite.pixel(7, 7)));
}

} // namespace
} // namespace velotrine::test
