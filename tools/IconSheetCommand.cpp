#include "tools/IconSheetCommand.h"

#include "App/DesignSystem/LucideIcon.h"
#include "Core/UI/VelotrinePalette.h"

#include <QImage>
#include <QPainter>

namespace velotrine::tool {

namespace {

constexpr int kColumns = 19;
constexpr int kCellWidth = 36;
constexpr int kCellHeight = 60;
constexpr int kMargin = 12;

void drawPanel(QPainter& painter, const QRect& area, const VelotrinePalette& palette)
{
    painter.fillRect(area, palette.surface);
    const auto& icons = Lucide::allIcons();
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const int column = int(i) % kColumns;
        const int row = int(i) / kColumns;
        const QPointF origin(area.x() + kMargin + column * kCellWidth, area.y() + kMargin + row * kCellHeight);
        LucideIcon::paint(painter, icons[i], QRectF(origin + QPointF(6, 4), QSizeF(24, 24)), 2, palette.primaryLabel);
        LucideIcon::paint(painter, icons[i], QRectF(origin + QPointF(10, 36), QSizeF(16, 16)), 2, palette.primaryLabel);
    }
}

} // namespace

int runIconSheet(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.size() != 1) {
        err << "usage: velotrine-tool icon-sheet OUT.png\n";
        return 2;
    }
    const int rows = int((Lucide::kIconCount + kColumns - 1) / kColumns);
    const QSize panel(2 * kMargin + kColumns * kCellWidth, 2 * kMargin + rows * kCellHeight);
    QImage sheet(panel.width(), 2 * panel.height(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&sheet);
    drawPanel(painter, QRect(QPoint(0, 0), panel), VelotrinePalette::light());
    drawPanel(painter, QRect(QPoint(0, panel.height()), panel), VelotrinePalette::dark());
    painter.end();
    if (!sheet.save(arguments.first(), "PNG")) {
        err << "cannot write " << arguments.first() << "\n";
        return 1;
    }
    out << "icons " << Lucide::kIconCount << " sheet " << sheet.width() << "x" << sheet.height() << "\n";
    return 0;
}

} // namespace velotrine::tool
