#include "Features/Screenshots/ScreenshotEditorView.h"

#include "App/DesignSystem/DestructiveConfirmation.h"
#include "App/DesignSystem/HairlineRule.h"
#include "App/DesignSystem/WidgetChromeColor.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Screenshots/ScreenshotCanvas.h"
#include "Features/Screenshots/ScreenshotCanvasRow.h"
#include "Features/Screenshots/ScreenshotComposite.h"
#include "Features/Screenshots/ScreenshotCrop.h"
#include "Features/Screenshots/ScreenshotEditorFooter.h"
#include "Features/Screenshots/ScreenshotEditorToolbar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>

namespace velotrine {

namespace {

QString key(const char* name) { return QString::fromLatin1(name); }

} // namespace

ScreenshotEditorView::ScreenshotEditorView(
    const QImage& image, Actions actions, UserDefaults* defaults, QWidget* parent)
    : QWidget(parent)
    , m_image(image)
    , m_actions(std::move(actions))
    , m_defaults(defaults)
{
    if (m_defaults) {
        if (const auto raw = m_defaults->stringValue(key(kExportFormatKey)))
            m_state.exportFormatRaw = *raw;
        if (m_defaults->contains(key(kExportQualityKey)))
            m_state.exportQuality = m_defaults->doubleValue(key(kExportQualityKey));
    }
    setAutoFillBackground(true);
    followChromeColor(this, QPalette::Window, &VelotrinePalette::surface);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_toolbarRow = new QWidget(this);
    m_toolbarLayout = new QHBoxLayout(m_toolbarRow);
    m_toolbarLayout->setContentsMargins(20, 10, 20, 10);
    m_toolbarLayout->setSpacing(10);
    m_toolbar = new ScreenshotEditorToolbar(access(), m_toolbarRow);
    m_toolbarLayout->addWidget(m_toolbar);
    column->addWidget(m_toolbarRow);
    column->addWidget(hairlineRule(this));

    auto* centre = new QWidget(this);
    auto* centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(16, 16, 16, 16);
    m_canvas = new ScreenshotCanvas(access(), this);
    connect(m_canvas, &ScreenshotCanvas::applyCropRequested, this, &ScreenshotEditorView::applyCrop);
    m_canvasRow = new ScreenshotCanvasRow(m_canvas, centre);
    centreLayout->addWidget(m_canvasRow);
    column->addWidget(centre, 1);
    column->addWidget(hairlineRule(this));

    ScreenshotEditorFooter::Shown shown;
    shown.copy = bool(m_actions.onCopy);
    shown.save = bool(m_actions.onSave);
    shown.newCapture = bool(m_actions.onClearCapture);
    m_footer = new ScreenshotEditorFooter(shown, this);
    column->addWidget(m_footer);
    connect(m_footer, &ScreenshotEditorFooter::copyClicked, this, &ScreenshotEditorView::copy);
    connect(m_footer, &ScreenshotEditorFooter::saveClicked, this, &ScreenshotEditorView::save);
    connect(m_footer, &ScreenshotEditorFooter::newCaptureClicked, this, &ScreenshotEditorView::newCapture);
    connect(m_footer, &ScreenshotEditorFooter::formatPicked, this, [this](ScreenshotExportFormat format) {
        edit([format](
                 ScreenshotEditorState& state) { state.exportFormatRaw = ScreenshotExportFormats::rawValue(format); });
    });
    connect(m_footer, &ScreenshotEditorFooter::qualityPicked, this,
        [this](double quality) { edit([quality](ScreenshotEditorState& state) { state.exportQuality = quality; }); });

    if (m_actions.onCopy) {
        auto* copyKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+C")), this);
        copyKey->setContext(Qt::WidgetWithChildrenShortcut);
        connect(copyKey, &QShortcut::activated, this, &ScreenshotEditorView::copy);
    }
    if (m_actions.onSave) {
        auto* saveKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), this);
        saveKey->setContext(Qt::WidgetWithChildrenShortcut);
        connect(saveKey, &QShortcut::activated, this, &ScreenshotEditorView::save);
    }
    setFocusPolicy(Qt::StrongFocus);
    m_canvasRow->setImage(m_image);
    showState();
}

ScreenshotEditorAccess ScreenshotEditorView::access()
{
    return { [this]() -> const ScreenshotEditorState& { return m_state; },
        [this](const ScreenshotEditorAccess::Change& change) { edit(change); } };
}

void ScreenshotEditorView::setImage(const QImage& image)
{
    m_image = image;
    m_canvasRow->setImage(image);
    m_canvas->showState();
}

void ScreenshotEditorView::setStatusMessage(const std::optional<QString>& message)
{
    m_footer->setStatusMessage(message);
}

