#include "Features/Editor/Inspector/Shape/ShapeLayoutSection.h"

#include "App/DesignSystem/Inspector/InspectorAspectLockButton.h"
#include "App/DesignSystem/Inspector/InspectorSettingGroup.h"
#include "App/DesignSystem/Inspector/InspectorSizeControl.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "Features/Editor/Inspector/InspectorBoundSlider.h"
#include "Features/Editor/Inspector/LayerPoseEdits.h"
#include "Features/Editor/Inspector/LayerSizeRow.h"
#include "Features/Editor/Inspector/Shape/ShapeClipInspectorModel.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velotrine {

namespace {

InspectorSlider::Options shapeLayoutSliderOptions(const QString& title, double lower, double upper)
{
    InspectorSlider::Options options;
    options.title = title;
    options.lower = lower;
    options.upper = upper;
    if (title == QLatin1String("Rotate") || title == QLatin1String("Tilt X") || title == QLatin1String("Tilt Y")) {
        options.suffix = QStringLiteral("°");
    } else if (title == QLatin1String("Opacity") || title == QLatin1String("Dim")
        || title == QLatin1String("Perspective") || title == QLatin1String("Feather")) {
        options.suffix = QStringLiteral("%");
        options.displayScale = 100;
    } else {
        options.decimals = 2;
    }
    return options;
}

} // namespace

ShapeLayoutSection::ShapeLayoutSection(ShapeClipInspectorModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // A pose slider: shows one field of the edit transform and writes it on a fresh copy.
    const auto poseSlider = [this](const QString& title, double lower, double upper, double LayerTransform::*field,
                                std::function<LayerTransform(LayerTransform, double)> write = {}) {
        auto* bound = new InspectorBoundSlider(
            shapeLayoutSliderOptions(title, lower, upper), [this, field] { return m_model.editTransform().*field; },
            InspectorBoundSlider::writingEveryValue([this, field, write](double value) {
                LayerTransform t = m_model.editTransform();
                if (write)
                    t = write(t, value);
                else
                    t.*field = value;
                m_model.applyTransform(t);
            }));
        bound->slider()->setObjectName(title);
        m_sliders.append(bound);
        return bound->slider();
    };

    auto* position = new InspectorSettingGroup(QStringLiteral("Position & size"));
    position->addRow(poseSlider(QStringLiteral("X"), -0.45, 1.45, &LayerTransform::x));
    position->addRow(poseSlider(QStringLiteral("Y"), -0.45, 1.45, &LayerTransform::y));
    m_width = new InspectorSizeControl(
        { QStringLiteral("Width"), { ShapeClipInspectorModel::kWidthLower, ShapeClipInspectorModel::kSizeUpper },
            m_model.widthPixelRange() },
        [this](double value) { m_model.setWidthNormalized(value); },
        [this](double pixels) { m_model.setWidthPixels(pixels); });
    m_height = new InspectorSizeControl(
        { QStringLiteral("Height"), { ShapeClipInspectorModel::kHeightLower, ShapeClipInspectorModel::kSizeUpper },
            m_model.heightPixelRange() },
        [this](double value) { m_model.setHeightNormalized(value); },
        [this](double pixels) { m_model.setHeightPixels(pixels); });
    m_lock = new InspectorAspectLockButton;
    connect(m_lock, &QAbstractButton::clicked, this, [this] { m_model.toggleAspectLock(); });
    position->addRow(layerSizeRow(m_width, m_height, m_lock));
    column->addWidget(position);

    auto* transform = new InspectorSettingGroup(QStringLiteral("Transform"));
    transform->addRow(poseSlider(QStringLiteral("Rotate"), -180, 180, &LayerTransform::rotation));
    transform->addRow(poseSlider(QStringLiteral("Opacity"), LayerPoseEdits::kOpacityLower, 1, &LayerTransform::opacity,
        [](LayerTransform t, double value) {
            t.opacity = LayerPoseEdits::clampedOpacity(value);
            return t;
        }));
    transform->addRow(poseSlider(QStringLiteral("Tilt X"), -80, 80, &LayerTransform::rotateX));
    transform->addRow(poseSlider(QStringLiteral("Tilt Y"), -80, 80, &LayerTransform::rotateY));
    transform->addRow(poseSlider(QStringLiteral("Perspective"), LayerPoseEdits::kPerspectiveLower,
        LayerPoseEdits::kPerspectiveUpper, &LayerTransform::perspective,
        [](LayerTransform t, double value) { return LayerPoseEdits::withPerspective(t, value); }));
    m_reset = new InspectorSmallButton(QStringLiteral("Reset"));
    m_reset->setToolTip(QStringLiteral("Reset rotate, tilt, perspective, opacity, and flip"));
    connect(m_reset, &QAbstractButton::clicked, this,
        [this] { m_model.applyTransform(LayerPoseEdits::resetPose(m_model.editTransform())); });
    auto* flipH = new InspectorSmallButton(QStringLiteral("Flip H"));
    connect(flipH, &QAbstractButton::clicked, this, [this] {
        LayerTransform t = m_model.editTransform();
        t.flipHorizontal = !t.flipHorizontal;
        m_model.applyTransform(t);
    });
    auto* flipV = new InspectorSmallButton(QStringLiteral("Flip V"));
    connect(flipV, &QAbstractButton::clicked, this, [this] {
        LayerTransform t = m_model.editTransform();
        t.flipVertical = !t.flipVertical;
        m_model.applyTransform(t);
    });
    m_invert = new InspectorToggleRow(QStringLiteral("Invert"), InspectorToggleRow::LabelWidth::natural);
    m_invert->setToolTip(QStringLiteral("Dim everything outside this shape"));
    connect(m_invert, &InspectorToggleRow::toggled, this, [this](bool on) {
        LayerTransform t = m_model.editTransform();
        t.invertMask = on;
        m_model.applyTransform(t);
    });
    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(8);
    buttonRow->addWidget(m_reset);
    buttonRow->addWidget(flipH);
    buttonRow->addWidget(flipV);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_invert);
    transform->addRow(buttons);
    column->addWidget(transform);

    auto* mask = new InspectorSettingGroup(QStringLiteral("Invert mask"));
    mask->addRow(poseSlider(QStringLiteral("Dim"), 0.15, 0.95, &LayerTransform::invertMaskOpacity));
    auto* feather = new InspectorBoundSlider(
        shapeLayoutSliderOptions(QStringLiteral("Feather"), 0, 1), [this] { return m_model.featherShown(); },
        InspectorBoundSlider::writingEveryValue([this](double value) { m_model.setFeather(value); }));
    feather->slider()->setObjectName(QStringLiteral("Feather"));
    m_sliders.append(feather);
    mask->addRow(feather->slider());
    m_maskGroup = mask;
    column->addWidget(mask);
    refresh();
}

