#pragma once

#include "Core/Models/LayerTransform.h"
#include "Core/Models/TextClipStyle.h"
#include "Core/Models/TimelineClip.h"
#include "Features/Editor/Preview/TextEditing/CanvasInlineTextEditor.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QTimer>
#include <QTransform>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class QFocusEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class QWidget;

namespace velotrine {

class EditorTypingSession;

class TextOverlayView;

// Typing a text clip's text in place on the canvas stage: the stage's chrome, not a widget.
// The stage hands it, on every refresh, the text record its editing binding names (if shown)
// and where the frame lies; it opens the editor (CanvasInlineTextEditor) over that record,
// places it where the renderer draws the text, takes the stage's keys, input-method events
// and the mouse in the box, paints it, and ends the edit exactly once: Escape, a focus loss
// (not to a menu or another window), endTextEditingRequested, a tool change, the stage hiding
// or the record leaving the stack. The end commits the draft as one undo step when it
// changed and the clip still exists, then clears the binding; the stage keeps the focus.
//
// The draft reaches neither the project nor the live overrides, so typing changes no frame.
// Main thread only.
class CanvasTextEditSession final : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        // The clip as stored, none when it is gone.
        std::function<std::optional<TimelineClip>(const QUuid&)> storedClip;
        // One undoable change: the edited clip first, the stored one second.
        std::function<void(const TimelineClip& after, const TimelineClip& before)> commit;
        // The editing binding, read and cleared.
        std::function<std::optional<QUuid>()> editingClipID;
        std::function<void()> clearEditingClipID;
        // A notice for the user, in words.
        std::function<void(const QString&)> notice;
    };

    // Where the renderer's frame lies on the stage.
    struct Placement {
        QRectF fitted; // the canvas on the stage, unzoomed points
        QTransform view; // the stage's view zoom and pan
        QSizeF textCanvas; // the canvas the frame's texts are laid out at, pixels (the project's)
    };

    // `typing` is the editor session's; it outlives this.
    CanvasTextEditSession(QWidget& stage, EditorTypingSession& typing, Hooks hooks);
    ~CanvasTextEditSession() override;

    // After each refresh: `record` is the shown text record the binding names (none when it
    // names none, or it is not shown), `editable` whether the tool allows editing.
    void sync(const TextOverlayView* record, const Placement& placement, bool editable);
    // Ends a running edit, keeping the text.
    void end();

    bool isEditing() const { return m_editor != nullptr; }
    const CanvasInlineTextEditor* editor() const { return m_editor.get(); }
    std::optional<QUuid> clipID() const { return m_clipID; }
    // Text-box coordinates (pixels of the text canvas) to stage widget points.
    const QTransform& boxToWidget() const { return m_boxToWidget; }
    // Whether a stage widget point lies in the edited box.
    bool contains(QPointF widgetPosition) const;
    bool caretShown() const { return m_caretShown; }
    // The stage area the caret covers, widget points.
    QRect caretUpdateRect() const;

    // The stage's events while editing; each answers whether it took the event.
    bool keyPress(QKeyEvent& event);
    bool shortcutOverride(QKeyEvent& event);
    bool inputMethodEvent(QInputMethodEvent& event);
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const;
    void focusOut(const QFocusEvent& event);
    bool mousePress(const QMouseEvent& event);
    bool mouseDoubleClick(const QMouseEvent& event);
    bool mouseMove(const QMouseEvent& event);
    bool mouseRelease(const QMouseEvent& event);
    // Paints the editor over the frame (the painter's transform is replaced and restored).
    void paint(QPainter& painter) const;

    // The caret's width in stage points.
    static constexpr double kCaretWidth = 1.5;

private:
    // What the editor is placed from: the record's style and pose at its time.
    struct Source {
        TextClipStyle style;
        LayerTransform sampledPose; // before fitting to the text
        bool clampsToCanvas = true;
        bool tilted = false;
        TextClipStyle::MotionSample motion;
        bool operator==(const Source&) const = default;
    };

    void begin(const TextOverlayView& record, const Placement& placement);
    void place(const TextOverlayView& record, const Placement& placement);
    // Lays the editor out from the source and the draft: a box that follows its text grows
    // with what is typed, as the renderer fits it.
    void layOut();
    // After an edit: a box that follows its text is fitted again.
    void refit();
    void finish(bool keepsText);
    // What shows before an edit: an edit in place repaints only what it changed.
    struct Shown {
        QTransform boxToWidget;
        QSizeF box;
        QRectF bounds; // widget points
        CanvasInlineTextEditor::Ink ink;
    };
    Shown shown() const;
    // The draft or the caret moved: repaint what changed, restart the blink, tell the IM.
    void edited(const Shown& before);
    // The box moved (widget bounds before): repaint both places.
    void edited(const QRectF& before);
    void editedArea(const QRectF& widgetArea);
    QRectF widgetBounds() const;
    QPointF boxPoint(QPointF widgetPosition) const;

    QWidget& m_stage;
    EditorTypingSession& m_typing;
    Hooks m_hooks;
    std::unique_ptr<CanvasInlineTextEditor> m_editor;
    std::optional<QUuid> m_clipID;
    Source m_source;
    Placement m_placement;
    QTransform m_boxToWidget;
    QSizeF m_box;
    double m_deviceScale = 1; // device pixels per stage point
    QTimer m_blink;
    bool m_caretShown = true;
    bool m_dragging = false;
    bool m_ending = false;
    bool m_toldPartShown = false; // this edit said that its box shows only part of the text
};

} // namespace velotrine
