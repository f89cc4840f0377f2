#pragma once

#include "App/EditorCommandBridge.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <optional>

class QWidget;

namespace velotrine {

// Carries the editor's command record to the menus: the editor publishes the record of its
// workspace window, and current() is the record of the window in front. With the library in
// front, another window (the Settings window) focused, or no record published, there is
// none. One per application. Main thread.
class EditorCommandHub : public QObject {
    Q_OBJECT

public:
    static EditorCommandHub& shared();

    explicit EditorCommandHub(QObject* parent = nullptr);

    // Replaces the window's record (the editor publishes on every change of its state).
    void publish(QWidget* window, EditorCommandBridge bridge);
    // The window shows no editor any more.
    void withdraw(QWidget* window);
    // The record of QApplication::activeWindow() when it is a workspace window that published one.
    std::optional<EditorCommandBridge> current() const;

signals:
    // After a publish or a withdrawal, and when the window in front changes.
    void changed();

private:
    QHash<const QWidget*, EditorCommandBridge> m_records;
    QHash<const QWidget*, QPointer<QWidget>> m_windows;
};

} // namespace velotrine
