#include "Features/Library/ProjectGridView.h"

#include "App/DesignSystem/VelotrineAppearance.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

// The grid draws each card once and blits it afterwards: what a card shows must still follow
// its cover, its row and the palette.
TEST(ProjectGridView, drawnCardsFollowTheirCoverRowAndPalette)
{
    VelotrineAppearance::applyMode(AppearanceMode::light);
    ProjectGridView grid;
    grid.resize(900, 600);
    QImage cover;
    grid.setCoverSource([&](const ProjectSummary&, QSize) { return cover; });
    grid.setRows({ ProjectSummary { QStringLiteral("/p/A.zephyrcut"), QStringLiteral("A"), {}, false, 1000, 5 } });
    grid.show();
    const QRect card = grid.cardRect(0);
    const QPoint inCover = card.topLeft() + QPoint(40, 40);
    const QPoint inTitle = card.topLeft() + QPoint(16, 12 + ProjectGridView::kCoverHeight + 14);
    const auto shot = [&] {
        QApplication::processEvents();
        return grid.viewport()->grab().toImage();
    };
    const QImage placeholder = shot();

    cover = QImage(320, 180, QImage::Format_ARGB32_Premultiplied);
    cover.fill(QColor(200, 30, 30));
    grid.refreshCovers();
    const QImage covered = shot();
    EXPECT_EQ(QColor(covered.pixel(inCover)).red(), 200) << "the arrived cover shows";
    EXPECT_NE(covered.pixel(inCover), placeholder.pixel(inCover));

    grid.setRows(
        { ProjectSummary { QStringLiteral("/p/A.zephyrcut"), QStringLiteral("WWWWWWWW"), {}, false, 1000, 5 } });
    const QImage retitled = shot();
    int changed = 0;
    for (int x = inTitle.x(); x < inTitle.x() + 120; ++x)
        changed += retitled.pixel(x, inTitle.y()) != covered.pixel(x, inTitle.y());
    EXPECT_GT(changed, 0) << "a new title is drawn";

    VelotrineAppearance::applyMode(AppearanceMode::dark);
    const QImage dark = shot();
    const QPoint inBody = card.bottomLeft() + QPoint(card.width() / 2, -4);
    EXPECT_NE(dark.pixel(inBody), retitled.pixel(inBody)) << "the palette change redraws the card";
}

} // namespace
} // namespace velotrine
