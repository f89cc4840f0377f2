#include "App/DesignSystem/SheetFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace velotrine::SheetFit {

QSize fittedSize(QSize preferred, const QWidget* anchor)
{
    const QWidget* window = anchor ? anchor->window() : nullptr;
    QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return preferred;
    QSize frame = kFrameAllowance;
    if (window && window->isVisible()) {
        const QSize known = window->frameGeometry().size() - window->geometry().size();
        if (known.height() > 0)
            frame = known;
    }
    const QSize room = screen->availableGeometry().size() - frame;
    return preferred.boundedTo(room.expandedTo(QSize(1, 1)));
}

} // namespace velotrine::SheetFit
