#include "Features/Timeline/Panel/TimelineMarkerMenu.h"

#include "Core/Models/ColorHex.h"
#include "Features/Timeline/Panel/TimelineMarkerNavigation.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace velotrine {

namespace TimelineMarkerMenu {

namespace {

QIcon markerSwatchIcon(const QString& hex)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    if (const std::optional<QColor> color = ColorHex::color(hex)) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(*color);
        painter.drawEllipse(QRectF(1, 1, 10, 10));
    }
    return QIcon(pixmap);
}

} // namespace

std::unique_ptr<QMenu> build(TimelinePanelModel& model, const TimelineMarker& marker)
{
    auto menu = std::make_unique<QMenu>();
    TimelinePanelModel* target = &model;
    auto modify = [target](const TimelineMarker& changed) { emit target->events().markerModified(changed); };
    const QUuid id = marker.id;
    menu->addAction(
        QStringLiteral("Jump to Bookmark"), [target, id] { emit target->events().markerJumpRequested(id); });
    menu->addAction(QStringLiteral("Rename…"), [target, id] { emit target->events().markerRenameRequested(id); });
    QMenu* kinds = menu->addMenu(QStringLiteral("Kind"));
    for (TimelineMarker::Kind kind :
        { TimelineMarker::Kind::chapter, TimelineMarker::Kind::note, TimelineMarker::Kind::todo }) {
        TimelineMarker changed = marker;
        changed.kind = kind;
        kinds->addAction(displayName(kind), [modify, changed] { modify(changed); });
    }
    QMenu* colors = menu->addMenu(QStringLiteral("Color"));
    for (const QString& hex : TimelineMarker::colorPalette()) {
        TimelineMarker changed = marker;
        changed.colorHex = hex;
        colors->addAction(markerSwatchIcon(hex), hex, [modify, changed] { modify(changed); });
    }
    const std::optional<double> playStart = model.session().state().playRangeStart;
    const std::optional<double> playEnd = model.session().state().playRangeEnd;
    if (TimelineMarkerNavigation::isRange(marker)) {
        TimelineMarker changed = marker;
        changed.endTime.reset();
        menu->addAction(QStringLiteral("Convert to Point"), [modify, changed] { modify(changed); });
    } else if (playStart && playEnd && *playEnd > *playStart + 0.05) {
        TimelineMarker changed = marker;
        changed.time = MediaTime(*playStart);
        changed.endTime = MediaTime(*playEnd);
        menu->addAction(QStringLiteral("Apply Play Area as Range"), [modify, changed] { modify(changed); });
    }
    menu->addSeparator();
    menu->addAction(
        QStringLiteral("Delete"), [target, id] { emit target->events().markersDeleted(QSet<QUuid> { id }); });
    return menu;
}

void show(TimelinePanelModel& model, const TimelineMarker& marker, QPoint global)
{
    const std::unique_ptr<QMenu> menu = build(model, marker);
    menu->exec(global);
}

} // namespace TimelineMarkerMenu

} // namespace velotrine
