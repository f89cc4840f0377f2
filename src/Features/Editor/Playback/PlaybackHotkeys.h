#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;

namespace velotrine {

// The application-wide keyboard and click filter of the editor. Space toggles playback, K
// stops, Escape runs the editor's Escape and Ctrl+C/V/D copy, paste and duplicate, without
// ever taking a key that a text field should type:
//
//   key       free-form text focused   numeric field / editable combo   no text focused
//   Space, K  typed                    focus to the canvas, then acts   acts
//   Escape    leaves the text          leaves the text                  onEscape
//   Ctrl+C/V/D to the field            to the field                     the action
//
// A key repeat, a modal dialog, an inactive application or a missing action leave the key
// alone. Leaving text (Escape, or a playback key out of a numeric field) takes the focus out
// of the field (which commits it), gives it to the canvas catcher (PreviewCanvasHotkeys) and
// emits EditorNotifications::endTextEditingRequested before the action runs. Left presses
// bring their window forward and end text editing when they land outside text; presses
// are never swallowed. The typing flag (EditorTypingSession) follows keys, clicks and focus.
//
// The filter is installed on the application once, by the first catcher, and never removed;
// the actions are those of the catcher installed last. Main thread only.
class PlaybackHotkeys final : public QObject {
    Q_OBJECT

public:
    struct Actions {
        bool enabled = false;
        std::function<void()> onToggle;
        std::function<void()> onStop;
        std::function<bool()> onEscape; // true when it used the key
        std::function<void()> onCopy;
        std::function<void()> onPaste;
        std::function<void()> onDuplicate;
        // The keys of the six, as the editor's action table gives them; a key left unset is
        // never taken. The Escape key leaves a text field whatever `escapeKey` is.
        QKeyCombination toggleKey;
        QKeyCombination stopKey;
        QKeyCombination copyKey;
        QKeyCombination pasteKey;
        QKeyCombination duplicateKey;
        QKeyCombination escapeKey;
    };

    static void installIfNeeded();
    static void setActions(Actions actions);
    // Every key passes through until a catcher installs actions again.
    static void clearHandlers();
    static const Actions& actions();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Which of the actions a key press names.
    enum class Slot { none, toggle, stop, copy, paste, duplicate, escape };

    enum class Verdict {
        pass, // leave the key alone
        type, // the focused field types it
        act, // the filter acts on the KeyPress
    };

    PlaybackHotkeys() = default;
    static PlaybackHotkeys& filter();
    // What a key asks for, without acting; the same rule for ShortcutOverride and KeyPress.
    Verdict judge(const QKeyEvent& event) const;
    Slot slotOf(const QKeyEvent& event) const;
    // Acts on a key judged `act`; true when the key is swallowed.
    bool act(const QKeyEvent& event);
    void leftPress(QWidget* receiver, QPointF globalPosition);
    static void resignStrayTextFocus(QWidget* window);
    static void focusCanvasOrNothing(QWidget* window);
    static void noteFreeformTyping();
    static void refreshTypingLater();

    Actions m_actions;
    bool m_installed = false;
    // The key event being passed up the parents: it is judged once, at its first receiver.
    const QEvent* m_lastEvent = nullptr;
    QPointer<QWidget> m_lastReceiver;
};

// The editor's installer of the playback keys: while it exists, its actions are the ones
// PlaybackHotkeys uses; when it goes, every key passes through again.
class PlaybackHotkeyCatcher final : public QObject {
    Q_OBJECT

public:
    PlaybackHotkeyCatcher(PlaybackHotkeys::Actions actions, QObject* parent = nullptr);
    ~PlaybackHotkeyCatcher() override;

    // Replaces every action and the enabled flag.
    void update(PlaybackHotkeys::Actions actions);
};

} // namespace velotrine
