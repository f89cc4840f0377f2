#include "App/Services/WindowSystem.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace velotrine {

namespace {

class QtWindowSystem final : public WindowSystem {
public:
    QList<Window> windows() const override
    {
        QList<Window> list;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = widget->windowType();
            const WindowId id = remember(widget);
            list.append({ id, widget->objectName(), widget->windowTitle(), WindowSystem::isTitled(*widget),
                type == Qt::Tool, widget->isVisible(), widget->isMinimized() });
        }
        return list;
    }
    void minimize(WindowId window) override
    {
        if (QWidget* widget = find(window))
            widget->showMinimized();
    }
    void bringBack(WindowId window) override
    {
        if (QWidget* widget = find(window)) {
            // Only the minimised flag goes: showNormal() would also un-maximise.
            widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
            widget->show();
            widget->raise();
        }
    }
    void makeKey(WindowId window) override
    {
        if (QWidget* widget = find(window)) {
            widget->raise();
            widget->activateWindow();
        }
    }
    void activateApplication() override
    {
        if (QWidget* active = QApplication::activeWindow())
            active->activateWindow();
    }

private:
    WindowId remember(QWidget* widget) const
    {
        const auto id = WindowId(reinterpret_cast<quintptr>(widget));
        m_windows.insert(id, widget);
        return id;
    }
    QWidget* find(WindowId id) const
    {
        const QPointer<QWidget> widget = m_windows.value(id);
        return widget.data();
    }

    mutable QHash<WindowId, QPointer<QWidget>> m_windows; // a deleted window reads as gone
};

} // namespace

bool WindowSystem::isTitled(const QWidget& widget)
{
    const Qt::WindowType type = widget.windowType();
    return (type == Qt::Window || type == Qt::Dialog) && !widget.windowFlags().testFlag(Qt::FramelessWindowHint);
}

std::shared_ptr<WindowSystem> WindowSystem::qt() { return std::make_shared<QtWindowSystem>(); }

} // namespace velotrine
