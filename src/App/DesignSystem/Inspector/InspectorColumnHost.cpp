#include "App/DesignSystem/Inspector/InspectorColumnHost.h"

#include "App/DesignSystem/Inspector/InspectorAccordion.h"
#include "App/DesignSystem/ScrollingPageWheel.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace velotrine {

InspectorColumnHost::InspectorColumnHost(QWidget* parent)
    : QScrollArea(parent)
    , m_column(new QWidget)
    , m_layout(new QVBoxLayout(m_column))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
    setWidget(m_column);
    viewport()->setAutoFillBackground(false);
    m_column->setAutoFillBackground(false);
    ScrollingPageWheel::install(this);
}

void InspectorColumnHost::addSection(QWidget* section) { m_layout->insertWidget(m_layout->count() - 1, section); }

void InspectorColumnHost::addAccordion(InspectorAccordion* accordion)
{
    addSection(accordion);
    connectAccordion(accordion);
}

void InspectorColumnHost::connectAccordion(InspectorAccordion* accordion)
{
    connect(this, &InspectorColumnHost::bulkExpandRequested, accordion, &InspectorAccordion::applyBulkRequest,
        Qt::UniqueConnection);
    connect(accordion, &InspectorAccordion::scrollRequested, this, &InspectorColumnHost::accordionAskedToScroll,
        Qt::UniqueConnection);
}

void InspectorColumnHost::accordionAskedToScroll(const QString& id)
{
    if (m_followScroll)
        scrollTo(id);
}

void InspectorColumnHost::applyBulkRequest(const InspectorBulkExpandToken& token, bool followScroll)
{
    m_followScroll = followScroll;
    emit bulkExpandRequested(token);
    m_followScroll = true;
    if (!followScroll) {
        m_column->layout()->activate();
        verticalScrollBar()->setValue(0);
    }
}

void InspectorColumnHost::requestExpandAll()
{
    emit bulkExpandRequested({ QUuid::createUuid(), InspectorBulkExpandToken::Action::expandAll });
}

void InspectorColumnHost::requestCollapseAll()
{
    emit bulkExpandRequested({ QUuid::createUuid(), InspectorBulkExpandToken::Action::collapseAll });
}

void InspectorColumnHost::scrollTo(const QString& id)
{
    emit scrollRequested(id);
    for (InspectorAccordion* accordion : m_column->findChildren<InspectorAccordion*>()) {
        if (accordion->resolvedScrollID() == id) {
            // The sections may have just opened: size the column for them now, so the
            // scroll range holds what is about to be shown.
            const int width = viewport()->width();
            const int height
                = m_column->hasHeightForWidth() ? m_column->heightForWidth(width) : m_column->sizeHint().height();
            m_column->resize(width, std::max(height, viewport()->height()));
            m_column->layout()->activate();
            ensureWidgetVisible(accordion, 0, 0);
            return;
        }
    }
}

} // namespace velotrine

#include "moc_InspectorColumnHost.cpp"
