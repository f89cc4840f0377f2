#include "Features/Editor/Preview/TextEditing/CanvasTextEditSession.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "Core/Commands/AddTextClipCommand.h"
#include "Core/Models/ColorHex.h"
#include "Core/Text/TextBoxFitting.h"
#include "Features/Editor/Preview/Layers/ClipLayerViews.h"
#include "Features/Editor/Preview/TextEditing/CanvasInlineTextPainter.h"
#include "Render/Layers/LayerMotion.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

QFont::Capitalization inlineCapitalization(TextClipStyle::TextCase textCase, QFont::Capitalization current)
{
    // The draft keeps the typed letters; the font shows the case, so positions stay the text's.
    switch (textCase) {
    case TextClipStyle::TextCase::uppercase:
        return QFont::AllUppercase;
    case TextClipStyle::TextCase::lowercase:
        return QFont::AllLowercase;
    case TextClipStyle::TextCase::capitalize:
        return QFont::Capitalize;
    case TextClipStyle::TextCase::smallCaps:
    case TextClipStyle::TextCase::none:
        break;
    }
    return current;
}

} // namespace

CanvasTextEditSession::CanvasTextEditSession(QWidget& stage, EditorTypingSession& typing, Hooks hooks)
    : m_stage(stage)
    , m_typing(typing)
    , m_hooks(std::move(hooks))
{
    m_blink.setTimerType(Qt::CoarseTimer);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_caretShown = !m_caretShown;
        m_stage.update(caretUpdateRect());
    });
    connect(&m_typing, &EditorTypingSession::endTextEditingRequested, this, [this] { end(); });
}

CanvasTextEditSession::~CanvasTextEditSession() { m_typing.clearInPlaceEditor(&m_stage); }

void CanvasTextEditSession::sync(const TextOverlayView* record, const Placement& placement, bool editable)
{
    if (m_ending)
        return;
    const std::optional<QUuid> named = m_hooks.editingClipID ? m_hooks.editingClipID() : std::nullopt;
    if (m_editor && (!editable || named != m_clipID || !record || record->clipID() != m_clipID)) {
        // The binding moved on, the tool changed or the record left the stack (undo, deletion,
        // another scope, the playhead off the clip): the edit ends here, not by a focus loss.
        finish(true);
    }
    if (!record || !editable || !named || record->clipID() != named)
        return;
    if (!m_editor)
        begin(*record, placement);
    else
        place(*record, placement);
}

void CanvasTextEditSession::place(const TextOverlayView& record, const Placement& placement)
{
    const TextOverlayFields& fields = record.fields();
    Source source;
    source.style = record.resolvedStyle();
    source.sampledPose = record.ClipLayerView<TextOverlayFields>::pose();
    source.clampsToCanvas = fields.clip.kind != ClipKind::title;
    source.tilted = record.usesPosedPreview();
    if (!source.tilted && !fields.motionHeld)
        source.motion = source.style.motionSample(fields.time, fields.clip.start.seconds, fields.clip.endSeconds());
    const bool moved = !(source == m_source) || placement.fitted != m_placement.fitted
        || placement.view != m_placement.view || placement.textCanvas != m_placement.textCanvas;
    m_source = std::move(source);
    m_placement = placement;
    if (moved)
        layOut();
}

