#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace velotrine {

// Holds the keyboard for a picker's key overlay: it takes the input focus and grabs the
// window system's keyboard, so keys reach the picker whatever had the focus. A window must
// be mapped before it can grab, so the grab is retried until it holds. Never grabs the
// pointer. Releasing (and destroying the guard) gives the keyboard back. Main thread.
class PickerKeyboardGrab final : public QObject {
    Q_OBJECT

public:
    PickerKeyboardGrab();
    ~PickerKeyboardGrab() override;
    PickerKeyboardGrab(const PickerKeyboardGrab&) = delete;
    PickerKeyboardGrab& operator=(const PickerKeyboardGrab&) = delete;

    // Moves the focus and the grab to `window`.
    void grab(QWidget* window);
    void release();
    QWidget* window() const { return m_window; }
    bool isHeld() const { return m_held; }

private:
    void attempt();

    QPointer<QWidget> m_window;
    QTimer m_retry;
    int m_attempts = 0;
    bool m_held = false;
};

} // namespace velotrine
