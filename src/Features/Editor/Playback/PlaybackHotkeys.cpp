#include "Features/Editor/Playback/PlaybackHotkeys.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "App/DesignSystem/OwnKeysWindow.h"
#include "Features/Editor/PreviewCanvasHotkeys.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

namespace velotrine {

namespace {

// Keypad and AltGr (the group switch) never count as modifiers; Caps Lock is none in Qt.
Qt::KeyboardModifiers reducedModifiers(const QKeyEvent& event)
{
    return event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

bool isTextView(const QWidget* widget)
{
    return qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

} // namespace

PlaybackHotkeys& PlaybackHotkeys::filter()
{
    static PlaybackHotkeys* instance = new PlaybackHotkeys; // lives until exit, like the filter
    return *instance;
}

void PlaybackHotkeys::installIfNeeded()
{
    PlaybackHotkeys& self = filter();
    if (self.m_installed || !qApp)
        return;
    qApp->installEventFilter(&self);
    self.m_installed = true;
}

const PlaybackHotkeyCatcher* PlaybackHotkeys::catcherFor(const QWidget* receiver) const
{
    const QWidget* window = receiver ? receiver->window() : nullptr;
    for (const PlaybackHotkeyCatcher* catcher : m_catchers) {
        if (window && catcher->scope() && catcher->scope()->window() == window)
            return catcher;
    }
    return m_catchers.isEmpty() ? nullptr : m_catchers.last();
}

bool PlaybackHotkeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool key = type == QEvent::KeyPress || type == QEvent::ShortcutOverride;
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    const bool release = type == QEvent::MouseButtonRelease;
    if ((!key && !press && !release) || !watched->isWidgetType())
        return false;
    auto* receiver = static_cast<QWidget*>(watched);
    // An unhandled event reaches each parent of its first receiver in turn.
    if (event == m_lastEvent && m_lastReceiver && receiver != m_lastReceiver && receiver->isAncestorOf(m_lastReceiver))
        return false;
    m_lastEvent = event;
    m_lastReceiver = receiver;

    if (press || release) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (press && mouse->button() == Qt::LeftButton)
            leftPress(receiver, mouse->globalPosition());
        if (mouse->button() == Qt::LeftButton)
            refreshTypingLater(receiver);
        return false; // clicks are never swallowed
    }

