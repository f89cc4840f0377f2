#include "Features/Timeline/Panel/TimelineToolbarTrailing.h"

#include "Core/EditorSettingsStore.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/Panel/TimelineToolbarButtons.h"

#include <QHBoxLayout>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

TimelineToolbarButton* trailingButton(QWidget* parent, Lucide::Icon icon, const QString& help, const char* name)
{
    auto* button = new TimelineToolbarButton(icon, help, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFrameSize(QSize(22, 22));
    button->setIconSize(14, 2.2);
    return button;
}

} // namespace

TimelineToolbarTrailing::TimelineToolbarTrailing(TimelinePanelModel& model, QMenu* customizeMenu, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("timelineToolbarTrailing"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    TimelinePanelModel* m = &m_model;

    m_menuButton = new TimelineToolbarMenuButton(
        SystemSymbol::Name::sliderHorizontal3, 11, SystemSymbol::Weight::medium, QSize(22, 22), customizeMenu, this);
    m_menuButton->setObjectName(QStringLiteral("customize"));
    m_menuButton->setToolTip(tr("Customize timeline toolbar — show or hide quick icons"));
    m_menuButton->setSymbolColor([] {
        const QColor primary = VelotrineChromeContext::palette().primaryLabel;
        return withOpacity(primary, primary.alphaF() * 0.72);
    });
    row->addWidget(m_menuButton);

    m_zoomOut = trailingButton(this, Lucide::Icon::zoomOut,
        tr("Zoom timeline out (− or Ctrl/Alt scroll). Zoom stays under the pointer."), "zoomOut");
    connect(m_zoomOut, &QAbstractButton::clicked, this, [m] { m->scaleTimelineZoom(1 / 1.5); });
    row->addWidget(m_zoomOut);

    m_zoom = new QSlider(Qt::Horizontal, this);
    m_zoom->setObjectName(QStringLiteral("zoomSlider"));
    m_zoom->setFixedWidth(88);
    m_zoom->setRange(
        sliderValue(TimelinePanelMetrics::kMinPixelsPerSecond), sliderValue(TimelinePanelMetrics::kMaxPixelsPerSecond));
    m_zoom->setFocusPolicy(Qt::NoFocus);
    // Values set from the session come with the signals blocked: what arrives is the user's,
    // on every step of a drag.
    connect(m_zoom, &QSlider::valueChanged, this,
        [this](int value) { m_model.session().setTimelineZoom(pixelsPerSecond(value)); });
    row->addWidget(m_zoom);

    m_zoomIn = trailingButton(this, Lucide::Icon::zoomIn,
        tr("Zoom timeline in (= or Ctrl/Alt scroll). Zoom stays under the pointer."), "zoomIn");
    connect(m_zoomIn, &QAbstractButton::clicked, this, [m] { m->scaleTimelineZoom(1.5); });
    row->addWidget(m_zoomIn);

    m_fit = trailingButton(this, Lucide::Icon::scan, tr("Fit the whole timeline in view"), "fit");
    connect(m_fit, &QAbstractButton::clicked, this, [m] { m->fitTimelineToView(); });
    row->addWidget(m_fit);

    m_list = trailingButton(this, Lucide::Icon::list, {}, "keyList");
    m_list->setToggle(true);
    EditorSettingsStore* settings = &m_model.settings();
    connect(m_list, &QAbstractButton::clicked, this,
        [settings] { settings->setShowTimelineAnimationPanel(!settings->showTimelineAnimationPanel()); });
    row->addWidget(m_list);
    sync();
}

int TimelineToolbarTrailing::sliderValue(double pixelsPerSecond)
{
    return int(std::lround(std::clamp(pixelsPerSecond, TimelinePanelMetrics::kMinPixelsPerSecond,
                               TimelinePanelMetrics::kMaxPixelsPerSecond)
        * 100));
}

double TimelineToolbarTrailing::pixelsPerSecond(int sliderValue) { return sliderValue / 100.0; }

void TimelineToolbarTrailing::sync()
{
    if (!m_zoom->isSliderDown()) {
        const QSignalBlocker block(m_zoom);
        m_zoom->setValue(sliderValue(m_model.session().state().timelineZoom));
    }
    const bool showsPanel = m_model.settings().showTimelineAnimationPanel();
    m_list->setActive(showsPanel);
    m_list->setPlatformHelp(
        showsPanel ? tr("Hide the animation key list") : tr("Show the animation key list beside the timeline"));
}

} // namespace velotrine

#include "moc_TimelineToolbarTrailing.cpp"
