#include "Features/Recording/PickerOverlayCenter.h"

#include "App/Services/WindowSystem.h"
#include "Features/Recording/WebcamPreviewController.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace velotrine {

const std::shared_ptr<PickerOverlayCenter>& PickerOverlayCenter::shared()
{
    static const auto* center = new std::shared_ptr<PickerOverlayCenter>(
        std::make_shared<PickerOverlayCenter>([] { WebcamPreviewController::shared().hide(); }));
    return *center;
}

PickerOverlayCenter::PickerOverlayCenter(std::function<void()> hideWebcamPreview)
    : m_hideWebcamPreview(std::move(hideWebcamPreview))
{
}

void PickerOverlayCenter::start()
{
    if (m_started || !qApp)
        return;
    m_started = true;
    qApp->installEventFilter(this);
}

QUuid PickerOverlayCenter::add(std::function<void()> dismiss)
{
    const QUuid token = QUuid::createUuid();
    m_dismissers.insert(token, std::move(dismiss));
    return token;
}

void PickerOverlayCenter::remove(const QUuid& token) { m_dismissers.remove(token); }

void PickerOverlayCenter::dismissAll()
{
    const QHash<QUuid, std::function<void()>> taken = std::exchange(m_dismissers, {});
    for (const std::function<void()>& dismiss : taken)
        if (dismiss)
            dismiss();
}

bool PickerOverlayCenter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::WindowStateChange)
        return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->isWindow() || !widget->isMinimized() || !WindowSystem::isTitled(*widget))
        return false;
    // Not inside the window system's event: a later turn of the main loop.
    QMetaObject::invokeMethod(
        this,
        [this] {
            dismissAll();
            if (!m_isRecording() && m_hideWebcamPreview)
                m_hideWebcamPreview();
        },
        Qt::QueuedConnection);
    return false;
}

} // namespace velotrine

#include "moc_PickerOverlayCenter.cpp"