void CanvasTextEditSession::layOut()
{
    const TextClipStyle& style = m_source.style;
    const Placement& placement = m_placement;
    const QSizeF canvas(std::max(placement.textCanvas.width(), 1.0), std::max(placement.textCanvas.height(), 1.0));
    // Laid out as the renderer lays it, on the canvas it lays texts out at: the lines break at
    // the same places and the text does not jump when the edit ends.
    const double scale = canvas.height() / 1080;
    const double fontSize = std::max(style.fontSize * scale, 10.0);
    const double padding = std::max(style.padding, 0.0) * scale;
    CanvasInlineTextEditor::Look look;
    look.text = StyledText::attributedString(style, fontSize, scale, StrokePaint::fill(), std::nullopt);
    look.text.font.setCapitalization(inlineCapitalization(style.textCase, look.text.font.capitalization()));
    QColor ink = ColorHex::nsColor(style.colorHex).value_or(QColor(Qt::white));
    ink.setAlphaF(float(std::clamp(std::max(style.fillOpacity, 0.15), 0.0, 1.0)));
    look.text.foreground = ink;
    look.vertical = style.verticalAlign;

    LayerTransform pose = m_source.sampledPose;
    if (style.boxSizing != TextClipStyle::BoxSizing::fixed && !style.pathClipID) {
        TextClipStyle typed = style;
        typed.text = m_editor->draft();
        // Fitted on that canvas, as the renderer fits it.
        pose = TextBoxFitting::fittedTransform(typed, pose, canvas.width(), canvas.height(), m_source.clampsToCanvas);
    }
    // A flat text is edited where it is drawn: its motion, rotation and flips. A tilted one
    // is edited flat, turned only by its own rotation. No opacity either way.
    const bool tilted = m_source.tilted;
    const TextClipStyle::MotionSample& motion = m_source.motion;
    LayerTransform posed = pose;
    posed.x += motion.offsetX;
    posed.y += motion.offsetY;
    posed.rotation += motion.rotation;
    const QRectF box = LayerMotion::box(posed, canvas);
    look.box = box.size();
    look.textRect = QRectF(QPointF(0, 0), box.size()).adjusted(padding, padding, -padding, -padding);

    QTransform boxToCanvas;
    boxToCanvas.translate(box.center().x(), box.center().y());
    if (std::abs(posed.rotation) > LayerMotion::kAngleThreshold)
        boxToCanvas.rotate(posed.rotation);
    if (!tilted)
        boxToCanvas.scale(pose.flipHorizontal ? -1 : 1, pose.flipVertical ? -1 : 1);
    boxToCanvas.translate(-box.width() / 2, -box.height() / 2);
    if (std::abs(motion.scale - 1) > 0.001) {
        boxToCanvas.translate(box.width() / 2, box.height() / 2);
        boxToCanvas.scale(motion.scale, motion.scale);
        boxToCanvas.translate(-box.width() / 2, -box.height() / 2);
    }
    const QRectF& fitted = placement.fitted;
    const QTransform canvasToWidget
        = QTransform::fromScale(fitted.width() / canvas.width(), fitted.height() / canvas.height())
        * QTransform::fromTranslate(fitted.left(), fitted.top()) * placement.view;
    const QRectF before = widgetBounds();
    m_boxToWidget = boxToCanvas * canvasToWidget;
    m_box = box.size();
    m_deviceScale = canvas.height() / std::max(fitted.height() * std::max(placement.view.m22(), 1e-3), 1e-3);
    m_editor->setLook(std::move(look));
    if (before != widgetBounds())
        edited(before);
}

void CanvasTextEditSession::begin(const TextOverlayView& record, const Placement& placement)
{
    m_clipID = record.clipID();
    m_toldPartShown = false;
    const QString& text = record.resolvedStyle().text;
    m_editor = std::make_unique<CanvasInlineTextEditor>(text, CanvasInlineTextEditor::Look {});
    // A new clip's placeholder is there to be typed over.
    if (text == AddTextClipCommand::placeholderText(AddTextClipCommand::Role::title)
        || text == AddTextClipCommand::placeholderText(AddTextClipCommand::Role::subtitle))
        m_editor->selectAll();
    m_source = {};
    m_placement = {};
    place(record, placement);
    layOut();
    m_stage.setAttribute(Qt::WA_InputMethodEnabled, true);
    m_stage.setFocus(Qt::OtherFocusReason);
    QPointer<QWidget> stage(&m_stage);
    m_typing.setInPlaceEditor(
        &m_stage, [this, stage](QPointF global) { return stage && contains(stage->mapFromGlobal(global)); });
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    m_caretShown = true;
    if (flash > 0) {
        m_blink.setInterval(flash / 2);
        m_blink.start();
    }
    if (QInputMethod* method = QGuiApplication::inputMethod())
        method->update(Qt::ImQueryAll);
    m_stage.update();
}

