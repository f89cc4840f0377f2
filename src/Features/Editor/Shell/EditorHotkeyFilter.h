#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace velotrine {

class EditorController;

// The editor's playback hot keys, seen before any widget: Space toggles playback, K stops,
// Escape runs the editor's Escape, Ctrl+C, Ctrl+V and Ctrl+D copy, paste and duplicate.
// Only for key presses in the editor's window with no sheet over it, and never for a key
// repeat. While a text field has the focus, Space, K and the Ctrl keys go to the field, and
// Escape takes the focus out of it. Installed on the application for the life of the view.
class EditorHotkeyFilter : public QObject {
    Q_OBJECT

public:
    EditorHotkeyFilter(EditorController& controller, QWidget* view);
    ~EditorHotkeyFilter() override;

    // True when the key was used.
    bool handle(QWidget* receiver, const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EditorController& m_controller;
    QPointer<QWidget> m_view;
    // The press being passed up the parents: it is judged once, at its first receiver.
    const QEvent* m_lastEvent = nullptr;
    QPointer<QWidget> m_lastReceiver;
};

} // namespace velotrine
