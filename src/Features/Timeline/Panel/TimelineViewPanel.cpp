#include "Features/Timeline/Panel/TimelineViewPanel.h"

#include "Core/EditorSettingsStore.h"

#include "App/DesignSystem/HairlineRule.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/VelotrineProject.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Features/Timeline/Blocks/ClipLaneRows.h"
#include "Features/Timeline/Blocks/KeyChipLane.h"
#include "Features/Timeline/Blocks/VoiceoverGhost.h"
#include "Features/Timeline/Blocks/ZoomLaneRows.h"
#include "Features/Timeline/Media/ClipMediaChrome.h"
#include "Features/Timeline/Media/ClipMediaPreviews.h"
#include "Features/Timeline/Panel/TimelineBreadcrumbBar.h"
#include "Features/Timeline/Panel/TimelineEmptyView.h"
#include "Features/Timeline/Panel/TimelineKeyframeSidebar.h"
#include "Features/Timeline/Panel/TimelineLaneArea.h"
#include "Features/Timeline/Panel/TimelineOverviewStrip.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelChangeWatcher.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/Panel/TimelinePanelUpkeep.h"
#include "Features/Timeline/Panel/TimelineToolbar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

namespace velotrine {

int TimelineViewPanel::heightForLanes(int lanes)
{
    // The lane pane's 8 px of slack below the last lane are the ones its scrolling leaves.
    const double lanePane = TimelinePaintContext::kRulerHeight
        + lanes * (TimelinePanelMetrics::kRowHeight + TimelinePanelMetrics::kLaneRowGap) + 8;
    return TimelineToolbar::kHeight + 1 + TimelineOverviewStrip::kRowHeight + int(std::ceil(lanePane));
}

TimelineViewPanel::TimelineViewPanel(EditorSession& session, QWidget* parent)
    : QWidget(parent)
    , m_model(new TimelinePanelModel(session, this))
    , m_upkeep(new TimelinePanelUpkeep(*m_model, this))
    , m_watcher(new TimelinePanelChangeWatcher(*m_model, *m_upkeep, this))
    , m_breadcrumb(new TimelineBreadcrumbBar(this))
    , m_breadcrumbDivider(hairlineRule(this))
    , m_toolbar(new TimelineToolbar(*m_model, this))
    , m_overviewSlot(new QWidget(this))
    , m_lanes(new TimelineLaneArea(*m_model, this))
    , m_empty(new TimelineEmptyView(*m_model, this))
    , m_sidebarDivider(uprightHairlineRule(this))
    , m_sidebarSlot(new QWidget(this))
{
    setObjectName(QStringLiteral("timelinePanel"));
    auto previews = std::make_shared<ClipMediaPreviews>(*m_model);
    m_model->setPreviewSource(previews);
    // The click pseudo-waveforms are stored before the lanes paint, never while they do.
    connect(m_model, &TimelinePanelModel::layoutChanged, this, [previews] { previews->storeInteractionWaveforms(); });
    ClipLaneRowDelegate::install(*m_lanes, *m_model, std::make_shared<ClipMediaChrome>(previews));
    ZoomLaneRowDelegate::install(*m_lanes, *m_model);
    new VoiceoverGhostRedraw(*m_lanes, *m_model, this);
    KeyChipLaneDelegate::install(*m_lanes, *m_model);
    m_overviewSlot->setObjectName(QStringLiteral("timelineOverviewSlot"));
    m_sidebarSlot->setObjectName(QStringLiteral("timelineSidebarSlot"));
    auto* overview = new QVBoxLayout(m_overviewSlot);
    overview->setContentsMargins(0, 0, 0, 0);
    overview->setSpacing(0);
    overview->addWidget(new TimelineOverviewStrip(*m_model, m_overviewSlot));
    auto* sidebar = new QVBoxLayout(m_sidebarSlot);
    sidebar->setContentsMargins(0, 0, 0, 0);
    sidebar->setSpacing(0);
    sidebar->addWidget(new TimelineKeyframeSidebar(*m_model, m_sidebarSlot));
    m_sidebarSlot->setFixedWidth(kSidebarWidth);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_breadcrumb);
    column->addWidget(m_breadcrumbDivider);
    column->addWidget(m_toolbar);
    column->addWidget(hairlineRule(this));
    column->addWidget(m_overviewSlot);
    column->addWidget(m_lanes, 1);
    column->addWidget(m_empty, 1);
    row->addLayout(column, 1);
    row->addWidget(m_sidebarDivider);
    row->addWidget(m_sidebarSlot);

    m_breadcrumb->setOnSelect(
        [this](const std::optional<QUuid>& id) { emit m_model->events().compoundPathSelected(id); });
    connect(m_model, &TimelinePanelModel::inputsChanged, this, &TimelineViewPanel::syncBody);
    connect(&session.settings(), &EditorSettingsStore::showTimelineAnimationPanelChanged, this,
        &TimelineViewPanel::syncBody);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
    syncBody();
}

TimelineViewPanel::~TimelineViewPanel() = default;

void TimelineViewPanel::setInputs(TimelinePanelInputs inputs) { m_model->setInputs(std::move(inputs)); }

TimelinePanelEvents& TimelineViewPanel::events() const { return m_model->events(); }

void TimelineViewPanel::syncBody()
{
    const TimelinePanelInputs& inputs = m_model->inputs();
    const bool inCompound = !inputs.compoundPath.isEmpty();
    m_breadcrumb->setPath(inputs.compoundPath);
    m_breadcrumb->setVisible(inCompound);
    m_breadcrumbDivider->setVisible(inCompound);
    const VelotrineProject* project = m_model->project();
    const bool hasClips = project && !project->timeline.clips.isEmpty();
    m_overviewSlot->setVisible(hasClips);
    m_lanes->setVisible(hasClips);
    m_empty->setVisible(!hasClips);
    const bool sidebar = m_model->settings().showTimelineAnimationPanel();
    m_sidebarDivider->setVisible(sidebar);
    m_sidebarSlot->setVisible(sidebar);
}

void TimelineViewPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        m_watcher->appeared();
}

void TimelineViewPanel::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), VelotrineChromeContext::palette().surface);
}

} // namespace velotrine

#include "moc_TimelineViewPanel.cpp"
