#include "Features/Screenshots/ScreenshotCanvas.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/ColorHex.h"
#include "Features/Screenshots/ScreenshotAnnotationGeometry.h"
#include "Features/Screenshots/ScreenshotCanvasPainter.h"
#include "Features/Screenshots/ScreenshotCrop.h"
#include "Features/Screenshots/ScreenshotCropBar.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace velotrine {

namespace {

namespace Geometry = ScreenshotAnnotationGeometry;
using ScreenshotEditorModel::Tool;

constexpr qreal kCanvasRadius = 8;

} // namespace

ScreenshotCanvas::ScreenshotCanvas(ScreenshotEditorAccess access, QWidget* parent)
    : QWidget(parent)
    , m_access(std::move(access))
    , m_noteField(new QLineEdit(this))
{
    setFocusPolicy(Qt::ClickFocus);
    m_noteField->setPlaceholderText(QStringLiteral("Type here"));
    m_noteField->setFrame(false);
    m_noteField->setTextMargins(ScreenshotCanvasPainter::kNoteFieldInsetX, ScreenshotCanvasPainter::kNoteFieldInsetY,
        ScreenshotCanvasPainter::kNoteFieldInsetX, ScreenshotCanvasPainter::kNoteFieldInsetY);
    m_noteField->setAccessibleName(QStringLiteral("Note"));
    m_noteField->hide();
    m_noteField->installEventFilter(this);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
    connect(m_noteField, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_access.edit([&text](ScreenshotEditorState& state) { state.draftText = text; });
    });
    connect(m_noteField, &QLineEdit::returnPressed, this, &ScreenshotCanvas::commitNote);
}

QSizeF ScreenshotCanvas::imagePoints(const QImage& image)
{
    if (image.isNull())
        return {};
    return QSizeF(image.width(), image.height()) / image.devicePixelRatio();
}

QSizeF ScreenshotCanvas::fittedSize(const QSizeF& imagePoints, const QSizeF& area)
{
    const double width = std::max(1.0, imagePoints.width());
    const double height = std::max(1.0, imagePoints.height());
    const double scale = std::min({ 1.0, area.width() / width, area.height() / height });
    return QSizeF(width * std::max(0.0, scale), height * std::max(0.0, scale));
}

void ScreenshotCanvas::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void ScreenshotCanvas::setCropBar(ScreenshotCropBar* bar)
{
    m_cropBar = bar;
    connect(bar, &ScreenshotCropBar::cancelClicked, this,
        [this] { m_access.edit([](ScreenshotEditorState& state) { state.cropDraft.reset(); }); });
    connect(bar, &ScreenshotCropBar::applyClicked, this, &ScreenshotCanvas::applyCropRequested);
    bar->hide();
}

void ScreenshotCanvas::showState()
{
    const ScreenshotEditorState& state = m_access.state();
    showNoteField(state);
    showCropBar(state);
    repaintFor(state);
}

ScreenshotCanvas::LayerKey ScreenshotCanvas::layerKey(const ScreenshotEditorState& state) const
{
    std::optional<QRectF> noteField;
    if (const ScreenshotEditorModel::Annotation* note
        = state.editingID ? ScreenshotEditorModel::findMark(state, *state.editingID) : nullptr)
        noteField = ScreenshotCanvasPainter::noteFieldBox(state, *note, canvasSize());
    return { m_image.cacheKey(), state.shapes, state.selectedID, state.editingID, noteField,
        VelotrineChromeContext::palette().brandAccent };
}

void ScreenshotCanvas::repaintFor(const ScreenshotEditorState& state)
{
    // While only the mark being dragged out changes, only where it was and where it is now
    // is painted again.
    std::optional<QRect> preview;
    if (const std::optional<ScreenshotEditorModel::Annotation> mark
        = ScreenshotCanvasPainter::previewMark(state, canvasSize()))
        preview = ScreenshotCanvasPainter::paintedArea(*mark, canvasSize());
    const bool cropping = state.tool == Tool::crop;
    if (m_layerKey == layerKey(state) && !cropping && !m_cropShown) {
        const QRect dirty = m_previewArea.value_or(QRect()) | preview.value_or(QRect());
        if (!dirty.isEmpty())
            update(dirty);
    } else {
        update();
    }
    m_previewArea = preview;
    m_cropShown = cropping;
}