InspectorBoundSlider* ShapeLayoutSection::slider(const QString& title) const
{
    for (InspectorBoundSlider* bound : m_sliders)
        if (bound->slider()->objectName() == title)
            return bound;
    return nullptr;
}

bool ShapeLayoutSection::isDragging() const
{
    for (InspectorBoundSlider* bound : m_sliders)
        if (bound->slider()->isDragging())
            return true;
    return m_width->isDragging() || m_height->isDragging();
}

void ShapeLayoutSection::finishDrags()
{
    for (InspectorBoundSlider* bound : m_sliders)
        bound->slider()->finishDrag();
    m_width->finishDrag();
    m_height->finishDrag();
}

void ShapeLayoutSection::refresh()
{
    const LayerTransform t = m_model.editTransform();
    for (InspectorBoundSlider* bound : m_sliders)
        bound->refresh();
    const double canvasWidth = double(std::max(m_model.inputs().canvasWidth, 1));
    const double canvasHeight = double(std::max(m_model.inputs().canvasHeight, 1));
    if (!m_width->isDragging()) {
        m_width->setNormalized(t.width);
        m_width->setPixels(t.width * canvasWidth);
    }
    if (!m_height->isDragging()) {
        m_height->setNormalized(t.height);
        m_height->setPixels(t.height * canvasHeight);
    }
    const bool circle = m_model.style().kind == ShapeClipStyle::Kind::circle;
    m_lock->setLocked(m_model.aspectLocked());
    m_lock->setEnabled(!circle);
    m_lock->setToolTip(
        m_model.aspectLocked() ? QStringLiteral("Unlock aspect ratio") : QStringLiteral("Lock aspect ratio"));
    {
        const QSignalBlocker blocker(m_invert);
        m_invert->setOn(t.invertMask);
    }
    m_maskGroup->setVisible(t.invertMask);
}

} // namespace velotrine

#include "moc_ShapeLayoutSection.cpp"