void CanvasTextEditSession::end()
{
    if (m_editor)
        finish(true);
}

void CanvasTextEditSession::finish(bool keepsText)
{
    if (!m_editor || m_ending || !m_editor->takeEnd())
        return;
    m_ending = true;
    // The input method hands over what it holds first; a preedit left after that is kept.
    if (QInputMethod* method = QGuiApplication::inputMethod(); method && m_stage.hasFocus())
        method->commit();
    m_editor->commitPreedit();
    const QString draft = m_editor->draft();
    const QString initial = m_editor->initialText();
    const QRectF shown = widgetBounds();
    const QUuid id = m_clipID.value_or(QUuid());
    m_editor.reset();
    m_clipID.reset();
    m_blink.stop();
    m_dragging = false;
    m_stage.setAttribute(Qt::WA_InputMethodEnabled, false);
    m_typing.clearInPlaceEditor(&m_stage);
    if (QInputMethod* method = QGuiApplication::inputMethod())
        method->update(Qt::ImEnabled);
    if (keepsText && draft != initial && m_hooks.storedClip && m_hooks.commit) {
        // The content alone: no pose or style is written, so an animated text keeps its keys.
        if (const std::optional<TimelineClip> stored = m_hooks.storedClip(id)) {
            TimelineClip after = *stored;
            after.applyTextContentEdit(draft);
            m_hooks.commit(after, *stored);
        }
    }
    if (m_hooks.editingClipID && m_hooks.editingClipID() == id && m_hooks.clearEditingClipID)
        m_hooks.clearEditingClipID();
    m_typing.refresh();
    m_ending = false;
    m_stage.update(shown.toAlignedRect().adjusted(-2, -2, 2, 2));
}

QPointF CanvasTextEditSession::boxPoint(QPointF widgetPosition) const
{
    return m_boxToWidget.inverted().map(widgetPosition);
}

bool CanvasTextEditSession::contains(QPointF widgetPosition) const
{
    return m_editor && QRectF(QPointF(0, 0), m_box).contains(boxPoint(widgetPosition));
}

QRectF CanvasTextEditSession::widgetBounds() const
{
    if (!m_editor)
        return {};
    QRectF area(QPointF(0, 0), m_box);
    const TextBoxLayout& layout = m_editor->layout();
    area |= QRectF(0, layout.blockTop, m_box.width(), layout.blockHeight);
    area |= m_editor->caretRect(kCaretWidth * m_deviceScale);
    return m_boxToWidget.mapRect(area);
}

