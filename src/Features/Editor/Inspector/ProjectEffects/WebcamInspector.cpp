#include "Features/Editor/Inspector/ProjectEffects/WebcamInspector.h"

#include "App/DesignSystem/Inspector/InspectorCaption.h"
#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/Inspector/InspectorMenuField.h"
#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "Features/Editor/Inspector/InspectorSliderGesture.h"
#include "Features/Editor/Inspector/ProjectEffects/WebcamCornerPicker.h"
#include "Features/Editor/Inspector/ProjectEffects/WebcamShapePicker.h"
#include "Features/Editor/Style/InAppColorSelector.h"

#include <QMenu>
#include <QVBoxLayout>

namespace velotrine {

namespace WebcamEdits = WebcamInspectorEdits;

namespace {

constexpr int kWebcamCaptionGap = 6;
constexpr int kWebcamSizeGap = 4;

// A caption above its control, at the leading edge.
QWidget* webcamCaptioned(const QString& caption, QWidget* control, int gap, QWidget* below = nullptr)
{
    auto* group = new QWidget;
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    column->addWidget(new InspectorCaption(caption, InspectorRowLabel::captionFont()), 0, Qt::AlignLeft);
    column->addWidget(control);
    if (below)
        column->addWidget(below, 0, Qt::AlignLeft);
    return group;
}

InspectorSlider* webcamSlider(
    const QString& title, double lower, double upper, int decimals, double scale = 1, const QString& suffix = QString())
{
    InspectorSlider::Options options;
    options.title = title;
    options.lower = lower;
    options.upper = upper;
    options.decimals = decimals;
    options.displayScale = scale;
    options.suffix = suffix;
    return new InspectorSlider(options);
}

} // namespace

WebcamInspector::WebcamInspector(const WebcamInspectorInputs& inputs, QWidget* parent)
    : ProjectEffectInspector<WebcamInspectorInputs>(inputs, parent)
    , m_draft(inputs.layout)
{
    addSection(QStringLiteral("Webcam"), [this](InspectorFormCard& card) { buildWebcam(card); });
    addSection(QStringLiteral("Border"), [this](InspectorFormCard& card) { buildBorder(card); });
    addSection(QStringLiteral("Zoom sync"), [this](InspectorFormCard& card) { buildZoomSync(card); });
    addSection(QStringLiteral("Animation"), [this](InspectorFormCard& card) { buildAnimation(card); });
}

QString WebcamInspector::syncHelp() { return QStringLiteral("Off = fixed size; On = PiP follows Smart Zoom"); }

void WebcamInspector::buildWebcam(InspectorFormCard& card)
{
    m_visible = new InspectorToggleRow(QStringLiteral("Visible"));
    connect(m_visible, &InspectorToggleRow::toggled, this,
        [this](bool on) { change(WebcamEdits::withVisible(draft(), on), ClipPose::none); });
    card.addRow(m_visible);

    m_corner = new WebcamCornerPicker(WebcamEdits::corners());
    connect(m_corner, &WebcamCornerPicker::cornerPicked, this, [this](WebcamLayout::Corner corner) {
        change(
            WebcamEdits::withCorner(draft(), corner, inputs().clip, inputs().canvasAspect).layout, ClipPose::reposed);
    });
    card.addRow(webcamCaptioned(QStringLiteral("Corner"), m_corner, kWebcamCaptionGap));

    m_size = new InspectorSliderTrack(WebcamEdits::kSizeLower, WebcamEdits::kSizeUpper, 0);
    m_size->setAccessibleName(QStringLiteral("Size"));
    m_readout = new InspectorCaption(QString(), InspectorRowLabel::captionFont());
    bindSizeTrack();
    card.addRow(webcamCaptioned(QStringLiteral("Size"), m_size, kWebcamSizeGap, m_readout));

    m_shape = new WebcamShapePicker;
    connect(m_shape, &WebcamShapePicker::shapePicked, this, [this](WebcamLayout::Shape shape) {
        change(WebcamEdits::withShape(draft(), shape, inputs().clip, inputs().canvasAspect).layout, ClipPose::reposed);
    });
    card.addRow(webcamCaptioned(QStringLiteral("Shape"), m_shape, kWebcamCaptionGap));

    m_mirror = new InspectorToggleRow(QStringLiteral("Mirror"));
    connect(m_mirror, &InspectorToggleRow::toggled, this,
        [this](bool on) { change(WebcamEdits::withMirror(draft(), on), ClipPose::none); });
    card.addRow(m_mirror);
}

void WebcamInspector::bindSizeTrack()
{
    connect(m_size, &InspectorSliderTrack::dragStarted, this, [this] {
        m_sizeDragging = true;
        m_drag.begin(draft());
    });
    connect(m_size, &InspectorSliderTrack::moved, this, [this](double size) {
        const WebcamLayout edited = WebcamEdits::withSize(draft(), size, inputs().clip, inputs().canvasAspect).layout;
        if (m_sizeDragging)
            step(edited, ClipPose::reposed);
        else
            change(edited, ClipPose::reposed);
    });
    connect(m_size, &InspectorSliderTrack::dragFinished, this, [this] {
        m_sizeDragging = false;
        release();
    });
}

void WebcamInspector::buildBorder(InspectorFormCard& card)
{
    InAppColorSelector::Options color;
    color.label = QStringLiteral("Color");
    m_borderColor = new InAppColorSelector(color);
    connect(m_borderColor, &InAppColorSelector::colorEdited, this,
        [this](const ColorEdit& edit) { change(WebcamEdits::withBorderColor(draft(), edit.hex), ClipPose::none); });
    card.addRow(m_borderColor);
    m_borderOpacity = webcamSlider(QStringLiteral("Opacity"), 0, 1, 0, 100, QStringLiteral("%"));
    m_borderOpacityGesture = bindSlider(m_borderOpacity, &WebcamEdits::withBorderOpacity);
    card.addRow(m_borderOpacity);
    m_borderWidth = webcamSlider(QStringLiteral("Width"), 0, 6, 1);
    m_borderWidthGesture = bindSlider(m_borderWidth, &WebcamEdits::withBorderWidth);
    card.addRow(m_borderWidth);
}

void WebcamInspector::buildZoomSync(InspectorFormCard& card)
{
    m_sync = new InspectorToggleRow(QStringLiteral("Sync with zoom"), InspectorToggleRow::LabelWidth::natural);
    m_sync->setToolTip(syncHelp());
    connect(m_sync, &InspectorToggleRow::toggled, this,
        [this](bool on) { change(WebcamEdits::withSyncWithZoom(draft(), on), ClipPose::none); });
    card.addRow(m_sync);
    m_behavior = new InspectorSegmentedPicker(QStringLiteral("Behavior"),
        { { QVariant(false), QStringLiteral("Shrink") }, { QVariant(true), QStringLiteral("Grow") } });
    connect(m_behavior, &InspectorSegmentedPicker::picked, this, [this](const QVariant& grow) {
        change(WebcamEdits::withInvertZoomSync(draft(), grow.toBool()), ClipPose::none);
    });
    card.addRow(m_behavior);
    m_zoomedSize = webcamSlider(WebcamEdits::zoomedSizeTitle(draft().invertZoomSync), WebcamEdits::kZoomedSizeLower,
        WebcamEdits::kZoomedSizeUpper, 2);
    m_zoomedSizeGesture = bindSlider(m_zoomedSize, &WebcamEdits::withZoomedSizeFactor);
    card.addRow(m_zoomedSize);
}

void WebcamInspector::buildAnimation(InspectorFormCard& card)
{
    m_entranceDuration = addDurationRows(card, QStringLiteral("In"), m_entrance, &WebcamEdits::withEntrance,
        &WebcamEdits::withEntranceDuration, m_entranceGesture);
    m_exitDuration = addDurationRows(
        card, QStringLiteral("Out"), m_exit, &WebcamEdits::withExit, &WebcamEdits::withExitDuration, m_exitGesture);
}

InspectorSlider* WebcamInspector::addDurationRows(InspectorFormCard& card, const QString& title,
    QPointer<InspectorMenuField>& picker, WebcamLayout (*withMotion)(WebcamLayout, WebcamLayout::Motion),
    WebcamLayout (*withSeconds)(WebcamLayout, double), InspectorSliderGesture*& gesture)
{
    auto* menu = new QMenu;
    for (WebcamLayout::Motion motion : WebcamEdits::motions()) {
        QAction* action = menu->addAction(WebcamEdits::motionName(motion));
        connect(action, &QAction::triggered, this,
            [this, withMotion, motion] { change(withMotion(draft(), motion), ClipPose::none); });
    }
    picker = new InspectorMenuField(title, QString(), menu);
    card.addRow(picker);
    InspectorSlider* slider
        = webcamSlider(title, WebcamEdits::kDurationLower, WebcamEdits::kDurationUpper, 2, 1, QStringLiteral("s"));
    gesture = bindSlider(slider, withSeconds);
    card.addRow(slider);
    return slider;
}

InspectorSliderGesture* WebcamInspector::bindSlider(InspectorSlider* slider, WebcamLayout (*edit)(WebcamLayout, double))
{
    return new InspectorSliderGesture(slider,
        { [this] { m_drag.begin(draft()); }, [this, edit](double value) { step(edit(draft(), value), ClipPose::none); },
            [this](double) { release(); },
            [this, edit](double value) { change(edit(draft(), value), ClipPose::none); } });
}

void WebcamInspector::change(const WebcamLayout& edited, ClipPose pose)
{
    if (isRefreshing())
        return;
    m_draft.layout() = edited;
    send(edited, pose);
    runRefresh();
}

void WebcamInspector::send(const WebcamLayout& edited, ClipPose pose)
{
    std::optional<TimelineClip> clip;
    // The clip and the layout as the host gave them: a clip posed by hand keeps its pose.
    if (pose == ClipPose::reposed)
        clip = WebcamEdits::reposed(inputs().clip, inputs().layout, edited, inputs().canvasAspect);
    report(inputs().onChange, edited, clip);
}

void WebcamInspector::step(const WebcamLayout& edited, ClipPose pose)
{
    if (isRefreshing())
        return;
    m_draft.layout() = edited;
    // The host's live road re-poses the camera clips itself; without one every step is a
    // whole change, with its clip.
    reportStep(m_drag, edited, inputs().live,
        std::function<void(const WebcamLayout&)>([this, pose](const WebcamLayout& layout) { send(layout, pose); }));
    runRefresh();
}

void WebcamInspector::release() { reportRelease(m_drag, inputs().live); }

void WebcamInspector::prepareForRemoval()
{
    if (m_size)
        m_size->finishDrag();
    for (InspectorSlider* slider : { m_borderOpacity.data(), m_borderWidth.data(), m_zoomedSize.data(),
             m_entranceDuration.data(), m_exitDuration.data() })
        if (slider)
            slider->finishDrag();
}

void WebcamInspector::refresh()
{
    m_draft.take(inputs().layout);
    const WebcamLayout& layout = draft();
    if (m_visible)
        m_visible->setOn(layout.visible);
    if (m_corner)
        m_corner->setSelection(layout.corner);
    if (m_size && !m_sizeDragging)
        m_size->setRealValue(layout.size);
    if (m_readout)
        m_readout->setText(WebcamEdits::sizeReadout(layout.size, layout.shape));
    if (m_shape)
        m_shape->setSelection(layout.shape);
    if (m_mirror)
        m_mirror->setOn(layout.mirror);
    if (m_borderColor)
        m_borderColor->setHex(layout.borderColorHex);
    if (m_borderOpacity)
        m_borderOpacityGesture->show(layout.borderOpacity);
    if (m_borderWidth)
        m_borderWidthGesture->show(layout.borderWidth);
    if (m_sync)
        m_sync->setOn(layout.syncWithZoom);
    if (m_behavior) {
        m_behavior->setSelection(QVariant(layout.invertZoomSync));
        m_behavior->setVisible(WebcamEdits::showsZoomSyncRows(layout));
    }
    if (m_zoomedSize) {
        m_zoomedSize->setTitle(WebcamEdits::zoomedSizeTitle(layout.invertZoomSync));
        m_zoomedSizeGesture->show(layout.zoomedSizeFactor);
        m_zoomedSize->setVisible(WebcamEdits::showsZoomSyncRows(layout));
    }
    if (m_entrance)
        m_entrance->setValue(WebcamEdits::motionName(layout.entrance));
    if (m_entranceDuration) {
        m_entranceGesture->show(layout.entranceDuration);
        m_entranceDuration->setVisible(WebcamEdits::showsEntranceDuration(layout));
    }
    if (m_exit)
        m_exit->setValue(WebcamEdits::motionName(layout.exit));
    if (m_exitDuration) {
        m_exitGesture->show(layout.exitDuration);
        m_exitDuration->setVisible(WebcamEdits::showsExitDuration(layout));
    }
}

} // namespace velotrine

#include "moc_WebcamInspector.cpp"
