#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

namespace velotrine {

class EditorSession;

// Which editor session each workspace window shows, so the menus of a window can plug in that
// session's actions and anyone can reach the session in front. With the library in front,
// another window (the Settings window) focused, or no session published, there is none in
// front. The hub only points: each window's editor owns its session and withdraws it before
// it goes. One per application. Main thread.
class EditorCommandHub : public QObject {
    Q_OBJECT

public:
    static EditorCommandHub& shared();

    explicit EditorCommandHub(QObject* parent = nullptr);

    // The window now shows the editor of `session`.
    void publish(QWidget* window, EditorSession& session);
    // The window shows no editor any more.
    void withdraw(QWidget* window);
    // The session the window shows, if any.
    EditorSession* sessionOf(const QWidget* window) const;
    // The session of QApplication::activeWindow() when it is a workspace window that shows one.
    EditorSession* current() const;
    // The sessions every window shows, in no particular order.
    QList<EditorSession*> sessions() const { return m_sessions.values(); }

signals:
    // After a publish or a withdrawal that changed something, and when the window in front changes.
    void changed();

private:
    QHash<const QWidget*, EditorSession*> m_sessions;
    QHash<const QWidget*, QPointer<QWidget>> m_windows;
};

} // namespace velotrine