void ScreenshotCanvas::showNoteField(const ScreenshotEditorState& state)
{
    const ScreenshotEditorModel::Annotation* note
        = state.editingID ? ScreenshotEditorModel::findMark(state, *state.editingID) : nullptr;
    if (!note || m_image.isNull()) {
        if (noteFieldTakesKeys())
            setFocus(Qt::OtherFocusReason);
        m_noteField->hide();
        m_shownEditingID.reset();
        m_selectOnFocus = false;
        return;
    }
    if (std::exchange(m_shownEditingID, state.editingID) != state.editingID)
        m_selectOnFocus = true;
    m_noteField->setGeometry(ScreenshotCanvasPainter::noteFieldBox(state, *note, canvasSize()).toRect());
    const QFont font = ScreenshotCanvasPainter::noteFont(note->fontSize);
    if (m_noteField->font() != font)
        m_noteField->setFont(font);
    const QColor color = ColorHex::color(note->colorHex).value_or(QColor(Qt::red));
    QPalette palette = m_noteField->palette();
    if (palette.color(QPalette::Text) != color) {
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, color);
        palette.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 128));
        m_noteField->setPalette(palette);
    }
    if (m_noteField->text() != state.draftText)
        m_noteField->setText(state.draftText);
    m_noteField->show();
    if (noteFieldTakesKeys() && std::exchange(m_selectOnFocus, false))
        m_noteField->selectAll(); // another note opened while the field had the keys
    if (!state.textFieldFocused) {
        if (noteFieldTakesKeys())
            setFocus(Qt::OtherFocusReason);
        return;
    }
    if (noteFieldTakesKeys() || m_focusQueued)
        return;
    m_focusQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_focusQueued = false;
        if (!m_access.state().textFieldFocused || !m_noteField->isVisible())
            return;
        m_noteField->setFocus(Qt::OtherFocusReason);
        // As a text field taking the focus does on the desktops the editor comes from, the
        // words are selected when the edit begins, so typing replaces the "Note" a new note
        // starts with; later changes leave the words and the cursor as the user has them.
        if (std::exchange(m_selectOnFocus, false))
            m_noteField->selectAll();
    });
}

bool ScreenshotCanvas::noteFieldTakesKeys() const
{
    // Not hasFocus(): it is false while another window of the program is the active one
    // (the focus after a capture or a panel may rest there), though the keys of this window
    // still reach the field.
    return m_noteField->isVisible() && window()->focusWidget() == m_noteField;
}

void ScreenshotCanvas::showCropBar(const ScreenshotEditorState& state)
{
    if (!m_cropBar)
        return;
    const bool shown
        = !m_image.isNull() && !isHidden() && state.tool == Tool::crop && state.cropDraft && !state.dragStart;
    const std::optional<QRectF> rect = shown ? ScreenshotCrop::shownRect(state, canvasSize()) : std::nullopt;
    m_cropBar->setVisible(rect.has_value());
    if (!rect)
        return;
    m_cropBar->centreOn(mapToParent(ScreenshotCrop::actionBarCentre(*rect, canvasSize())));
    m_cropBar->raise();
}

void ScreenshotCanvas::commitNote()
{
    m_access.edit([](ScreenshotEditorState& state) { ScreenshotEditorModel::commitEditing(state); });
}

bool ScreenshotCanvas::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_noteField)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        // The line edit ignores Escape; it commits as Return does and keeps the words.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            commitNote();
            return true;
        }
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // The field's focus is the state's flag both ways, so a later change does not take
        // the focus back from a control the user went to.
        const bool focused = event->type() == QEvent::FocusIn;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !m_noteField->isVisible())
            break;
        if (m_access.state().textFieldFocused != focused && m_access.state().editingID)
            m_access.edit([focused](ScreenshotEditorState& state) { state.textFieldFocused = focused; });
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ScreenshotCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    showState();
}

void ScreenshotCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_press = event->position();
    m_dragging = false;
    m_pressWasDoubleClick = false;
}

void ScreenshotCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_press || !(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    const QPointF at = event->position();
    if (!m_dragging && QLineF(*m_press, at).length() < kDragDistance)
        return;
    m_dragging = true;
    const QPointF start = *m_press;
    const QSizeF canvas = canvasSize();
    m_access.edit([&](ScreenshotEditorState& state) { Geometry::dragChanged(state, start, at, canvas); });
}

void ScreenshotCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_press)
        return QWidget::mouseReleaseEvent(event);
    const QPointF start = *m_press;
    const QPointF at = event->position();
    const QSizeF canvas = canvasSize();
    const bool dragged = m_dragging;
    const bool afterDoubleClick = m_pressWasDoubleClick;
    m_press.reset();
    m_dragging = false;
    m_pressWasDoubleClick = false;
    if (dragged)
        m_access.edit([&](ScreenshotEditorState& state) { Geometry::dragEnded(state, start, at, canvas); });
    else if (!afterDoubleClick)
        m_access.edit([&](ScreenshotEditorState& state) { Geometry::tap(state, at, canvas); });
}

void ScreenshotCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    const QPointF at = event->position();
    const QSizeF canvas = canvasSize();
    m_press = at;
    m_dragging = false;
    m_pressWasDoubleClick = true;
    m_access.edit([&](ScreenshotEditorState& state) { Geometry::doubleTap(state, at, canvas); });
}

QPainterPath ScreenshotCanvas::roundedClip() const
{
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), kCanvasRadius, kCanvasRadius);
    return clip;
}

const QPixmap& ScreenshotCanvas::picture()
{
    const qreal ratio = devicePixelRatioF();
    if (m_pixmapKey != m_image.cacheKey() || m_pixmapSize != size() || m_pixmapRatio != ratio) {
        const QSize pixels = (QSizeF(size()) * ratio).toSize().expandedTo(QSize(1, 1));
        m_pixmap = QPixmap::fromImage(m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_pixmap.setDevicePixelRatio(ratio);
        m_pixmapKey = m_image.cacheKey();
        m_pixmapSize = size();
        m_pixmapRatio = ratio;
        m_layerKey.reset();
        ++m_pixmapBuilds;
    }
    return m_pixmap;
}

const QPixmap& ScreenshotCanvas::markLayer()
{
    const QPixmap& under = picture();
    const ScreenshotEditorState& state = m_access.state();
    LayerKey key = layerKey(state);
    if (m_layerKey == key)
        return m_layer;
    m_layer = QPixmap(under.size());
    m_layer.setDevicePixelRatio(under.devicePixelRatio());
    m_layer.fill(Qt::transparent);
    QPainter painter(&m_layer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(roundedClip());
    painter.drawPixmap(QPointF(0, 0), under);
    ScreenshotCanvasPainter::paintMarks(painter, state, canvasSize());
    m_layerKey = std::move(key);
    ++m_layerBuilds;
    return m_layer;
}

void ScreenshotCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_image.isNull() && !rect().isEmpty()) {
        painter.drawPixmap(QPointF(0, 0), markLayer());
        const ScreenshotEditorState& state = m_access.state();
        if (ScreenshotCanvasPainter::hasOverlay(state)) {
            painter.save();
            painter.setClipPath(roundedClip());
            ScreenshotCanvasPainter::paintOverlay(painter, state, canvasSize());
            painter.restore();
        }
    }
    painter.setPen(QPen(VelotrineChromeContext::palette().hairline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCanvasRadius, kCanvasRadius);
}

} // namespace velotrine

#include "moc_ScreenshotCanvas.cpp"