void ScreenshotEditorView::edit(const std::function<void(ScreenshotEditorState&)>& change)
{
    const QString formatBefore = m_state.exportFormatRaw;
    const double qualityBefore = m_state.exportQuality;
    change(m_state);
    if (m_defaults && m_state.exportFormatRaw != formatBefore)
        m_defaults->setValue(key(kExportFormatKey), m_state.exportFormatRaw);
    if (m_defaults && m_state.exportQuality != qualityBefore)
        m_defaults->setValue(key(kExportQualityKey), m_state.exportQuality);
    showState();
    emit stateChanged();
}

void ScreenshotEditorView::showState()
{
    m_footer->setFormatRaw(m_state.exportFormatRaw);
    m_footer->setQuality(m_state.exportQuality);
    m_toolbar->showState();
    m_canvas->showState();
}

void ScreenshotEditorView::applyCrop()
{
    std::optional<QImage> cropped;
    edit([&](ScreenshotEditorState& state) { cropped = ScreenshotCrop::applyCrop(state, m_image); });
    if (!cropped)
        return;
    ++m_crops;
    if (m_actions.writeImage)
        m_actions.writeImage(*cropped);
    else
        setImage(*cropped);
}

bool ScreenshotEditorView::isEditorKey(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (event.key() == Qt::Key_Z)
        return modifiers == Qt::ControlModifier;
    return (event.key() == Qt::Key_Delete || event.key() == Qt::Key_Backspace) && modifiers == Qt::NoModifier;
}

bool ScreenshotEditorView::event(QEvent* event)
{
    // Edit ▸ Undo is a window shortcut of the same key: claimed here, Ctrl+Z neither stays
    // ambiguous nor undoes the open project's last edit behind the user's back.
    if (event->type() == QEvent::ShortcutOverride && isEditorKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void ScreenshotEditorView::keyPressEvent(QKeyEvent* event)
{
    const bool typing = qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr;
    if (isEditorKey(*event)) {
        if (event->key() == Qt::Key_Z) {
            if (ScreenshotEditorModel::canUndo(m_state))
                edit([](ScreenshotEditorState& state) { ScreenshotEditorModel::undoLast(state); });
        } else if (ScreenshotEditorModel::canDeleteSelection(m_state)) {
            edit([](ScreenshotEditorState& state) { ScreenshotEditorModel::deleteSelected(state); });
        }
        return;
    }
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (returnKey && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (m_state.tool == ScreenshotEditorModel::Tool::crop && m_state.cropDraft && !m_state.dragStart && !typing)
            applyCrop();
        return;
    }
    QWidget::keyPressEvent(event);
}

QImage ScreenshotEditorView::renderComposite()
{
    edit([](ScreenshotEditorState& state) { ScreenshotEditorModel::commitEditing(state); });
    if (m_image.isNull())
        return {};
    return ScreenshotComposite::renderComposite(m_image, m_state.shapes);
}

void ScreenshotEditorView::copy()
{
    if (!m_actions.onCopy)
        return;
    const QImage composite = renderComposite();
    if (composite.isNull())
        return;
    m_actions.onCopy(composite);
    m_kept = currentWork();
}

QCoro::Task<> ScreenshotEditorView::save()
{
    if (!m_actions.onSave)
        co_return;
    const QImage composite = renderComposite();
    if (composite.isNull())
        co_return;
    const ScreenshotExportFormat format
        = ScreenshotExportFormats::fromRawValue(m_state.exportFormatRaw).value_or(ScreenshotExportFormat::png);
    // Marks made while the file is written are not in it.
    const KeptWork saving = currentWork();
    QPointer<ScreenshotEditorView> self(this);
    const bool written = co_await m_actions.onSave(composite, format, m_state.exportQuality);
    if (self && written)
        m_kept = saving;
}

bool ScreenshotEditorView::hasUnkeptWork() const { return currentWork() != m_kept; }

void ScreenshotEditorView::newCapture()
{
    if (!m_actions.onClearCapture)
        return;
    if (!hasUnkeptWork()) {
        m_actions.onClearCapture();
        return;
    }
    QPointer<ScreenshotEditorView> self(this);
    confirmDestructive(window(), QStringLiteral("discardScreenshotConfirmation"),
        QStringLiteral("Discard this screenshot?"),
        QStringLiteral("The marks and crop made since the last Save or Copy will be lost."), QStringLiteral("Discard"),
        [self] {
            if (self && self->m_actions.onClearCapture)
                self->m_actions.onClearCapture();
        });
}

} // namespace velotrine

#include "moc_ScreenshotEditorView.cpp"
