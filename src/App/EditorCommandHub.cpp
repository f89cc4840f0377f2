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

void EditorCommandHub::publish(QWidget* window, EditorSession& session)
{
    if (!window)
        return;
    if (!m_windows.contains(window)) {
        m_windows.insert(window, window);
        connect(window, &QObject::destroyed, this, [this, window] {
            m_sessions.remove(window);
            m_windows.remove(window);
            emit changed();
        });
    }
    if (m_sessions.value(window) == &session)
        return;
    m_sessions.insert(window, &session);
    emit changed();
}

void EditorCommandHub::withdraw(QWidget* window)
{
    if (m_sessions.remove(window) > 0)
        emit changed();
}

EditorSession* EditorCommandHub::sessionOf(const QWidget* window) const { return m_sessions.value(window, nullptr); }

EditorSession* EditorCommandHub::current() const
{
    const QWidget* active = QApplication::activeWindow();
    if (!VelotrineAppDelegate::isWorkspaceWindow(active))
        return nullptr;
    return sessionOf(active);
}

} // namespace velotrine

#include "moc_EditorCommandHub.cpp"
