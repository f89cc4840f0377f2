#pragma once

#include "Platform/Capture/StopChordGrab.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace velotrine {

// Ctrl+Shift+S stops a running recording from anywhere. Armed, it watches the chord across
// the desktop (a grab of that chord only, which hands the key on to the window in front)
// and, inside this application, swallows it with an event filter so that no menu item or
// text field sees it. The stop handler runs later on the main thread, and only if the
// hotkey is still armed then. Main thread.
//
// States: disarmed <-> armed; start() arms (replacing an earlier arming), stop() disarms.
class RecordingStopHotkey : public QObject {
    Q_OBJECT

public:
    // The instance every caller uses, over the desktop's grab.
    static RecordingStopHotkey& shared();

    explicit RecordingStopHotkey(std::unique_ptr<StopChordGrab> grab, QObject* parent = nullptr);
    ~RecordingStopHotkey() override;

    void start(std::function<void()> onStop);
    void stop();
    bool isArmed() const { return m_onStop != nullptr; }
    // Whether the desktop-wide watch holds the chord (false: only inside this application).
    bool isWatchingDesktop() const { return m_watchingDesktop; }

    // Exactly Ctrl and Shift among Shift, Ctrl, Alt and Super, and the characters without
    // modifiers are "s" in either case. Locks are not looked at.
    static bool isStopChord(Qt::KeyboardModifiers modifiers, const QString& charactersIgnoringModifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fireLater();

    std::unique_ptr<StopChordGrab> m_grab;
    std::function<void()> m_onStop;
    bool m_watchingDesktop = false;
    bool m_filterInstalled = false;
};

} // namespace velotrine
