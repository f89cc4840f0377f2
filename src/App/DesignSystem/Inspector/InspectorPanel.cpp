#include "App/DesignSystem/Inspector/InspectorPanel.h"

#include <QVBoxLayout>

namespace velotrine {

InspectorPanel::InspectorPanel(QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void InspectorPanel::addItem(QWidget* item) { m_column->addWidget(item); }

} // namespace velotrine

#include "moc_InspectorPanel.cpp"
