#include "Features/Timeline/Panel/TimelineToolbar.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/VelotrineProject.h"
#include "Features/Editor/Actions/EditorActionCatalog.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

// Keys as the menus show them on this desktop ("Ctrl+Z", "Backspace"), from the sequences the
// menus and the editor's action table bind.
QString toolbarKeyText(const QKeySequence& key) { return key.toString(QKeySequence::NativeText); }

QString actionKeyText(EditorActionID id)
{
    const QList<QKeySequence>& keys = EditorActionCatalog::entry(id).shortcuts;
    return keys.isEmpty() ? QString() : toolbarKeyText(keys.first());
}

const QString kUndo = QStringLiteral("Undo (%1)").arg(toolbarKeyText(QKeySequence(Qt::CTRL | Qt::Key_Z)));
const QString kRedo = QStringLiteral("Redo (%1)").arg(toolbarKeyText(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
const QString kAddKeyframe = QStringLiteral("Add keyframe at the playhead on the selected clip");
const QString kDeleteKey = actionKeyText(EditorActionID::deleteSelection);
const QString kDeleteKeyframes = QStringLiteral("Delete selected keyframes (%1)").arg(kDeleteKey);
const QString kDeleteRipple = QStringLiteral("Delete selection and close gaps (%1)").arg(kDeleteKey);
const QString kDeleteGaps = QStringLiteral("Delete selection, leave gaps (%1)").arg(kDeleteKey);
const QString kLoopOn = QStringLiteral("Looping on — click to turn off");
const QString kLoopOff = QStringLiteral("Loop playback (play area if set, otherwise the whole timeline)");
const QString kGapsNone = QStringLiteral("Remove gaps — select clips first · %1 packs the main timeline")
                              .arg(actionKeyText(EditorActionID::magnetGaps));
const QString kGapsSelected = QStringLiteral("Remove gaps on the selected layer");
const QString kVoiceoverIdle = QStringLiteral("Record a voiceover onto the Mic track at the playhead (%1)")
                                   .arg(actionKeyText(EditorActionID::toggleVoiceoverRecord));
const QString kVoiceoverRecording = QStringLiteral("Stop recording and place the take on the Mic track");

// The editor's verb of that id, as its menu item runs it.
void trigger(const TimelinePanelCallbacks& callbacks, EditorActionID id)
{
    if (callbacks.onTriggerAction)
        callbacks.onTriggerAction(id);
}

template <typename F> void call(const F& callback)
{
    if (callback)
        callback();
}

} // namespace

TimelineToolbarButton::TimelineToolbarButton(Lucide::Icon icon, const QString& help, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
{
    setToolTip(help);
    setAccessibleName(help);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
}

void TimelineToolbarButton::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    update();
}

void TimelineToolbarButton::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.35);
    else if (isDown())
        painter.setOpacity(0.6);
    QColor color = palette.primaryLabel;
    if (m_toggle) {
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(tile, m_active ? palette.controlFill : palette.toolbarInactiveFill);
        color = m_active ? palette.controlAccent
                         : withOpacity(palette.primaryLabel, palette.primaryLabel.alphaF() * 0.85);
    }
    const QRectF iconRect(width() / 2.0 - 6.5, height() / 2.0 - 6.5, 13, 13);
    LucideIcon::paint(painter, m_icon, iconRect, 2, color);
}

