#include "App/DesignSystem/InspectorChipRow.h"

#include <QHBoxLayout>

namespace velotrine {

InspectorChipRow::InspectorChipRow(int spacing, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    m_layout->addStretch(1);
}

void InspectorChipRow::addChip(QWidget* chip)
{
    m_layout->insertWidget(m_even ? m_layout->count() : m_layout->count() - 1, chip, 0, Qt::AlignVCenter);
}

void InspectorChipRow::addEvenChip(QWidget* chip)
{
    if (!m_even) {
        m_even = true;
        delete m_layout->takeAt(m_layout->count() - 1);
    }
    m_layout->addWidget(chip, 1);
}

} // namespace velotrine

#include "moc_InspectorChipRow.cpp"