QRect CanvasTextEditSession::caretUpdateRect() const
{
    if (!m_editor)
        return {};
    return m_boxToWidget.mapRect(m_editor->caretRect(kCaretWidth * m_deviceScale))
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

void CanvasTextEditSession::refit()
{
    if (m_editor && m_source.style.boxSizing != TextClipStyle::BoxSizing::fixed && !m_source.style.pathClipID)
        layOut();
}

CanvasTextEditSession::Shown CanvasTextEditSession::shown() const
{
    return { m_boxToWidget, m_box, widgetBounds(), m_editor->ink(kCaretWidth * m_deviceScale) };
}

void CanvasTextEditSession::edited(const Shown& before)
{
    if (before.boxToWidget != m_boxToWidget || before.box != m_box)
        return edited(before.bounds); // a box that follows its text was fitted again
    // Typing at the end of a long text changes its last line, not the box.
    editedArea(m_boxToWidget.mapRect(CanvasInlineTextEditor::changedArea(before.ink, shown().ink)));
}

void CanvasTextEditSession::edited(const QRectF& before) { editedArea(before | widgetBounds()); }

void CanvasTextEditSession::editedArea(const QRectF& widgetArea)
{
    // A paste of a whole book is kept whole; once per edit the user hears why the box shows
    // only its start.
    if (m_editor && !m_toldPartShown && m_editor->showsOnlyPart()) {
        m_toldPartShown = true;
        if (m_hooks.notice)
            m_hooks.notice(QStringLiteral(
                "This text is longer than its box can show. All of it is kept; only the part that fits is shown."));
    }
    m_caretShown = true;
    if (m_blink.isActive())
        m_blink.start();
    m_stage.update(widgetArea.toAlignedRect().adjusted(-2, -2, 2, 2));
    if (QInputMethod* method = QGuiApplication::inputMethod())
        method->update(Qt::ImCursorRectangle | Qt::ImCursorPosition | Qt::ImAnchorPosition | Qt::ImSurroundingText
            | Qt::ImCurrentSelection);
}

bool CanvasTextEditSession::shortcutOverride(QKeyEvent& event)
{
    if (!m_editor || !CanvasInlineTextEditor::takesKey(event))
        return false;
    event.accept();
    return true;
}

bool CanvasTextEditSession::keyPress(QKeyEvent& event)
{
    if (!m_editor)
        return false;
    const Shown before = shown();
    switch (m_editor->keyPress(event)) {
    case CanvasInlineTextEditor::KeyResult::ignored:
        return false;
    case CanvasInlineTextEditor::KeyResult::handled:
        refit();
        edited(before);
        event.accept();
        return true;
    case CanvasInlineTextEditor::KeyResult::endRequested:
        event.accept();
        finish(true);
        return true;
    }
    return false;
}

bool CanvasTextEditSession::inputMethodEvent(QInputMethodEvent& event)
{
    if (!m_editor)
        return false;
    const Shown before = shown();
    m_editor->inputMethod(event);
    refit();
    edited(before);
    event.accept();
    return true;
}

QVariant CanvasTextEditSession::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (!m_editor)
        return query == Qt::ImEnabled ? QVariant(false) : QVariant();
    switch (query) {
    case Qt::ImCursorRectangle:
        // A turned caret gives its bounding rect.
        return m_boxToWidget.mapRect(m_editor->caretRect(kCaretWidth * m_deviceScale));
    case Qt::ImFont: {
        QFont font = m_editor->look().text.font;
        font.setPointSizeF(std::max(font.pixelSize() > 0 ? font.pixelSize() / m_deviceScale : 10.0, 1.0));
        return font;
    }
    default:
        return m_editor->inputMethodQuery(query);
    }
}

void CanvasTextEditSession::focusOut(const QFocusEvent& event)
{
    // A menu, the menu bar or another window keeps the edit.
    const Qt::FocusReason reason = event.reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    end();
}

bool CanvasTextEditSession::mousePress(const QMouseEvent& event)
{
    if (!m_editor || event.button() != Qt::LeftButton || !contains(event.position()))
        return false;
    const Shown before = shown();
    m_editor->pressAt(boxPoint(event.position()), event.modifiers() & Qt::ShiftModifier);
    m_dragging = true;
    m_stage.setFocus(Qt::MouseFocusReason);
    edited(before);
    return true;
}

bool CanvasTextEditSession::mouseDoubleClick(const QMouseEvent& event)
{
    if (!m_editor || event.button() != Qt::LeftButton || !contains(event.position()))
        return false;
    const Shown before = shown();
    m_editor->selectWordAt(boxPoint(event.position()));
    m_dragging = false;
    edited(before);
    return true;
}

bool CanvasTextEditSession::mouseMove(const QMouseEvent& event)
{
    if (!m_editor || !m_dragging || !(event.buttons() & Qt::LeftButton))
        return false;
    const Shown before = shown();
    m_editor->dragTo(boxPoint(event.position()));
    edited(before);
    return true;
}

bool CanvasTextEditSession::mouseRelease(const QMouseEvent& event)
{
    if (!m_dragging || event.button() != Qt::LeftButton)
        return false;
    m_dragging = false;
    return true;
}

void CanvasTextEditSession::paint(QPainter& painter) const
{
    if (!m_editor)
        return;
    painter.save();
    painter.setClipping(false);
    painter.setWorldTransform(m_boxToWidget);
    CanvasInlineTextPainter::paint(painter, *m_editor, m_caretShown, kCaretWidth * m_deviceScale);
    painter.restore();
}

} // namespace velotrine

#include "moc_CanvasTextEditSession.cpp"
