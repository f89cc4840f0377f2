#include "App/EditorCommandHub.h"

#include "App/VelotrineAppDelegate.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace velotrine {

EditorCommandHub& EditorCommandHub::shared()
{
    static EditorCommandHub* hub = new EditorCommandHub(qApp);
    return *hub;
}

EditorCommandHub::EditorCommandHub(QObject* parent)
    : QObject(parent)
{
    if (qApp)
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &EditorCommandHub::changed);
}

void EditorCommandHub::publish(QWidget* window, EditorCommandBridge bridge)
{
    if (!window)
        return;
    if (!m_windows.contains(window)) {
        m_windows.insert(window, window);
        connect(window, &QObject::destroyed, this, [this, window] {
            m_records.remove(window);
            m_windows.remove(window);
            emit changed();
        });
    }
    m_records.insert(window, std::move(bridge));
    emit changed();
}

void EditorCommandHub::withdraw(QWidget* window)
{
    if (m_records.remove(window) > 0)
        emit changed();
}

std::optional<EditorCommandBridge> EditorCommandHub::current() const
{
    const QWidget* active = QApplication::activeWindow();
    if (!VelotrineAppDelegate::isWorkspaceWindow(active))
        return std::nullopt;
    const auto found = m_records.constFind(active);
    if (found == m_records.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace velotrine

#include "moc_EditorCommandHub.cpp"
