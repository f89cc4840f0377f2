#include "Features/Editor/Inspector/Overlay/OverlayLayoutSection.h"

#include "App/DesignSystem/Inspector/InspectorAspectLockButton.h"
#include "App/DesignSystem/Inspector/InspectorEvenChip.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "App/DesignSystem/Inspector/InspectorSettingGroup.h"
#include "App/DesignSystem/Inspector/InspectorSizeControl.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "App/DesignSystem/InspectorChipRow.h"
#include "Features/Editor/Inspector/LayerPoseEdits.h"
#include "Features/Editor/Inspector/LayerSizeRow.h"
#include "Features/Editor/Inspector/Overlay/OverlaySectionRows.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velotrine {

namespace {

using OverlayFit = LayerTransform::ContentFit;

QString overlayFitHelp(OverlayFit fit)
{
    switch (fit) {
    case OverlayFit::cover:
        return QStringLiteral("Fill frame and crop overflow");
    case OverlayFit::fit:
        return QStringLiteral("Fit inside; may letterbox");
    case OverlayFit::fill:
        return QStringLiteral("Stretch to frame edges");
    }
    return {};
}

} // namespace

OverlayLayoutSection::OverlayLayoutSection(OverlayClipInspectorModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    QVBoxLayout* column = OverlaySectionRows::column(this);
    const auto poseSlider = [this](InspectorSlider::Options options, double LayerTransform::*field,
                                std::function<void(LayerTransform&, double)> write = {}) {
        const QString title = options.title;
        InspectorBoundSlider* bound = OverlaySectionRows::slider(
            m_model, std::move(options), [this, field] { return m_model.editTransform().*field; },
            [this, field, write](double value) {
                m_model.poseEdit([&](LayerTransform& t) {
                    if (write)
                        write(t, value);
                    else
                        t.*field = value;
                });
            });
        bound->slider()->setObjectName(title);
        m_sliders.append(bound);
        return bound->slider();
    };

    auto* position = new InspectorSettingGroup(QStringLiteral("Position & size"));
    position->addRow(poseSlider(OverlaySectionRows::options(QStringLiteral("X"), -0.45, 1.45, 2), &LayerTransform::x));
    position->addRow(poseSlider(OverlaySectionRows::options(QStringLiteral("Y"), -0.45, 1.45, 2), &LayerTransform::y));
    using Model = OverlayClipInspectorModel;
    m_width = new InspectorSizeControl(
        { QStringLiteral("Width"), { Model::kFrameLower, Model::kFrameUpper }, m_model.widthPixelRange() },
        [this](double value) { m_model.setFrameWidth(value); },
        [this](double pixels) { m_model.setFrameWidthPixels(pixels); });
    m_height = new InspectorSizeControl(
        { QStringLiteral("Height"), { Model::kFrameLower, Model::kFrameUpper }, m_model.heightPixelRange() },
        [this](double value) { m_model.setFrameHeight(value); },
        [this](double pixels) { m_model.setFrameHeightPixels(pixels); });
    OverlaySectionRows::followDrag(m_width, m_model);
    OverlaySectionRows::followDrag(m_height, m_model);
    m_lock = new InspectorAspectLockButton;
    connect(m_lock, &QAbstractButton::clicked, this, [this] { m_model.toggleAspectLock(); });
    position->addRow(layerSizeRow(m_width, m_height, m_lock));
    column->addWidget(position);

    auto* transform = new InspectorSettingGroup(QStringLiteral("Transform"));
    transform->addRow(
        poseSlider(OverlaySectionRows::options(QStringLiteral("Rotate"), -180, 180, 0, QStringLiteral("°")),
            &LayerTransform::rotation));
    transform->addRow(
        poseSlider(OverlaySectionRows::percent(QStringLiteral("Opacity"), LayerPoseEdits::kOpacityLower, 1),
            &LayerTransform::opacity,
            [](LayerTransform& t, double value) { t.opacity = LayerPoseEdits::clampedOpacity(value); }));
    transform->addRow(poseSlider(OverlaySectionRows::options(QStringLiteral("Tilt X"), -80, 80, 0, QStringLiteral("°")),
        &LayerTransform::rotateX));
    transform->addRow(poseSlider(OverlaySectionRows::options(QStringLiteral("Tilt Y"), -80, 80, 0, QStringLiteral("°")),
        &LayerTransform::rotateY));
    transform->addRow(poseSlider(OverlaySectionRows::percent(QStringLiteral("Perspective"),
                                     LayerPoseEdits::kPerspectiveLower, LayerPoseEdits::kPerspectiveUpper),
        &LayerTransform::perspective,
        [](LayerTransform& t, double value) { t = LayerPoseEdits::withPerspective(t, value); }));
    column->addWidget(transform);

    auto* ratio = new InspectorSettingGroup(QStringLiteral("Frame ratio"));
    // Two rows: seven chips on one row of a 320-px column leave no room for their titles.
    auto* frame = new InspectorChipRow(4);
    auto* presets = new InspectorChipRow(4);
    for (InspectorChipRow* row : { frame, presets })
        row->setToolTip(QStringLiteral("Presets set the on-canvas frame ratio"));
    auto* reset = new InspectorEvenChip(QStringLiteral("Reset"));
    connect(reset, &QAbstractButton::clicked, this, [this] { m_model.resetFrame(); });
    auto* media = new InspectorEvenChip(QStringLiteral("Media"));
    media->setToolTip(QStringLiteral("Match the frame to the media’s native proportion"));
    connect(media, &QAbstractButton::clicked, this, [this] { m_model.applyMediaAspect(); });
    m_chips = { reset, media };
    frame->addEvenChip(reset);
    frame->addEvenChip(media);
    for (const InspectorFramePreset& preset : m_model.inputs().framePresets) {
        auto* chip = new InspectorEvenChip(preset.label);
        connect(chip, &QAbstractButton::clicked, this,
            [this, w = preset.width, h = preset.height] { m_model.applyVisualAspect(w, h); });
        m_chips.append(chip);
        presets->addEvenChip(chip);
    }
    ratio->addRow(frame);
    ratio->addRow(presets);
    column->addWidget(ratio);

    auto* fit = new InspectorSettingGroup(QStringLiteral("Content fit"));
    m_fit = new InspectorSegmentedPicker(QStringLiteral("Fit mode"),
        { { int(OverlayFit::cover), QStringLiteral("Cover") }, { int(OverlayFit::fit), QStringLiteral("Fit") },
            { int(OverlayFit::fill), QStringLiteral("Fill") } });
    connect(m_fit, &InspectorChoiceBar::picked, this,
        [this](const QVariant& value) { m_model.setContentFit(OverlayFit(value.toInt())); });
    fit->addRow(m_fit);
    fit->addRow(
        poseSlider(OverlaySectionRows::options(QStringLiteral("Pan X"), -1, 1, 2), &LayerTransform::contentOffsetX,
            [](LayerTransform& t, double value) { t.contentOffsetX = std::clamp(value, -1.0, 1.0); }));
    fit->addRow(
        poseSlider(OverlaySectionRows::options(QStringLiteral("Pan Y"), -1, 1, 2), &LayerTransform::contentOffsetY,
            [](LayerTransform& t, double value) { t.contentOffsetY = std::clamp(value, -1.0, 1.0); }));
    m_clip = new InspectorToggleRow(QStringLiteral("Clip to frame"), InspectorToggleRow::LabelWidth::natural);
    m_clip->setToolTip(QStringLiteral("Hide overflow outside this frame, including Smart Zoom"));
    connect(m_clip, &InspectorToggleRow::toggled, this, [this](bool on) { m_model.setClipsToBounds(on); });
    fit->addRow(m_clip);
    column->addWidget(fit);
    refresh();
}

