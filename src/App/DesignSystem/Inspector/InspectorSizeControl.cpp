#include "App/DesignSystem/Inspector/InspectorSizeControl.h"

#include "App/DesignSystem/Inspector/InspectorNumberField.h"
#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "Core/UI/VelotrineTheme.h"

#include <QHBoxLayout>

#include <cmath>

namespace velotrine {

InspectorSizeControl::InspectorSizeControl(Options options, std::function<void(double)> onSetNormalized,
    std::function<void(double)> onSetPixels, QWidget* parent)
    : QWidget(parent)
    , m_onSetNormalized(std::move(onSetNormalized))
    , m_track(new InspectorSliderTrack(options.normalizedRange.first, options.normalizedRange.second, 0))
    , m_field(
          new InspectorNumberField({ QString(), QStringLiteral("px"), 0, options.pixelRange }, std::move(onSetPixels)))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 1, 0, 1);
    row->setSpacing(VelotrineTheme::kInspectorRowSpacing);
    row->addWidget(new InspectorRowLabel(options.title, VelotrineTheme::kInspectorLabelWidth));
    row->addWidget(m_track, 1);
    m_field->setFixedWidth(VelotrineTheme::kSizeRowFieldWidth);
    row->addWidget(m_field);
    connect(m_track, &InspectorSliderTrack::moved, this, [this](double value) {
        if (std::isfinite(value) && m_onSetNormalized)
            m_onSetNormalized(value);
    });
    connect(m_track, &InspectorSliderTrack::dragStarted, this, &InspectorSizeControl::dragStarted);
    connect(m_track, &InspectorSliderTrack::dragFinished, this, &InspectorSizeControl::dragFinished);
    connect(m_field, &InspectorNumberField::dragStarted, this, &InspectorSizeControl::dragStarted);
    connect(m_field, &InspectorNumberField::dragFinished, this, &InspectorSizeControl::dragFinished);
}

InspectorSizeControl::~InspectorSizeControl() { finishDrag(); }

bool InspectorSizeControl::isDragging() const { return m_track->isDragging() || m_field->isDragging(); }

void InspectorSizeControl::finishDrag()
{
    m_track->finishDrag();
    m_field->finishDrag();
}

void InspectorSizeControl::setNormalized(double normalized) { m_track->setRealValue(normalized); }

void InspectorSizeControl::setPixels(double pixels) { m_field->setValue(pixels); }

} // namespace velotrine

#include "moc_InspectorSizeControl.cpp"
