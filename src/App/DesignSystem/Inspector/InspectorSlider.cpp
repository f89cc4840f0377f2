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
    m_label = new InspectorRowLabel(m_options.title, VelotrineTheme::kInspectorLabelWidth);
    row->addWidget(m_label);
    row->addWidget(m_track, 1);
    m_pill = new InspectorValuePill(
        m_options.displayOverride.value_or(QString()), VelotrineTheme::kSliderValueBoxMinWidth);
    row->addWidget(m_pill);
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
    m_pill->setVisible(m_options.displayOverride.has_value());
    m_field->setVisible(!m_options.displayOverride.has_value());
    connect(m_track, &InspectorSliderTrack::moved, this, &InspectorSlider::valueEdited);
    connect(m_track, &InspectorSliderTrack::dragStarted, this, &InspectorSlider::dragStarted);
    connect(m_track, &InspectorSliderTrack::dragFinished, this, &InspectorSlider::dragFinished);
    setValue(0);
}

// The parts would finish from their own destructors, after this row's signals are gone.
InspectorSlider::~InspectorSlider() { finishDrag(); }

bool InspectorSlider::isDragging() const { return m_track->isDragging() || m_field->isDragging(); }

void InspectorSlider::finishDrag()
{
    m_track->finishDrag();
    m_field->finishDrag();
}

void InspectorSlider::setDisplayOverride(std::optional<QString> text)
{
    if (m_options.displayOverride == text)
        return;
    const bool showsOverride = text.has_value();
    if (showsOverride != m_options.displayOverride.has_value() && !showsOverride && m_field->hasFocus())
        m_field->clearFocus();
    m_options.displayOverride = std::move(text);
    if (showsOverride && m_field->isDragging())
        m_field->finishDrag();
    m_pill->setVisible(showsOverride);
    m_field->setVisible(!showsOverride);
    // After the pill shows: a hidden widget's new size is not passed to the layout.
    m_pill->setText(m_options.displayOverride.value_or(QString()));
}

void InspectorSlider::setTitle(const QString& title)
{
    m_options.title = title;
    m_label->setTitle(title);
}

void InspectorSlider::setValue(double value)
{
    m_value = value;
    m_track->setRealValue(value);
    m_field->setValue(value);
}

} // namespace velotrine

#include "moc_InspectorSlider.cpp"
