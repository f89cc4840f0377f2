#include "Features/Editor/Inspector/Overlay/OverlayLookSection.h"

#include "App/DesignSystem/Inspector/InspectorSettingGroup.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "Features/Editor/Inspector/ClipInspector.h"
#include "Features/Editor/Inspector/Overlay/OverlaySectionRows.h"

#include <QVBoxLayout>

namespace velotrine {

OverlayLookSection::OverlayLookSection(OverlayClipInspectorModel& model, QWidget* parent)
    : QWidget(parent)
{
    using Field = OverlayClipInspectorModel::LookField;
    QVBoxLayout* column = OverlaySectionRows::column(this);
    const auto lookSlider = [this, &model](const QString& title, Field field, bool colour) {
        InspectorSlider::Options options = OverlaySectionRows::percent(title, colour ? -1 : 0, 1);
        options.isSigned = colour;
        InspectorBoundSlider* bound = OverlaySectionRows::slider(
            model, options,
            [&model, field] { return OverlayClipInspectorModel::lookValue(model.workingClip().look, field); },
            [&model, field](double value) { model.setLook(field, value); });
        bound->slider()->setObjectName(title);
        m_sliders.append(bound);
        return bound->slider();
    };
    auto* colour = new InspectorSettingGroup(QStringLiteral("Color"));
    colour->addRow(lookSlider(QStringLiteral("Brightness"), Field::brightness, true));
    colour->addRow(lookSlider(QStringLiteral("Contrast"), Field::contrast, true));
    colour->addRow(lookSlider(QStringLiteral("Saturation"), Field::saturation, true));
    colour->addRow(lookSlider(QStringLiteral("Warmth"), Field::warmth, true));
    column->addWidget(colour);
    auto* effects = new InspectorSettingGroup(QStringLiteral("Effects"));
    effects->addRow(lookSlider(QStringLiteral("Vignette"), Field::vignette, false));
    effects->addRow(lookSlider(QStringLiteral("Look blur"), Field::blur, false));
    QWidget* fisheye = lookSlider(QStringLiteral("Fisheye"), Field::fisheye, false);
    fisheye->setToolTip(QStringLiteral("Barrel distortion — wide-angle lens bulge"));
    effects->addRow(fisheye);
    m_reset = new InspectorSmallButton(QStringLiteral("Reset look"));
    connect(m_reset, &QAbstractButton::clicked, this, [&model] { model.resetLook(); });
    effects->addRow(inspectorLeadingRow(m_reset));
    column->addWidget(effects);
}

InspectorBoundSlider* OverlayLookSection::slider(const QString& title) const
{
    for (InspectorBoundSlider* bound : m_sliders)
        if (bound->slider()->objectName() == title)
            return bound;
    return nullptr;
}

void OverlayLookSection::refresh()
{
    for (InspectorBoundSlider* bound : m_sliders)
        bound->refresh();
}

void OverlayLookSection::finishDrags()
{
    for (InspectorBoundSlider* bound : m_sliders)
        bound->slider()->finishDrag();
}

} // namespace velotrine

#include "moc_OverlayLookSection.cpp"
