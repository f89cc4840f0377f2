#include "App/DesignSystem/Inspector/InspectorStepperRow.h"

#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/Inspector/InspectorStepper.h"
#include "Core/UI/VelotrineTheme.h"

#include <QHBoxLayout>

#include <algorithm>
#include <cmath>

namespace velotrine {

InspectorStepperRow::InspectorStepperRow(const QString& word, qint64 lower, qint64 upper, QWidget* parent)
    : QWidget(parent)
    , m_word(word)
    , m_lower(lower)
    , m_upper(upper)
    , m_shown(lower)
    , m_label(new InspectorRowLabel(QString()))
    , m_stepper(new InspectorStepper(double(lower), double(upper), 1))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(VelotrineTheme::kInspectorRowSpacing);
    row->addWidget(m_label);
    row->addStretch(1);
    row->addWidget(m_stepper);
    m_stepper->setAccessibleName(word.trimmed());
    connect(m_stepper, &InspectorStepper::valueEdited, this,
        [this](double value) { emit valueEdited(qint64(std::llround(value))); });
    connect(m_stepper, &InspectorStepper::dragStarted, this, &InspectorStepperRow::dragStarted);
    connect(m_stepper, &InspectorStepper::dragFinished, this, &InspectorStepperRow::dragFinished);
    setValue(lower);
}

void InspectorStepperRow::setValue(qint64 stored)
{
    m_shown = std::clamp(stored, m_lower, m_upper);
    m_stepper->setValue(double(m_shown));
    m_label->setTitle(text());
}

QString InspectorStepperRow::text() const { return m_word + QString::number(m_shown); }

} // namespace velotrine

#include "moc_InspectorStepperRow.cpp"
