#include "Features/Editor/Shell/TimelinePanelPlaceholder.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/UI/VelotrineTheme.h"
#include "Core/Utilities/NumberText.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/Editor/Shell/EditorPanePlaceholders.h"

#include <QGridLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace velotrine {

namespace {

constexpr int kColumns = 8;
constexpr int kHeaderHeight = 40;

} // namespace

TimelinePanelPlaceholder::TimelinePanelPlaceholder(EditorController& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_grid(new QGridLayout)
    , m_zoom(new QSlider(Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("timelinePanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, kHeaderHeight + 30, 16, 12);
    column->setSpacing(10);
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(8);
    column->addLayout(m_grid);
    column->addStretch(1);

    m_zoom->setRange(sliderValue(EditorController::kMinimumZoom), sliderValue(EditorController::kMaximumZoom));
    m_zoom->setFixedWidth(160);
    m_zoom->setFocusPolicy(Qt::NoFocus);
    m_zoom->setToolTip(QStringLiteral("Timeline zoom"));
    connect(m_zoom, &QSlider::valueChanged, this,
        [this](int value) { m_controller.setTimelineZoom(pointsPerSecond(value)); });

    const EditorTimelineCallbacks& k = controller.timelineCallbacks();
    addButton(QStringLiteral("Split"), k.onSplit);
    addButton(QStringLiteral("Delete"), k.onDelete);
    addButton(QStringLiteral("Ripple Delete"), k.onRippleDelete);
    addButton(QStringLiteral("Trim Before"), k.onTrimBeforePlayhead);
    addButton(QStringLiteral("Trim After"), k.onTrimAfterPlayhead);
    addButton(QStringLiteral("Close Gaps"), k.onCloseGaps);
    addButton(QStringLiteral("Undo"), k.onUndo);
    addButton(QStringLiteral("Redo"), k.onRedo);
    addButton(QStringLiteral("To Start"), k.onJumpToStart);
    addButton(QStringLiteral("Freeze Frame"), k.onFreezeFrame);
    addButton(QStringLiteral("Add Keyframe"), k.onAddKeyframe);
    addButton(QStringLiteral("Add Zoom"), k.onAddZoom);
    addButton(QStringLiteral("Place Zoom"), k.onPlaceZoom);
    addButton(QStringLiteral("Add Title"), k.onAddTitle);
    addButton(QStringLiteral("Add Subtitle"), k.onAddSubtitle);
    addButton(QStringLiteral("Add Image"), k.onAddImageOverlay);
    addButton(QStringLiteral("Group"), k.onGroupClips);
    addButton(QStringLiteral("Link"), k.onLinkClips);
    addButton(QStringLiteral("Unlink"), k.onUnlinkClips);
    addButton(QStringLiteral("Top Level"), [k] { k.onSelectCompoundPath(std::nullopt); });
    addButton(QStringLiteral("Add Bookmark"), k.onAddMarker);
    addButton(QStringLiteral("Range Bookmark"), k.onAddRangeMarker);
    addButton(QStringLiteral("Paste Properties…"), k.onPasteClipPropertiesChoose);
    addButton(QStringLiteral("Voiceover"), k.onToggleVoiceoverRecord);

    connect(&controller, &EditorController::timelineInputsChanged, this, qOverload<>(&QWidget::update));
    connect(&controller, &EditorController::playheadChanged, this, qOverload<>(&QWidget::update));
    connect(&controller, &EditorController::stateChanged, this, &TimelinePanelPlaceholder::syncZoom);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
    syncZoom();
}

int TimelinePanelPlaceholder::sliderValue(double pointsPerSecond)
{
    return int(std::lround(std::log2(std::max(pointsPerSecond, 0.01)) * 100));
}

double TimelinePanelPlaceholder::pointsPerSecond(int sliderValue) { return std::exp2(sliderValue / 100.0); }

void TimelinePanelPlaceholder::addButton(const QString& title, std::function<void()> call)
{
    auto* button = new VelotrineSecondaryButton(title, this);
    button->setFont(VelotrineTheme::systemFont(12, QFont::Medium));
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(button, &QAbstractButton::clicked, this, [call] {
        if (call)
            call();
    });
    const int index = int(m_buttons.size());
    m_grid->addWidget(button, index / kColumns, index % kColumns);
    m_buttons.append(button);
}

VelotrineSecondaryButton* TimelinePanelPlaceholder::button(const QString& title) const
{
    for (VelotrineSecondaryButton* button : m_buttons)
        if (button->text() == title)
            return button;
    return nullptr;
}

void TimelinePanelPlaceholder::syncZoom()
{
    const QSignalBlocker blocker(m_zoom);
    m_zoom->setValue(sliderValue(m_controller.state().timelineZoom));
    update();
}

QString TimelinePanelPlaceholder::breadcrumbText() const
{
    QStringList steps { QStringLiteral("Project") };
    for (const CompoundPathEntry& entry : m_controller.timelineInputs().compoundPath)
        steps.append(entry.name);
    return steps.join(QStringLiteral("  ›  "));
}

QString TimelinePanelPlaceholder::summaryText() const
{
    const EditorTimelineInputs& inputs = m_controller.timelineInputs();
    if (!inputs.project)
        return QStringLiteral("No project open");
    const qsizetype shown = inputs.project->timeline.clips.size();
    const qsizetype all = inputs.sourceClips ? inputs.sourceClips->size() : 0;
    QStringList parts;
    parts.append(
        shown == all ? QStringLiteral("%1 clips").arg(shown) : QStringLiteral("%1 of %2 clips").arg(shown).arg(all));
    parts.append(QStringLiteral("%1 zooms").arg(inputs.project->timeline.zooms.size()));
    parts.append(QStringLiteral("%1 bookmarks").arg(inputs.project->timeline.markers.size()));
    if (inputs.scopedDuration)
        parts.append(QStringLiteral("from %1 for %2")
                         .arg(EditorPreviewPlaceholder::clockText(inputs.timeOrigin),
                             EditorPreviewPlaceholder::clockText(*inputs.scopedDuration)));
    parts.append(QStringLiteral("%1 pt/s").arg(fixedQText(m_controller.state().timelineZoom, 1)));
    if (inputs.isRecordingVoiceover)
        parts.append(QStringLiteral("recording"));
    return parts.join(QStringLiteral("  ·  "));
}

void TimelinePanelPlaceholder::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_zoom->move(width() - 16 - m_zoom->width(), (kHeaderHeight - m_zoom->sizeHint().height()) / 2);
}

void TimelinePanelPlaceholder::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.fillRect(rect(), palette.surface);
    painter.fillRect(QRect(0, 0, width(), 1), palette.hairline);
    painter.setPen(palette.primaryLabel);
    painter.setFont(VelotrineTheme::systemFont(13, QFont::DemiBold));
    const QRect header(16, 0, width() - 32, kHeaderHeight);
    painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Timeline"));
    painter.setFont(VelotrineTheme::systemFont(12, QFont::Normal));
    painter.setPen(palette.secondaryLabel);
    const QRect crumbs = header.adjusted(80, 0, -(m_zoom->width() + 16), 0);
    painter.drawText(crumbs, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(painter.font()).elidedText(breadcrumbText(), Qt::ElideMiddle, crumbs.width()));
    painter.fillRect(QRect(0, kHeaderHeight, width(), 1), palette.hairline);
    const QRect info(16, kHeaderHeight + 6, width() - 32, 20);
    painter.drawText(info, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(painter.font()).elidedText(summaryText(), Qt::ElideRight, info.width()));
    painter.setPen(palette.primaryLabel);
    painter.drawText(info, Qt::AlignRight | Qt::AlignVCenter,
        QStringLiteral("Playhead ") + EditorPreviewPlaceholder::clockText(m_controller.state().playhead));
}

} // namespace velotrine
