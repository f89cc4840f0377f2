#include "App/DesignSystem/Inspector/InspectorColumnHost.h"

#include "App/DesignSystem/Inspector/InspectorAccordion.h"

#include <QVBoxLayout>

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
}

void InspectorColumnHost::addSection(QWidget* section) { m_layout->insertWidget(m_layout->count() - 1, section); }

void InspectorColumnHost::addAccordion(InspectorAccordion* accordion)
{
    addSection(accordion);
    connect(this, &InspectorColumnHost::bulkExpandRequested, accordion, &InspectorAccordion::applyBulkRequest);
    connect(accordion, &InspectorAccordion::scrollRequested, this, &InspectorColumnHost::scrollTo);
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
            m_column->layout()->activate();
            ensureWidgetVisible(accordion, 0, 0);
            return;
        }
    }
}

} // namespace velotrine

#include "moc_InspectorColumnHost.cpp"
