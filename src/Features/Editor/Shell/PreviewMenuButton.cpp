#include "Features/Editor/Shell/PreviewMenuButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace velotrine {

PreviewMenuButton::PreviewMenuButton(QWidget* parent)
    : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
}

void PreviewMenuButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.features &= ~QStyleOptionToolButton::HasMenu;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

} // namespace velotrine

#include "moc_PreviewMenuButton.cpp"
