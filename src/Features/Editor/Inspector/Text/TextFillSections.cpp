#include "Features/Editor/Inspector/Text/TextFillSections.h"

#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "Features/Editor/Inspector/Text/TextClipInspectorModel.h"
#include "Features/Editor/Inspector/Text/TextInspectorRows.h"
#include "Features/Editor/Inspector/Text/TextInspectorShown.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace velotrine {

namespace {

constexpr double kTextHiddenOutlineOpacity = 0.05;

QWidget* textFillRowsBox()
{
    auto* box = new QWidget;
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    return box;
}

void showTextColor(const QPointer<InAppColorSelector>& selector, const QString& hex)
{
    if (selector && !selector->isDragging() && selector->hex() != hex)
        selector->setHex(hex);
}

} // namespace

TextFillSections::TextFillSections(TextClipInspectorModel& model)
    : m_model(model)
{
}

void TextFillSections::addBackground(TextClipStyle& style)
{
    if (!style.backgroundHex)
        style.backgroundHex = QStringLiteral("#000000");
    style.backgroundOpacity = std::max(kAddedPlateOpacity, style.backgroundOpacity);
}

void TextFillSections::addOutline(TextClipStyle& style)
{
    if (style.strokeWidth <= kTextStrokeListedAbove)
        style.strokeWidth = kAddedOutlineWidth;
    if (style.strokeOpacity < kTextHiddenOutlineOpacity)
        style.strokeOpacity = 1;
}

void TextFillSections::showBackground(TextClipStyle& style, bool on)
{
    if (!on)
        style.backgroundHex.reset();
    else if (!style.backgroundHex)
        style.backgroundHex = QStringLiteral("#000000");
}

InAppColorSelector* TextFillSections::colorRow(std::function<void(TextClipStyle& style, const QString& hex)> field)
{
    auto* selector = new InAppColorSelector({ QStringLiteral("Color") });
    TextClipInspectorModel* model = &m_model;
    QObject::connect(selector, &InAppColorSelector::colorEdited, selector, [model, field](const ColorEdit& edit) {
        model->updateStyle([field, hex = edit.hex](TextClipStyle& style) { field(style, hex); });
    });
    return selector;
}

void TextFillSections::openAfter(TextInspectorSection section)
{
    if (m_openSection)
        m_openSection(section);
}

void TextFillSections::buildFill(InspectorFormCard& card)
{
    TextClipInspectorModel* model = &m_model;
    m_fillHint = new InspectorHint(QStringLiteral("Default color for words without a role override."));
    card.addRow(m_fillHint);
    m_fillColor = colorRow([](TextClipStyle& style, const QString& hex) { style.colorHex = hex; });
    card.addRow(m_fillColor);
    m_fillOpacity = textInspectorSlider(
        { QStringLiteral("Opacity"), 0, 1, std::nullopt, 0, QStringLiteral("%"), {}, 100 },
        [model](double value) { model->updateStyle([value](TextClipStyle& style) { style.fillOpacity = value; }); });
    card.addRow(m_fillOpacity);

    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_addBackground = new InspectorSmallButton(QStringLiteral("Add background"));
    QObject::connect(m_addBackground, &QAbstractButton::clicked, m_addBackground, [this, model] {
        model->updateStyle(&TextFillSections::addBackground);
        openAfter(TextInspectorSection::background);
    });
    m_addOutline = new InspectorSmallButton(QStringLiteral("Add outline"));
    QObject::connect(m_addOutline, &QAbstractButton::clicked, m_addOutline, [this, model] {
        model->updateStyle(&TextFillSections::addOutline);
        openAfter(TextInspectorSection::stroke);
    });
    m_addShadow = new InspectorSmallButton(QStringLiteral("Add shadow"));
    QObject::connect(m_addShadow, &QAbstractButton::clicked, m_addShadow, [this, model] {
        model->updateStyle([](TextClipStyle& style) { style.shadow = true; });
        openAfter(TextInspectorSection::shadow);
    });
    row->addWidget(m_addBackground);
    row->addWidget(m_addOutline);
    row->addWidget(m_addShadow);
    row->addStretch(1);
    card.addRow(buttons);
}

