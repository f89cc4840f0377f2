#include "Features/Editor/Inspector/Text/TextLayoutSection.h"

#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "App/DesignSystem/Inspector/InspectorSettingGroup.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "Features/Editor/Inspector/LayerPoseEdits.h"
#include "Features/Editor/Inspector/Text/TextAnchorPad.h"
#include "Features/Editor/Inspector/Text/TextClipInspectorModel.h"
#include "Features/Editor/Inspector/Text/TextInspectorRows.h"
#include "Features/Editor/Inspector/Text/TextInspectorShown.h"

#include <QHBoxLayout>

namespace velotrine {

namespace {

QString textBoxSizingHint(TextClipStyle::BoxSizing sizing)
{
    switch (sizing) {
    case TextClipStyle::BoxSizing::autoWidth:
        return QStringLiteral("Box hugs the words. Drag a side to wrap.");
    case TextClipStyle::BoxSizing::autoHeight:
        return QStringLiteral("Width stays put; height grows with the lines.");
    case TextClipStyle::BoxSizing::fixed:
        return QStringLiteral("Width and height stay where you set them.");
    }
    return {};
}

InspectorSlider::Options textPercentOptions(const QString& title, double lower, double upper)
{
    return { title, lower, upper, std::nullopt, 0, QStringLiteral("%"), {}, 100 };
}

InspectorSlider::Options textDegreeOptions(const QString& title, double limit)
{
    return { title, -limit, limit, std::nullopt, 0, QStringLiteral("°") };
}

} // namespace

TextLayoutSection::TextLayoutSection(TextClipInspectorModel& model)
    : m_model(model)
{
}

InspectorSlider* TextLayoutSection::widthSlider() const { return m_caption ? m_captionWidth : m_titleWidth; }

void TextLayoutSection::build(InspectorFormCard& card)
{
    TextClipInspectorModel* model = &m_model;
    const auto pose = [model](auto change) {
        return [model, change](double value) {
            LayerTransform edited = model->editTransform();
            change(edited, value);
            model->editPose(edited);
        };
    };

    auto* sizing = new InspectorSettingGroup(QStringLiteral("Box sizing"));
    m_box = new InspectorSegmentedPicker(QStringLiteral("Box"),
        { { QVariant(int(TextClipStyle::BoxSizing::autoWidth)), QStringLiteral("Auto W") },
            { QVariant(int(TextClipStyle::BoxSizing::autoHeight)), QStringLiteral("Auto H") },
            { QVariant(int(TextClipStyle::BoxSizing::fixed)), QStringLiteral("Fixed") } });
    QObject::connect(m_box, &InspectorChoiceBar::picked, m_box, [model](const QVariant& value) {
        model->updateStyle(
            [sizing = TextClipStyle::BoxSizing(value.toInt())](TextClipStyle& style) { style.boxSizing = sizing; });
    });
    sizing->addRow(m_box);
    m_boxHint = new InspectorHint(QString());
    sizing->addRow(m_boxHint);
    card.addRow(sizing);

    auto* place = new InspectorSettingGroup(QStringLiteral("Position & size"));
    m_pad = new TextAnchorPad;
    QObject::connect(m_pad, &TextAnchorPad::anchorPicked, m_pad,
        [model](TextClipStyle::CanvasAnchor anchor) { model->applyAnchor(anchor); });
    place->addRow(m_pad);
    m_x = textInspectorSlider({ QStringLiteral("X"), -0.45, 1.45, std::nullopt, 2 },
        pose([](LayerTransform& edited, double value) { edited.x = value; }));
    place->addRow(m_x);
    m_y = textInspectorSlider({ QStringLiteral("Y"), -0.45, 1.45, std::nullopt, 2 },
        pose([](LayerTransform& edited, double value) { edited.y = value; }));
    place->addRow(m_y);
    const auto width = [model](double value) { model->setBoxWidth(value); };
    m_captionWidth
        = textInspectorSlider(textPercentOptions(QStringLiteral("Width"), TextClipInspectorModel::kWidthLower,
                                  TextClipInspectorModel::kCaptionWidthUpper),
            width);
    place->addRow(m_captionWidth);
    m_titleWidth = textInspectorSlider(textPercentOptions(QStringLiteral("Width"), TextClipInspectorModel::kWidthLower,
                                           TextClipInspectorModel::kTitleWidthUpper),
        width);
    place->addRow(m_titleWidth);
    m_height = textInspectorSlider(textPercentOptions(QStringLiteral("Height"), TextClipInspectorModel::kHeightLower,
                                       TextClipInspectorModel::kHeightUpper),
        [model](double value) { model->setBoxHeight(value); });
    place->addRow(m_height);
    m_padding = textInspectorSlider({ QStringLiteral("Padding"), 0, 48, 1.0, 0 },
        [model](double value) { model->updateStyle([value](TextClipStyle& style) { style.padding = value; }); });
    place->addRow(m_padding);
    m_paddingHint = new InspectorHint(
        QStringLiteral("Inset around the glyphs. Use Auto H (not a tall Fixed height) so the plate hugs the lines."));
    place->addRow(m_paddingHint);
    card.addRow(place);

    auto* transform = new InspectorSettingGroup(QStringLiteral("Transform"));
    m_rotate = textInspectorSlider(textDegreeOptions(QStringLiteral("Rotate"), 180),
        pose([](LayerTransform& edited, double value) { edited.rotation = value; }));
    transform->addRow(m_rotate);
    m_opacity = textInspectorSlider(textPercentOptions(QStringLiteral("Opacity"), LayerPoseEdits::kOpacityLower, 1),
        [model](double value) { model->setOpacity(value); });
    transform->addRow(m_opacity);
    m_tiltX = textInspectorSlider(textDegreeOptions(QStringLiteral("Tilt X"), 80),
        pose([](LayerTransform& edited, double value) { edited.rotateX = value; }));
    transform->addRow(m_tiltX);
    m_tiltY = textInspectorSlider(textDegreeOptions(QStringLiteral("Tilt Y"), 80),
        pose([](LayerTransform& edited, double value) { edited.rotateY = value; }));
    transform->addRow(m_tiltY);
    m_perspective = textInspectorSlider(textPercentOptions(QStringLiteral("Perspective"),
                                            LayerPoseEdits::kPerspectiveLower, LayerPoseEdits::kPerspectiveUpper),
        [model](double value) { model->setPerspective(value); });
    transform->addRow(m_perspective);

    auto* buttons = new QWidget;
    buttons->setToolTip(QStringLiteral("Reset clears rotate, tilt, perspective, opacity, and flip"));
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_reset = new InspectorSmallButton(QStringLiteral("Reset"));
    QObject::connect(m_reset, &QAbstractButton::clicked, m_reset, [model] { model->resetPose(); });
    m_flipH = new InspectorSmallButton(QStringLiteral("Flip H"));
    QObject::connect(m_flipH, &QAbstractButton::clicked, m_flipH, [model] {
        LayerTransform edited = model->editTransform();
        edited.flipHorizontal = !edited.flipHorizontal;
        model->editPose(edited);
    });
    m_flipV = new InspectorSmallButton(QStringLiteral("Flip V"));
    QObject::connect(m_flipV, &QAbstractButton::clicked, m_flipV, [model] {
        LayerTransform edited = model->editTransform();
        edited.flipVertical = !edited.flipVertical;
        model->editPose(edited);
    });
    row->addWidget(m_reset);
    row->addWidget(m_flipH);
    row->addWidget(m_flipV);
    row->addStretch(1);
    transform->addRow(buttons);
    m_keyHint = new InspectorHint(QString());
    transform->addRow(m_keyHint);
    card.addRow(transform);
}

void TextLayoutSection::refresh(const TextInspectorShown& shown)
{
    if (!m_box)
        return;
    const TextClipStyle& style = shown.style;
    const LayerTransform& pose = shown.pose;
    m_caption = shown.isCaption;
    m_box->setSelection(int(style.boxSizing));
    m_boxHint->setText(textBoxSizingHint(style.boxSizing));

    std::array<bool, 9> lit {};
    for (std::size_t i = 0; i < lit.size(); ++i)
        lit[i] = TextClipInspectorModel::anchorLit(TextClipStyle::CanvasAnchor(i), pose);
    m_pad->setLit(lit);

    const bool free = !style.followsPath();
    m_x->setVisible(free);
    m_y->setVisible(free);
    m_captionWidth->setVisible(free && shown.isCaption);
    m_titleWidth->setVisible(free && !shown.isCaption);
    m_height->setVisible(free);
    showTextSliderValue(m_x, pose.x);
    showTextSliderValue(m_y, pose.y);
    showTextSliderValue(m_captionWidth, pose.width);
    showTextSliderValue(m_titleWidth, pose.width);
    showTextSliderValue(m_height, pose.height);
    showTextSliderValue(m_padding, style.padding);
    m_paddingHint->setVisible(shown.isCaption);

    showTextSliderValue(m_rotate, pose.rotation);
    showTextSliderValue(m_opacity, pose.opacity);
    showTextSliderValue(m_tiltX, pose.rotateX);
    showTextSliderValue(m_tiltY, pose.rotateY);
    showTextSliderValue(m_perspective, pose.perspective);
    m_keyHint->setVisible(!shown.keyframeHint.isEmpty());
    m_keyHint->setText(shown.keyframeHint);
}

} // namespace velotrine
