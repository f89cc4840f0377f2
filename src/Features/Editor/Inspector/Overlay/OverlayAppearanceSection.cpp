#include "Features/Editor/Inspector/Overlay/OverlayAppearanceSection.h"

#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "App/DesignSystem/Inspector/InspectorSettingGroup.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Editor/Inspector/InspectorCallback.h"
#include "Features/Editor/Inspector/Overlay/OverlaySectionRows.h"
#include "Features/Editor/Style/InAppOptionalColorSelector.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velotrine {

namespace {

using OverlayMask = LayerTransform::MaskShape;

std::vector<InspectorChoiceBar::Choice> overlayMaskChoices(bool withPath)
{
    std::vector<InspectorChoiceBar::Choice> choices { { int(OverlayMask::rectangle), QStringLiteral("Rectangle") },
        { int(OverlayMask::rounded), QStringLiteral("Rounded") },
        { int(OverlayMask::circle), QStringLiteral("Circle") } };
    if (withPath)
        choices.push_back({ int(OverlayMask::path), QStringLiteral("Path") });
    return choices;
}

} // namespace

OverlayAppearanceSection::OverlayAppearanceSection(OverlayClipInspectorModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    QVBoxLayout* column = OverlaySectionRows::column(this);
    const auto poseSlider
        = [this](InspectorSlider::Options options, double LayerTransform::*field, std::function<double(double)> clamp) {
              const QString title = options.title;
              InspectorBoundSlider* bound = OverlaySectionRows::slider(
                  m_model, std::move(options), [this, field] { return m_model.editTransform().*field; },
                  [this, field, clamp](double value) {
                      m_model.poseEdit([&](LayerTransform& t) { t.*field = clamp ? clamp(value) : value; });
                  });
              bound->slider()->setObjectName(title);
              m_sliders.append(bound);
              return bound->slider();
          };

    auto* maskGroup = new InspectorSettingGroup(QStringLiteral("Mask & fill"));
    m_mask = new InspectorSegmentedPicker(QStringLiteral("Mask"), overlayMaskChoices(false));
    m_maskWithPath = new InspectorSegmentedPicker(QStringLiteral("Mask"), overlayMaskChoices(true));
    for (InspectorChoiceBar* picker : { m_mask, m_maskWithPath }) {
        connect(picker, &InspectorChoiceBar::picked, this, [this](const QVariant& value) {
            m_model.poseEdit([&](LayerTransform& t) { t.maskShape = OverlayMask(value.toInt()); });
        });
        maskGroup->addRow(picker);
    }
    m_fill = new InAppOptionalColorSelector(QStringLiteral("Fill"), QStringLiteral("#000000"));
    m_fill->setToolTip(
        QStringLiteral("Fill behind media inside this frame. None shows the canvas through letterboxing."));
    connect(m_fill, &InAppOptionalColorSelector::colorEdited, this, [this](const std::optional<QString>& hex) {
        m_model.poseEdit([&](LayerTransform& t) { t.frameFillHex = hex; });
    });
    OverlaySectionRows::followDrag(m_fill, m_model);
    maskGroup->addRow(m_fill);
    column->addWidget(maskGroup);

    auto* invertGroup = new InspectorSettingGroup(QStringLiteral("Invert mask"));
    m_invert = new InspectorToggleRow(QStringLiteral("Invert"));
    m_invert->setToolTip(QStringLiteral("Dim the rest of the canvas around this frame"));
    connect(m_invert, &InspectorToggleRow::toggled, this,
        [this](bool on) { m_model.poseEdit([on](LayerTransform& t) { t.invertMask = on; }); });
    invertGroup->addRow(m_invert);
    invertGroup->addRow(poseSlider(OverlaySectionRows::percent(QStringLiteral("Dim"),
                                       OverlayClipInspectorModel::kDimLower, OverlayClipInspectorModel::kDimUpper),
        &LayerTransform::invertMaskOpacity, [](double value) {
            return std::clamp(value, OverlayClipInspectorModel::kDimLower, OverlayClipInspectorModel::kDimUpper);
        }));
    column->addWidget(invertGroup);

    auto* edge = new InspectorSettingGroup(QStringLiteral("Edge"));
    edge->addRow(
        poseSlider(OverlaySectionRows::percent(QStringLiteral("Corners"), 0, 1), &LayerTransform::cornerRadius, {}));
    edge->addRow(poseSlider(OverlaySectionRows::percent(QStringLiteral("Feather"), 0, 1), &LayerTransform::maskFeather,
        [](double value) { return std::clamp(value, 0.0, 1.0); }));
    column->addWidget(edge);

    auto* cropGroup = new InspectorSettingGroup(QStringLiteral("Crop"));
    m_crop = new InspectorSmallButton(QStringLiteral("Crop"));
    m_crop->setTint(VelotrineChromeContext::palette().controlAccent);
    connect(m_crop, &QAbstractButton::clicked, this, [this] { callInspector(m_model.inputs().onCrop); });
    m_resetCrop = new InspectorSmallButton(QStringLiteral("Reset crop"));
    connect(m_resetCrop, &QAbstractButton::clicked, this, [this] { m_model.resetCrop(); });
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_crop);
    row->addWidget(m_resetCrop);
    row->addStretch(1);
    cropGroup->addRow(buttons);
    using Side = OverlayClipInspectorModel::CropSide;
    const std::pair<const char*, Side> sides[]
        = { { "Left", Side::left }, { "Right", Side::right }, { "Top", Side::top }, { "Bottom", Side::bottom } };
    for (const auto& [title, side] : sides) {
        const double LayerTransform::*field = side == Side::left ? &LayerTransform::cropLeft
            : side == Side::right                                ? &LayerTransform::cropRight
            : side == Side::top                                  ? &LayerTransform::cropTop
                                                                 : &LayerTransform::cropBottom;
        InspectorBoundSlider* bound = OverlaySectionRows::slider(
            m_model, OverlaySectionRows::percent(QString::fromLatin1(title), 0, OverlayClipInspectorModel::kCropUpper),
            [this, field] { return m_model.editTransform().*field; },
            [this, side = side](double value) { m_model.setCrop(side, value); });
        bound->slider()->setObjectName(QString::fromLatin1(title));
        m_sliders.append(bound);
        cropGroup->addRow(bound->slider());
    }
    column->addWidget(cropGroup);
    refresh();
}