    if (OwnKeysWindow::contains(receiver))
        return false;
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    const PlaybackHotkeyCatcher* catcher = catcherFor(receiver);
    m_actions = catcher ? catcher->actions() : Actions {};
    const Verdict verdict = judge(*keyEvent);
    if (type == QEvent::ShortcutOverride) {
        // Keeps menu shortcuts off the keys this filter or a text field takes, so a
        // Playback menu item bound to Space never fires beside the filter.
        if (slotOf(*keyEvent) == Slot::none || verdict == Verdict::pass)
            return false;
        event->accept();
        return true;
    }
    switch (verdict) {
    case Verdict::pass:
        if (reducedModifiers(*keyEvent) == Qt::NoModifier)
            refreshTypingLater(receiver);
        return false;
    case Verdict::type:
        if (reducedModifiers(*keyEvent) == Qt::NoModifier) {
            noteFreeformTyping(receiver);
            if (keyEvent->key() == Qt::Key_Tab)
                refreshTypingLater(receiver);
        }
        return false;
    case Verdict::act:
        return act(*keyEvent);
    }
    return false;
}

PlaybackHotkeys::Verdict PlaybackHotkeys::judge(const QKeyEvent& event) const
{
    if (!m_actions.enabled || event.isAutoRepeat())
        return Verdict::pass;
    if (!QApplication::activeWindow() || QGuiApplication::applicationState() != Qt::ApplicationActive
        || QApplication::activeModalWidget())
        return Verdict::pass;
    QWidget* focus = QApplication::focusWidget();
    // The canvas's in-place editor takes every key, Escape included: it ends the edit itself.
    if (EditorTypingSession::isInPlaceEditor(focus))
        return Verdict::type;
    const bool textFocus = EditorTypingSession::isEditableTextInput(focus);
    const bool freeform = EditorTypingSession::isFreeformTextEditing(focus);
    const Slot slot = slotOf(event);
    switch (slot) {
    case Slot::copy:
    case Slot::paste:
    case Slot::duplicate: {
        if (textFocus)
            return Verdict::type; // the field copies, pastes or does what it does
        const bool has = (slot == Slot::copy && m_actions.onCopy) || (slot == Slot::paste && m_actions.onPaste)
            || (slot == Slot::duplicate && m_actions.onDuplicate);
        return has ? Verdict::act : Verdict::pass;
    }
    case Slot::toggle:
    case Slot::stop:
        return freeform ? Verdict::type : Verdict::act;
    case Slot::escape:
        return textFocus || m_actions.onEscape ? Verdict::act : Verdict::pass;
    case Slot::none:
        break;
    }
    if (reducedModifiers(event) != Qt::NoModifier)
        return Verdict::pass;
    return textFocus ? Verdict::type : Verdict::pass;
}

PlaybackHotkeys::Slot PlaybackHotkeys::slotOf(const QKeyEvent& event) const
{
    const QKeyCombination chord(reducedModifiers(event), Qt::Key(event.key()));
    if (chord == QKeyCombination(Qt::Key_Escape) || chord == m_actions.escapeKey)
        return Slot::escape;
    if (chord == m_actions.toggleKey)
        return Slot::toggle;
    if (chord == m_actions.stopKey)
        return Slot::stop;
    if (chord == m_actions.copyKey)
        return Slot::copy;
    if (chord == m_actions.pasteKey)
        return Slot::paste;
    if (chord == m_actions.duplicateKey)
        return Slot::duplicate;
    return Slot::none;
}

bool PlaybackHotkeys::act(const QKeyEvent& event)
{
    QWidget* window = QApplication::activeWindow();
    const Slot slot = slotOf(event);
    if (slot == Slot::copy || slot == Slot::paste || slot == Slot::duplicate) {
        // Copy the action: it may replace the installed actions.
        std::function<void()> action = slot == Slot::copy ? m_actions.onCopy
            : slot == Slot::paste                         ? m_actions.onPaste
                                                          : m_actions.onDuplicate;
        if (action)
            action();
        return true;
    }
    if (slot == Slot::toggle || slot == Slot::stop) {
        resignStrayTextFocus(window);
        if (QWidget* focus = QApplication::focusWidget(); EditorTypingSession::isEditableTextInput(focus))
            focus->clearFocus(); // ends editing: the field commits on focus-out
        focusCanvasOrNothing(window);
        std::function<void()> action = slot == Slot::toggle ? m_actions.onToggle : m_actions.onStop;
        if (action)
            action();
        return true;
    }
    // Escape.
    if (EditorTypingSession::isEditableTextInput(QApplication::focusWidget())) {
        resignStrayTextFocus(window);
        return true;
    }
    if (QKeyCombination(reducedModifiers(event), Qt::Key(event.key())) != m_actions.escapeKey)
        return false;
    std::function<bool()> escape = m_actions.onEscape;
    return escape && escape();
}

void PlaybackHotkeys::leftPress(QWidget* receiver, QPointF globalPosition)
{
    QWidget* window = receiver->window();
    EditorWindowFocus::activate(window);
    if (EditorTypingSession::isTextHit(receiver, globalPosition)) {
        noteFreeformTyping(receiver);
        return;
    }
    // After the click has reached its widget. The press may itself start an in-place edit
    // (the second press of a double click on a text): that edit stays open.
    QPointer<QWidget> target(window);
    QPointer<QWidget> focusAtPress(QApplication::focusWidget());
    QPointer<EditorTypingSession> typing(EditorTypingSession::of(receiver));
    const quint64 edit = typing ? typing->inPlaceEditGeneration() : 0;
    QTimer::singleShot(0, qApp, [target, focusAtPress, typing, edit] {
        QWidget* focus = QApplication::focusWidget();
        if (typing && typing->inPlaceEditGeneration() != edit && EditorTypingSession::isInPlaceEditor(focus))
            return;
        // The click itself gave a text field the focus (a rename button): the field keeps it.
        if (focus && focus != focusAtPress && EditorTypingSession::isEditableTextInput(focus))
            return;
        if (target)
            resignStrayTextFocus(target);
    });
}

void PlaybackHotkeys::resignStrayTextFocus(QWidget* window)
{
    if (window) {
        QWidget* focus = window->focusWidget();
        // A text view keeps the focus where a line edit gives it back to the window.
        const bool textView = isTextView(focus) && EditorTypingSession::isFreeformTextEditing(focus);
        if (EditorTypingSession::isEditableTextInput(focus))
            focus->clearFocus();
        if (textView)
            focusCanvasOrNothing(window);
    }
    EditorTypingSession::requestEndOfTextEditingOf(window);
    refreshTypingLater(window);
}

void PlaybackHotkeys::focusCanvasOrNothing(QWidget* window)
{
    QWidget* catcher = window ? PreviewCanvasHotkeys::activeIn(window) : nullptr;
    if (catcher && catcher->isVisible()) {
        catcher->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (QWidget* focus = window ? window->focusWidget() : nullptr)
        focus->clearFocus();
}

void PlaybackHotkeys::noteFreeformTyping(QWidget* receiver)
{
    QMetaObject::invokeMethod(
        qApp,
        [typing = QPointer(EditorTypingSession::of(receiver))] {
            if (typing)
                typing->setTyping(true);
        },
        Qt::QueuedConnection);
}

void PlaybackHotkeys::refreshTypingLater(QWidget* receiver)
{
    // The receiver's editor, and the one the focus may have moved to meanwhile.
    QMetaObject::invokeMethod(
        qApp,
        [typing = QPointer(EditorTypingSession::of(receiver))] {
            if (typing)
                typing->refresh();
            EditorTypingSession* focused = EditorTypingSession::of(QApplication::focusWidget());
            if (focused && focused != typing)
                focused->refresh();
        },
        Qt::QueuedConnection);
}

PlaybackHotkeyCatcher::PlaybackHotkeyCatcher(PlaybackHotkeys::Actions actions, QWidget* scope, QObject* parent)
    : QObject(parent)
    , m_scope(scope)
{
    update(std::move(actions));
}

PlaybackHotkeyCatcher::~PlaybackHotkeyCatcher()
{
    PlaybackHotkeys& filter = PlaybackHotkeys::filter();
    filter.m_catchers.removeAll(this);
    filter.m_actions = {}; // no action of this catcher may run after it
}

void PlaybackHotkeyCatcher::update(PlaybackHotkeys::Actions actions)
{
    m_actions = std::move(actions);
    PlaybackHotkeys& filter = PlaybackHotkeys::filter();
    filter.m_catchers.removeAll(this);
    filter.m_catchers.append(this);
    PlaybackHotkeys::installIfNeeded();
}

} // namespace velotrine

#include "moc_PlaybackHotkeys.cpp"
