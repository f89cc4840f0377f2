#include "App/DesignSystem/Inspector/InspectorSlider.h"

#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "App/DesignSystem/Inspector/InspectorSliderValueField.h"
#include "App/DesignSystem/Inspector/InspectorValuePill.h"
#include "Core/UI/VelotrineTheme.h"

#include <QHBoxLayout>

namespace velotrine {

InspectorSlider::InspectorSlider(Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_track(new InspectorSliderTrack(m_options.lower, m_options.upper, m_options.step.value_or(0)))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 1, 0, 1);
    row->setSpacing(VelotrineTheme::kInspectorRowSpacing);
    row->addWidget(new InspectorRowLabel(m_options.title, VelotrineTheme::kInspectorLabelWidth));
    row->addWidget(m_track, 1);
    if (m_options.displayOverride) {
        m_pill = new InspectorValuePill(*m_options.displayOverride, VelotrineTheme::kSliderValueBoxMinWidth);
        row->addWidget(m_pill);
    } else {
        InspectorValueText rules;
        rules.lower = m_options.lower;
        rules.upper = m_options.upper;
        rules.decimals = m_options.decimals;
        rules.prefix = m_options.prefix;
        rules.suffix = m_options.suffix;
        rules.displayScale = m_options.displayScale;
        rules.zeroDisplay = m_options.zeroDisplay;
        rules.isSigned = m_options.isSigned;
        m_field = new InspectorSliderValueField(rules, VelotrineTheme::kSliderValueBoxMinWidth);
        row->addWidget(m_field);
        connect(m_field, &InspectorSliderValueField::valueEdited, this, &InspectorSlider::valueEdited);
        connect(m_field, &InspectorSliderValueField::dragStarted, this, &InspectorSlider::dragStarted);
        connect(m_field, &InspectorSliderValueField::dragFinished, this, &InspectorSlider::dragFinished);
    }
    connect(m_track, &InspectorSliderTrack::moved, this, &InspectorSlider::valueEdited);
    connect(m_track, &InspectorSliderTrack::dragStarted, this, &InspectorSlider::dragStarted);
    connect(m_track, &InspectorSliderTrack::dragFinished, this, &InspectorSlider::dragFinished);
    setValue(0);
}

// The parts would finish from their own destructors, after this row's signals are gone.
InspectorSlider::~InspectorSlider() { finishDrag(); }

bool InspectorSlider::isDragging() const { return m_track->isDragging() || (m_field && m_field->isDragging()); }

void InspectorSlider::finishDrag()
{
    m_track->finishDrag();
    if (m_field)
        m_field->finishDrag();
}

void InspectorSlider::setValue(double value)
{
    m_value = value;
    m_track->setRealValue(value);
    if (m_field)
        m_field->setValue(value);
}

} // namespace velotrine

#include "moc_InspectorSlider.cpp"
