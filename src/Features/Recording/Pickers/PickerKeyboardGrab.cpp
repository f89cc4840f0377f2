#include "Features/Recording/Pickers/PickerKeyboardGrab.h"

#include <QWindow>

namespace velotrine {

namespace {

constexpr int kRetryIntervalMs = 15;
constexpr int kMaximumAttempts = 200; // three seconds for the window to map

} // namespace

PickerKeyboardGrab::PickerKeyboardGrab()
{
    m_retry.setInterval(kRetryIntervalMs);
    connect(&m_retry, &QTimer::timeout, this, &PickerKeyboardGrab::attempt);
}

PickerKeyboardGrab::~PickerKeyboardGrab() { release(); }

void PickerKeyboardGrab::grab(QWidget* window)
{
    release();
    m_window = window;
    m_attempts = 0;
    if (!window)
        return;
    window->activateWindow();
    window->setFocus(Qt::OtherFocusReason);
    attempt();
}

void PickerKeyboardGrab::attempt()
{
    QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
    if (handle && m_window->isVisible() && handle->setKeyboardGrabEnabled(true)) {
        m_held = true;
        m_retry.stop();
        return;
    }
    if (!m_window || ++m_attempts >= kMaximumAttempts) {
        m_retry.stop();
        return;
    }
    if (!m_retry.isActive())
        m_retry.start();
}

void PickerKeyboardGrab::release()
{
    m_retry.stop();
    if (m_held && m_window)
        if (QWindow* handle = m_window->windowHandle())
            handle->setKeyboardGrabEnabled(false);
    m_held = false;
    m_window = nullptr;
}

} // namespace velotrine

#include "moc_PickerKeyboardGrab.cpp"