TimelineToolbar::TimelineToolbar(TimelinePanelModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_row(new QHBoxLayout(this))
    , m_zoom(new QSlider(Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("timelineToolbar"));
    setFixedHeight(kHeight);
    m_row->setContentsMargins(12, 8, 12, 8);
    m_row->setSpacing(6);
    const TimelinePanelCallbacks* k = &m_model.callbacks();
    TimelineBindings* b = &m_model.bindings();
    TimelinePanelModel* m = &m_model;

    add(Lucide::Icon::zoomIn, QStringLiteral("Add zoom at playhead (Z) — follows the cursor unless you aim it"),
        [k] { trigger(*k, EditorActionID::addZoomAtPlayhead); });
    add(Lucide::Icon::layers, QStringLiteral("Add a title at the playhead"), [k] { call(k->onAddTitle); });
    add(Lucide::Icon::mic, kVoiceoverIdle, [k] { trigger(*k, EditorActionID::toggleVoiceoverRecord); });
    add(Lucide::Icon::bookmarkPlus, QStringLiteral("Add bookmark at playhead (M)"),
        [k] { trigger(*k, EditorActionID::addMarkerAtPlayhead); });
    addDivider();
    add(Lucide::Icon::undo2, kUndo, [k] { call(k->onUndo); });
    add(Lucide::Icon::redo2, kRedo, [k] { call(k->onRedo); });
    add(Lucide::Icon::diamondPlus, kAddKeyframe, [k] { call(k->onAddKeyframe); });
    add(Lucide::Icon::scissors, QStringLiteral("Split — cut clips at the playhead (B)"),
        [k] { trigger(*k, EditorActionID::split); });
    add(Lucide::Icon::snowflake,
        QStringLiteral("Freeze Frame (F) — hold the frame under the playhead on selected clips, or every visible video "
                       "clip when nothing is selected"),
        [k] { trigger(*k, EditorActionID::freezeFrame); });
    add(Lucide::Icon::trash2, kDeleteGaps, [k] {
        trigger(*k, EditorActionID::deleteSelection);
    })->setObjectName(QStringLiteral("delete"));
    addDivider();
    add(Lucide::Icon::skipBack, QStringLiteral("Jump playhead to the start of the play area or the timeline"),
        [k] { trigger(*k, EditorActionID::jumpStart); });
    TimelineToolbarButton* loop
        = add(Lucide::Icon::repeatIcon, kLoopOff, [b] { b->setPlaybackLoop(!b->playbackLoop()); });
    loop->setToggle(true);
    loop->setObjectName(QStringLiteral("loop"));
    addDivider();
    add(Lucide::Icon::columns3, kGapsNone, [k] {
        trigger(*k, EditorActionID::magnetGaps);
    })->setObjectName(QStringLiteral("gaps"));
    TimelineToolbarButton* ripple = add(Lucide::Icon::unfoldHorizontal,
        QStringLiteral("Ripple — when on, delete, trim, and speed changes shift later clips and zooms"),
        [b] { b->setRippleEditsEnabled(!b->rippleEditsEnabled()); });
    ripple->setToggle(true);
    ripple->setObjectName(QStringLiteral("ripple"));
    TimelineToolbarButton* snap = add(Lucide::Icon::magnet,
        QStringLiteral("Snap — clip edges and the playhead stick to cuts and neighbors while dragging"),
        [b] { b->setSnapEnabled(!b->snapEnabled()); });
    snap->setToggle(true);
    snap->setObjectName(QStringLiteral("snap"));
    m_row->addStretch(1);

    add(Lucide::Icon::zoomOut,
        QStringLiteral("Zoom timeline out (− or Ctrl/Alt scroll). Zoom stays under the pointer."),
        [m] { m->scaleTimelineZoom(1 / 1.5); });
    m_zoom->setFixedWidth(88);
    m_zoom->setRange(
        sliderValue(TimelinePanelMetrics::kMinPixelsPerSecond), sliderValue(TimelinePanelMetrics::kMaxPixelsPerSecond));
    m_zoom->setFocusPolicy(Qt::NoFocus);
    m_row->addWidget(m_zoom);
    // Values set from the binding come with the signals blocked: what arrives is the user's.
    connect(m_zoom, &QSlider::valueChanged, this,
        [this](int value) { m_model.bindings().setPixelsPerSecond(pixelsPerSecond(value)); });
    add(Lucide::Icon::zoomIn, QStringLiteral("Zoom timeline in (= or Ctrl/Alt scroll). Zoom stays under the pointer."),
        [m] { m->scaleTimelineZoom(1.5); });
    add(Lucide::Icon::scan, QStringLiteral("Fit the whole timeline in view"), [m] { m->fitTimelineToView(); });

    connect(&m_model, &TimelinePanelModel::inputsChanged, this, &TimelineToolbar::sync);
    connect(&m_model.bindings(), &TimelineBindings::changed, this, &TimelineToolbar::sync);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
    sync();
}

TimelineToolbarButton* TimelineToolbar::add(Lucide::Icon icon, const QString& help, std::function<void()> action)
{
    auto* button = new TimelineToolbarButton(icon, help, this);
    connect(button, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    m_row->addWidget(button);
    m_buttons.append(button);
    return button;
}

void TimelineToolbar::addDivider()
{
    auto* divider = new QWidget(this);
    divider->setObjectName(QStringLiteral("divider"));
    divider->setFixedSize(9, 18);
    m_row->addWidget(divider);
}

TimelineToolbarButton* TimelineToolbar::button(const QString& help) const
{
    for (TimelineToolbarButton* button : m_buttons)
        if (button->toolTip() == help)
            return button;
    return nullptr;
}

int TimelineToolbar::sliderValue(double pixelsPerSecond) { return int(std::lround(std::log2(pixelsPerSecond) * 100)); }

double TimelineToolbar::pixelsPerSecond(int sliderValue) { return std::pow(2.0, sliderValue / 100.0); }

void TimelineToolbar::sync()
{
    const TimelinePanelInputs& inputs = m_model.inputs();
    const TimelineBindings& b = m_model.bindings();
    const bool hasProject = m_model.project() != nullptr;
    for (TimelineToolbarButton* button : m_buttons)
        button->setEnabled(hasProject);
    if (TimelineToolbarButton* undo = button(kUndo))
        undo->setEnabled(inputs.canUndo);
    if (TimelineToolbarButton* redo = button(kRedo))
        redo->setEnabled(inputs.canRedo);
    if (TimelineToolbarButton* key = button(kAddKeyframe))
        key->setEnabled(hasProject && (b.focusedClipID() || !b.selectedClipIDs().isEmpty()));
    auto* trash = findChild<TimelineToolbarButton*>(QStringLiteral("delete"));
    trash->setToolTip(!b.selectedKeyframeIDs().isEmpty() ? kDeleteKeyframes
            : b.rippleEditsEnabled()                     ? kDeleteRipple
                                                         : kDeleteGaps);
    trash->setEnabled(hasProject
        && !(b.selectedClipIDs().isEmpty() && b.selectedZoomIDs().isEmpty() && b.selectedKeyframeIDs().isEmpty()));
    auto* loop = findChild<TimelineToolbarButton*>(QStringLiteral("loop"));
    loop->setActive(b.playbackLoop());
    loop->setToolTip(b.playbackLoop() ? kLoopOn : kLoopOff);
    auto* gaps = findChild<TimelineToolbarButton*>(QStringLiteral("gaps"));
    gaps->setEnabled(hasProject && !b.selectedClipIDs().isEmpty());
    gaps->setToolTip(b.selectedClipIDs().isEmpty() ? kGapsNone : kGapsSelected);
    findChild<TimelineToolbarButton*>(QStringLiteral("ripple"))->setActive(b.rippleEditsEnabled());
    findChild<TimelineToolbarButton*>(QStringLiteral("snap"))->setActive(b.snapEnabled());
    for (TimelineToolbarButton* button : m_buttons)
        if (button->toolTip() == kVoiceoverIdle || button->toolTip() == kVoiceoverRecording) {
            button->setToolTip(inputs.isRecordingVoiceover ? kVoiceoverRecording : kVoiceoverIdle);
            button->setToggle(inputs.isRecordingVoiceover);
            button->setActive(inputs.isRecordingVoiceover);
        }
    if (!m_zoom->isSliderDown()) {
        const QSignalBlocker block(m_zoom);
        m_zoom->setValue(sliderValue(b.pixelsPerSecond()));
    }
    m_zoom->setEnabled(hasProject);
}

void TimelineToolbar::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    for (const QWidget* child : findChildren<QWidget*>(QStringLiteral("divider"), Qt::FindDirectChildrenOnly))
        painter.fillRect(QRectF(child->geometry().center().x(), child->y(), 1, child->height()), palette.hairline);
    painter.fillRect(QRectF(0, height() - 1, width(), 1), palette.hairline);
}

} // namespace velotrine

#include "moc_TimelineToolbar.cpp"
