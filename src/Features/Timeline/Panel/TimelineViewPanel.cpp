#include "Features/Timeline/Panel/TimelineViewPanel.h"

#include "App/DesignSystem/EmptyStateView.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/VelotrineProject.h"
#include "Features/Editor/Playback/PlayheadClock.h"
#include "Features/Timeline/Panel/TimelineBreadcrumbBar.h"
#include "Features/Timeline/Panel/TimelineLaneArea.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/Panel/TimelineToolbar.h"

#include <QPainter>
#include <QVBoxLayout>

namespace velotrine {

TimelineViewPanel::TimelineViewPanel(TimelineBindings& bindings, PlayheadClock& clock, QWidget* parent)
    : QWidget(parent)
    , m_model(new TimelinePanelModel(bindings, clock, this))
    , m_breadcrumb(new TimelineBreadcrumbBar(this))
    , m_toolbar(new TimelineToolbar(*m_model, this))
    , m_lanes(new TimelineLaneArea(*m_model, this))
    , m_empty(new EmptyStateView(QStringLiteral("No clips on the timeline"),
          QStringLiteral("Record, or drag media files/folders here."), std::nullopt, {}, this))
{
    setObjectName(QStringLiteral("timelinePanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_breadcrumb);
    column->addWidget(m_toolbar);
    column->addWidget(m_lanes, 1);
    column->addWidget(m_empty, 1);
    m_breadcrumb->setOnSelect([this](const std::optional<QUuid>& id) {
        if (m_model->callbacks().onSelectCompoundPath)
            m_model->callbacks().onSelectCompoundPath(id);
    });
    connect(m_model, &TimelinePanelModel::inputsChanged, this, &TimelineViewPanel::syncInputs);
    connect(&bindings, &TimelineBindings::changed, this, [this](TimelineBinding binding) {
        if (binding == TimelineBinding::playhead)
            playheadMoved();
    });
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
    syncInputs();
}

TimelineViewPanel::TimelineViewPanel(TimelineBindings& bindings, QWidget* parent)
    : TimelineViewPanel(bindings, PlayheadClock::shared(), parent)
{
}

TimelineViewPanel::~TimelineViewPanel() = default;

void TimelineViewPanel::setInputs(TimelinePanelInputs inputs) { m_model->setInputs(std::move(inputs)); }

void TimelineViewPanel::setCallbacks(TimelinePanelCallbacks callbacks) { m_model->setCallbacks(std::move(callbacks)); }

void TimelineViewPanel::syncInputs()
{
    const TimelinePanelInputs& inputs = m_model->inputs();
    m_breadcrumb->setPath(inputs.compoundPath);
    m_breadcrumb->setVisible(!inputs.compoundPath.isEmpty());
    const VelotrineProject* project = m_model->project();
    const bool hasClips = project && !project->timeline.clips.isEmpty();
    m_lanes->setVisible(hasClips);
    m_empty->setVisible(!hasClips);

    // A shortened timeline takes a playhead past its end back to the end.
    const double duration = m_model->duration();
    if (duration != m_lastDuration) {
        m_lastDuration = duration;
        const PlayheadClock& clock = m_model->playheadClock();
        const double end = duration + inputs.timeOrigin;
        if (project && !m_model->state().scrubOriginSeconds && !clock.isPlaying()
            && m_model->bindings().playhead().seconds > end + 0.001)
            m_model->bindings().setPlayhead(MediaTime(end));
    }
}

void TimelineViewPanel::playheadMoved()
{
    if (!m_model->state().scrubOriginSeconds && !m_model->playheadClock().isPlaying())
        m_model->keepPlayheadInView(false);
}

void TimelineViewPanel::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), VelotrineChromeContext::palette().surface);
}

} // namespace velotrine

#include "moc_TimelineViewPanel.cpp"
