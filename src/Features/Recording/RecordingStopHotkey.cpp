#include "Features/Recording/RecordingStopHotkey.h"

#include "Platform/Capture/Wayland/PortalStopChordGrab.h"
#include "Platform/Capture/Wayland/ScreenCaptureRoute.h"
#include "Platform/Capture/X11/X11StopChordGrab.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace velotrine {

namespace {

QString charactersOf(const QKeyEvent& event)
{
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(key));
    return event.text();
}

} // namespace

RecordingStopHotkey& RecordingStopHotkey::shared()
{
    // Wayland lets no program grab a key; its desktops offer the chord through the portal.
    static RecordingStopHotkey* instance = new RecordingStopHotkey(screenCaptureRoute() == ScreenCaptureRoute::portal
            ? std::unique_ptr<StopChordGrab>(std::make_unique<PortalStopChordGrab>())
            : std::make_unique<X11StopChordGrab>());
    return *instance;
}

RecordingStopHotkey::RecordingStopHotkey(std::unique_ptr<StopChordGrab> grab, QObject* parent)
    : QObject(parent)
    , m_grab(std::move(grab))
{
}

RecordingStopHotkey::~RecordingStopHotkey() { stop(); }

bool RecordingStopHotkey::isStopChord(Qt::KeyboardModifiers modifiers, const QString& charactersIgnoringModifiers)
{
    const Qt::KeyboardModifiers chord
        = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (chord != (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return !charactersIgnoringModifiers.isEmpty() && charactersIgnoringModifiers.toLower() == QStringLiteral("s");
}

void RecordingStopHotkey::start(std::function<void()> onStop)
{
    stop();
    m_onStop = std::move(onStop);
    m_watchingDesktop = m_grab && m_grab->arm([this] {
        if (m_onStop)
            m_onStop();
    });
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(this);
        m_filterInstalled = true;
    }
}

void RecordingStopHotkey::stop()
{
    m_onStop = nullptr;
    if (m_grab)
        m_grab->disarm();
    m_watchingDesktop = false;
    if (m_filterInstalled) {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeEventFilter(this);
        m_filterInstalled = false;
    }
}

void RecordingStopHotkey::fireLater()
{
    QPointer<RecordingStopHotkey> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->m_onStop)
                self->m_onStop();
        },
        Qt::QueuedConnection);
}

bool RecordingStopHotkey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!m_onStop || !isStopChord(key->modifiers(), charactersOf(*key)))
        return QObject::eventFilter(watched, event);
    // Claiming the override keeps a menu shortcut from firing; the press itself is swallowed.
    event->accept();
    // The desktop watch already sees this press, replayed to our own window.
    if (event->type() == QEvent::KeyPress && !m_watchingDesktop && !key->isAutoRepeat())
        fireLater();
    return true;
}

} // namespace velotrine

#include "moc_RecordingStopHotkey.cpp"
