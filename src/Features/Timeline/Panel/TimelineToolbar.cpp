#include "Features/Timeline/Panel/TimelineToolbar.h"

#include "Core/EditorSettingsStore.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Timeline/Panel/BookmarkBrowser.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/Panel/TimelineToolbarCustomizeMenu.h"
#include "Features/Timeline/Panel/TimelineToolbarTrailing.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace velotrine {

TimelineToolbar::TimelineToolbar(TimelinePanelModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_customize(new TimelineToolbarCustomizeMenu(model, this))
    , m_scroll(new QScrollArea(this))
    , m_leading(new TimelineToolbarLeading(model))
    , m_trailing(new TimelineToolbarTrailing(model, m_customize, this))
{
    setObjectName(QStringLiteral("timelineToolbar"));
    setMinimumHeight(kHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_scroll->setObjectName(QStringLiteral("timelineToolbarScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_leading->setBookmarkBrowserFactory(
        [&model](QWidget* popup) -> QWidget* { return new BookmarkBrowser(model, popup); });
    m_scroll->setWidget(m_leading);
    m_leading->setAutoFillBackground(false);
    m_scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_scroll->viewport()->installEventFilter(this);
    row->addWidget(m_scroll, 1);
    row->addWidget(m_trailing);

    connect(&m_model, &TimelinePanelModel::inputsChanged, m_trailing, &TimelineToolbarTrailing::sync);
    connect(&m_model.session(), &EditorSession::timelineZoomChanged, m_trailing, &TimelineToolbarTrailing::sync);
    connect(&m_model.settings(), &EditorSettingsStore::showTimelineAnimationPanelChanged, m_trailing,
        &TimelineToolbarTrailing::sync);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, [this] {
        for (QWidget* child : m_trailing->findChildren<QWidget*>())
            child->update();
    });
}

TimelineToolbarButton* TimelineToolbar::button(const QString& help) const
{
    if (TimelineToolbarButton* found = m_leading->button(help))
        return found;
    for (TimelineToolbarButton* candidate : m_trailing->findChildren<TimelineToolbarButton*>())
        if (candidate->help() == help)
            return candidate;
    return nullptr;
}

QSlider* TimelineToolbar::zoomSlider() const { return m_trailing->zoomSlider(); }

void TimelineToolbar::contextMenuEvent(QContextMenuEvent* event)
{
    m_customize->popup(event->globalPos());
    event->accept();
}

bool TimelineToolbar::eventFilter(QObject* watched, QEvent* event)
{
    // Mouse wheels have no sideways axis: a vertical turn over the tools scrolls them sideways.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint pixels = wheel->pixelDelta();
        const QPoint angle = wheel->angleDelta();
        const int sideways = !pixels.isNull() ? (pixels.x() != 0 ? pixels.x() : pixels.y())
                                              : (angle.x() != 0 ? angle.x() : angle.y()) / 120 * 30;
        QScrollBar* bar = m_scroll->horizontalScrollBar();
        bar->setValue(bar->value() - sideways);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velotrine

#include "moc_TimelineToolbar.cpp"