InspectorChoiceBar* OverlayAppearanceSection::maskPicker() const
{
    return m_maskWithPath->isVisibleTo(this) ? m_maskWithPath : m_mask;
}

InspectorBoundSlider* OverlayAppearanceSection::slider(const QString& title) const
{
    for (InspectorBoundSlider* bound : m_sliders)
        if (bound->slider()->objectName() == title)
            return bound;
    return nullptr;
}

void OverlayAppearanceSection::finishDrags()
{
    for (InspectorBoundSlider* bound : m_sliders)
        bound->slider()->finishDrag();
}

void OverlayAppearanceSection::refresh()
{
    const LayerTransform t = m_model.editTransform();
    const bool path = t.maskShape == OverlayMask::path;
    m_mask->setVisible(!path);
    m_maskWithPath->setVisible(path);
    m_mask->setSelection(int(t.maskShape));
    m_maskWithPath->setSelection(int(t.maskShape));
    m_fill->setHex(t.frameFillHex);
    {
        const QSignalBlocker blocker(m_invert);
        m_invert->setOn(t.invertMask);
    }
    for (InspectorBoundSlider* bound : m_sliders)
        bound->refresh();
    slider(QStringLiteral("Dim"))->slider()->setVisible(t.invertMask);
    slider(QStringLiteral("Corners"))->slider()->setVisible(t.maskShape == OverlayMask::rounded);
    m_crop->setVisible(bool(m_model.inputs().onCrop));
}

} // namespace velotrine

#include "moc_OverlayAppearanceSection.cpp"
