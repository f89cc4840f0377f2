#pragma once

#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;

namespace velotrine {

class PlaybackHotkeyCatcher;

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
// asks the window's editor to end text editing (EditorTypingSession) before the action runs.
// Left presses bring their window forward and end text editing when they land outside text,
// unless the click itself gave a text field the focus; presses are never swallowed. The typing flag of the receiver's
// editor (EditorTypingSession::of) follows keys, clicks and focus.
//
// The filter is installed on the application once, by the first catcher, and never removed.
// A key takes the actions of the catcher whose editor lies in the key's window, so each
// project window plays, stops and pastes in its own editor; in a window without one (the
// full-screen preview) the catcher made or updated last acts. A window that answers its own
// keys (OwnKeysWindow, the Settings window) keeps them all. Main thread only.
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
    static void noteFreeformTyping(QWidget* receiver);
    static void refreshTypingLater(QWidget* receiver);
    friend class PlaybackHotkeyCatcher;
    // The catcher whose scope shares the receiver's window, else the one made or updated last.
    const PlaybackHotkeyCatcher* catcherFor(const QWidget* receiver) const;

    QList<PlaybackHotkeyCatcher*> m_catchers; // the last made or updated last
    Actions m_actions; // the chosen catcher's, for the key being handled
    bool m_installed = false;
    // The key event being passed up the parents: it is judged once, at its first receiver.
    const QEvent* m_lastEvent = nullptr;
    QPointer<QWidget> m_lastReceiver;
};

// An editor's installer of the playback keys: while it exists, its actions are the ones
// PlaybackHotkeys uses for keys in the window of `scope` (its editor view); when the last one
// goes, every key passes through again.
class PlaybackHotkeyCatcher final : public QObject {
    Q_OBJECT

public:
    PlaybackHotkeyCatcher(PlaybackHotkeys::Actions actions, QWidget* scope = nullptr, QObject* parent = nullptr);
    ~PlaybackHotkeyCatcher() override;

    // Replaces every action and the enabled flag.
    void update(PlaybackHotkeys::Actions actions);
    const PlaybackHotkeys::Actions& actions() const { return m_actions; }
    const QWidget* scope() const { return m_scope; }

private:
    PlaybackHotkeys::Actions m_actions;
    QPointer<QWidget> m_scope;
};

} // namespace velotrine