InspectorBoundSlider* OverlayLayoutSection::slider(const QString& title) const
{
    for (InspectorBoundSlider* bound : m_sliders)
        if (bound->slider()->objectName() == title)
            return bound;
    return nullptr;
}

void OverlayLayoutSection::finishDrags()
{
    for (InspectorBoundSlider* bound : m_sliders)
        bound->slider()->finishDrag();
    m_width->finishDrag();
    m_height->finishDrag();
}

void OverlayLayoutSection::refresh()
{
    const LayerTransform t = m_model.editTransform();
    for (InspectorBoundSlider* bound : m_sliders)
        bound->refresh();
    if (!m_width->isDragging()) {
        m_width->setNormalized(t.width);
        m_width->setPixels(t.width * double(std::max(m_model.inputs().canvasWidth, 1)));
    }
    if (!m_height->isDragging()) {
        m_height->setNormalized(t.height);
        m_height->setPixels(t.height * double(std::max(m_model.inputs().canvasHeight, 1)));
    }
    m_lock->setLocked(t.aspectLocked);
    m_lock->setToolTip(t.aspectLocked ? QStringLiteral("Unlock aspect ratio") : QStringLiteral("Lock aspect ratio"));
    m_chips.at(1)->setSelected(
        m_model.matchesVisualAspect(std::max(OverlayClipInspectorModel::safeMediaAspect(m_model.inputs().mediaAspect),
            OverlayClipInspectorModel::kFrameLower)));
    const QList<InspectorFramePreset>& presets = m_model.inputs().framePresets;
    for (int i = 0; i < presets.size() && i + 2 < m_chips.size(); ++i)
        m_chips.at(i + 2)->setSelected(
            m_model.matchesVisualAspect(double(presets[i].width) / std::max(double(presets[i].height), 0.01)));
    m_fit->setSelection(int(t.contentFit));
    m_fit->setToolTip(overlayFitHelp(t.contentFit));
    const bool pans = t.contentFit != OverlayFit::fill;
    slider(QStringLiteral("Pan X"))->slider()->setVisible(pans);
    slider(QStringLiteral("Pan Y"))->slider()->setVisible(pans);
    {
        const QSignalBlocker blocker(m_clip);
        m_clip->setOn(m_model.workingClip().clipsToBounds);
    }
}

} // namespace velotrine

#include "moc_OverlayLayoutSection.cpp"