void TextFillSections::buildBackground(InspectorFormCard& card)
{
    TextClipInspectorModel* model = &m_model;
    m_plateToggle = new InspectorToggleRow(QStringLiteral("Show background"), InspectorToggleRow::LabelWidth::natural);
    QObject::connect(m_plateToggle, &InspectorToggleRow::toggled, m_plateToggle,
        [model](bool on) { model->updateStyle([on](TextClipStyle& style) { showBackground(style, on); }); });
    card.addRow(m_plateToggle);
    m_plateRows = textFillRowsBox();
    auto* rows = static_cast<QVBoxLayout*>(m_plateRows->layout());
    m_plateColor = colorRow([](TextClipStyle& style, const QString& hex) { style.backgroundHex = hex; });
    rows->addWidget(m_plateColor);
    m_plateOpacity = textInspectorSlider(
        { QStringLiteral("Opacity"), 0, 1, std::nullopt, 0, QStringLiteral("%"), {}, 100 }, [model](double value) {
            model->updateStyle([value](TextClipStyle& style) { style.backgroundOpacity = value; });
        });
    rows->addWidget(m_plateOpacity);
    using L = TextClipStyle::BackgroundLayout;
    m_plateShape = new InspectorSegmentedPicker(QStringLiteral("Shape"),
        { { QVariant(int(L::box)), QStringLiteral("Box") }, { QVariant(int(L::lines)), QStringLiteral("Lines") } });
    QObject::connect(m_plateShape, &InspectorChoiceBar::picked, m_plateShape, [model](const QVariant& value) {
        model->updateStyle([layout = L(value.toInt())](TextClipStyle& style) { style.backgroundLayout = layout; });
    });
    rows->addWidget(m_plateShape);
    m_plateShapeHint = new InspectorHint(QString());
    rows->addWidget(m_plateShapeHint);
    m_corners = textInspectorSlider({ QStringLiteral("Corners"), 0, 48, 1.0, 0 },
        [model](double value) { model->updateStyle([value](TextClipStyle& style) { style.cornerRadius = value; }); });
    rows->addWidget(m_corners);
    rows->addWidget(new InspectorHint(QStringLiteral("Plate color and corners can differ per keyframe.")));
    card.addRow(m_plateRows);
}

void TextFillSections::buildStroke(InspectorFormCard& card)
{
    TextClipInspectorModel* model = &m_model;
    m_outlineToggle = new InspectorToggleRow(QStringLiteral("Outline"), InspectorToggleRow::LabelWidth::natural);
    QObject::connect(m_outlineToggle, &InspectorToggleRow::toggled, m_outlineToggle, [model](bool on) {
        model->updateStyle([on](TextClipStyle& style) {
            if (on)
                addOutline(style);
            else
                style.strokeWidth = 0;
        });
    });
    card.addRow(m_outlineToggle);
    m_outlineRows = textFillRowsBox();
    auto* rows = static_cast<QVBoxLayout*>(m_outlineRows->layout());
    m_outlineColor = colorRow([](TextClipStyle& style, const QString& hex) { style.strokeHex = hex; });
    rows->addWidget(m_outlineColor);
    m_outlineWidth = textInspectorSlider({ QStringLiteral("Width"), 0.5, 12, 0.5, 1 },
        [model](double value) { model->updateStyle([value](TextClipStyle& style) { style.strokeWidth = value; }); });
    rows->addWidget(m_outlineWidth);
    using S = ShapeClipStyle::StrokeAlignment;
    m_outlineAlignment = new InspectorSegmentedPicker(QStringLiteral("Stroke align"),
        { { QVariant(int(S::outside)), QStringLiteral("Outside") },
            { QVariant(int(S::center)), QStringLiteral("Center") },
            { QVariant(int(S::inside)), QStringLiteral("Inside") } });
    QObject::connect(
        m_outlineAlignment, &InspectorChoiceBar::picked, m_outlineAlignment, [model](const QVariant& value) {
            model->updateStyle(
                [alignment = S(value.toInt())](TextClipStyle& style) { style.strokeAlignment = alignment; });
        });
    fitTextRowLabel(m_outlineAlignment);
    rows->addWidget(m_outlineAlignment);
    card.addRow(m_outlineRows);
}

void TextFillSections::refresh(const TextInspectorShown& shown)
{
    const TextClipStyle& style = shown.style;
    const bool outline = style.strokeWidth > kTextStrokeListedAbove;
    if (m_fillColor) {
        m_fillHint->setVisible(shown.isCaption);
        showTextColor(m_fillColor, style.colorHex);
        showTextSliderValue(m_fillOpacity, style.fillOpacity);
        m_addBackground->setVisible(!style.backgroundHex);
        m_addOutline->setVisible(!outline);
        m_addShadow->setVisible(!style.shadow);
    }
    if (m_plateToggle) {
        m_plateToggle->setOn(style.backgroundHex.has_value());
        m_plateRows->setVisible(style.backgroundHex.has_value());
        showTextColor(m_plateColor, style.backgroundHex.value_or(QStringLiteral("#000000")));
        showTextSliderValue(m_plateOpacity, style.backgroundOpacity);
        m_plateShape->setSelection(int(style.backgroundLayout));
        m_plateShapeHint->setText(style.backgroundLayout == TextClipStyle::BackgroundLayout::lines
                ? QStringLiteral("Each line gets its own plate that hugs the words.")
                : QStringLiteral("One plate behind the whole text box."));
        showTextSliderValue(m_corners, style.cornerRadius);
    }
    if (m_outlineToggle) {
        m_outlineToggle->setOn(outline);
        m_outlineRows->setVisible(outline);
        showTextColor(m_outlineColor, style.strokeHex);
        showTextSliderValue(m_outlineWidth, style.strokeWidth);
        m_outlineAlignment->setSelection(int(style.strokeAlignment));
    }
}

} // namespace velotrine
