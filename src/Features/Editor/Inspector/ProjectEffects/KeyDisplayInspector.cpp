#include "Features/Editor/Inspector/ProjectEffects/KeyDisplayInspector.h"

#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/Inspector/InspectorGroupDivider.h"
#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorStepper.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "App/DesignSystem/Inspector/InspectorValuePill.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Inspector/InspectorSliderGesture.h"
#include "Features/Editor/Style/InAppColorSelector.h"

#include <QHBoxLayout>

#include <cmath>

namespace velotrine {

namespace KeyEdits = KeyDisplayInspectorEdits;

namespace {

constexpr int kMaxChipsLabelWidth = 64;
constexpr int kMaxChipsSpacerWidth = 8;
constexpr int kMaxChipsPillWidth = 36;

} // namespace

KeyDisplayInspector::KeyDisplayInspector(const KeyDisplayInspectorInputs& inputs, QWidget* parent)
    : ProjectEffectInspector<KeyDisplayInspectorInputs>(inputs, parent)
{
    addSection(QStringLiteral("Shortcut keys"), [this](InspectorFormCard& card) { build(card); });
}

void KeyDisplayInspector::build(InspectorFormCard& card)
{
    m_sliders.clear();
    m_visible = new InspectorToggleRow(QStringLiteral("Show on video"), InspectorToggleRow::LabelWidth::natural);
    connect(m_visible, &InspectorToggleRow::toggled, this,
        [this](bool on) { change(KeyEdits::withVisible(inputs().settings, on)); });
    card.addRow(m_visible);
    card.addRow(new InspectorGroupDivider);
    for (const KeyEdits::SliderRow& row : KeyEdits::sizeRows())
        addSlider(card, row);
    card.addRow(makeMaxChipsRow());
    card.addRow(new InspectorGroupDivider);
    m_unmodified
        = new InspectorToggleRow(QStringLiteral("Show unmodified keys"), InspectorToggleRow::LabelWidth::natural);
    connect(m_unmodified, &InspectorToggleRow::toggled, this,
        [this](bool on) { change(KeyEdits::withShowUnmodifiedKeys(inputs().settings, on)); });
    card.addRow(m_unmodified);
    card.addRow(
        new InspectorHint(QStringLiteral("Shortcuts are captured while recording. Drag chips on the canvas to move.")));
    card.addRow(new InspectorGroupDivider);

    InAppColorSelector::Options text;
    text.label = QStringLiteral("Text");
    m_text = new InAppColorSelector(text);
    connect(m_text, &InAppColorSelector::colorEdited, this,
        [this](const ColorEdit& edit) { change(KeyEdits::withColor(inputs().settings, edit.hex)); });
    card.addRow(m_text);
    InAppColorSelector::Options background;
    background.label = QStringLiteral("Background");
    m_background = new InAppColorSelector(background);
    connect(m_background, &InAppColorSelector::colorEdited, this,
        [this](const ColorEdit& edit) { change(KeyEdits::withBackground(inputs().settings, edit.hex)); });
    card.addRow(m_background);
    card.addRow(new InspectorGroupDivider);
    for (const KeyEdits::SliderRow& row : KeyEdits::styleRows())
        addSlider(card, row);
}

void KeyDisplayInspector::addSlider(InspectorFormCard& card, const KeyEdits::SliderRow& row)
{
    InspectorSlider::Options options;
    options.title = row.title;
    options.lower = row.lower;
    options.upper = row.upper;
    options.decimals = row.decimals;
    options.displayScale = row.displayScale;
    options.suffix = row.suffix;
    auto* slider = new InspectorSlider(options);
    auto* gesture = new InspectorSliderGesture(slider,
        { [this] { m_drag.begin(inputs().settings); },
            [this, row](double value) {
                const KeyDisplaySettings& base = m_drag.isActive() ? m_drag.before() : inputs().settings;
                reportStep(m_drag, KeyEdits::withSlider(base, row, value), inputs().live, inputs().onChange);
            },
            [this](double) { reportRelease(m_drag, inputs().live); },
            [this, row](double value) { change(KeyEdits::withSlider(inputs().settings, row, value)); } });
    card.addRow(slider);
    m_sliders.append({ row, slider, gesture });
}

QWidget* KeyDisplayInspector::makeMaxChipsRow()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(VelotrineTheme::kInspectorRowSpacing);
    layout->addWidget(new InspectorRowLabel(QStringLiteral("Max chips"), kMaxChipsLabelWidth));
    layout->addSpacing(kMaxChipsSpacerWidth);
    layout->addStretch(1);
    m_maxChips = new InspectorStepper(double(KeyEdits::kMaxChipsLower), double(KeyEdits::kMaxChipsUpper), 1);
    m_maxChips->setAccessibleName(QStringLiteral("Max chips"));
    // The stepper shows the stored count as it is, so a step from outside the range lands
    // where the chip rule puts it. A press (held or not) is one drag, a key one change.
    connect(m_maxChips, &InspectorStepper::dragStarted, this, [this] {
        m_stepperHeld = true;
        m_drag.begin(inputs().settings);
    });
    connect(m_maxChips, &InspectorStepper::valueEdited, this, [this](double stepped) {
        const std::int64_t stored = inputs().settings.maxVisible;
        const int direction = stepped > double(stored) ? 1 : -1;
        const std::optional<std::int64_t> next = KeyEdits::steppedMaxVisible(stored, direction);
        if (!next)
            return;
        const KeyDisplaySettings edited = KeyEdits::withMaxVisible(inputs().settings, *next);
        if (m_stepperHeld)
            reportStep(m_drag, edited, inputs().live, inputs().onChange);
        else
            change(edited);
    });
    connect(m_maxChips, &InspectorStepper::dragFinished, this, [this] {
        m_stepperHeld = false;
        reportRelease(m_drag, inputs().live);
    });
    layout->addWidget(m_maxChips);
    m_maxChipsPill = new InspectorValuePill(QString(), kMaxChipsPillWidth);
    layout->addWidget(m_maxChipsPill);
    return row;
}

void KeyDisplayInspector::change(const KeyDisplaySettings& edited) { report(inputs().onChange, edited); }

InspectorSlider* KeyDisplayInspector::slider(const QString& title) const
{
    for (const BoundSlider& bound : m_sliders)
        if (bound.row.title == title)
            return bound.slider;
    return nullptr;
}

void KeyDisplayInspector::prepareForRemoval()
{
    for (const BoundSlider& bound : std::as_const(m_sliders))
        if (bound.slider)
            bound.slider->finishDrag();
    if (m_maxChips)
        m_maxChips->finishDrag();
}

void KeyDisplayInspector::refresh()
{
    const KeyDisplaySettings& settings = inputs().settings;
    if (m_visible)
        m_visible->setOn(settings.visible);
    if (m_unmodified)
        m_unmodified->setOn(settings.showUnmodifiedKeys);
    for (const BoundSlider& bound : std::as_const(m_sliders))
        if (bound.slider)
            bound.gesture->show(settings.*bound.row.field);
    if (m_maxChips)
        m_maxChips->setValue(double(settings.maxVisible));
    if (m_maxChipsPill)
        m_maxChipsPill->setText(KeyEdits::maxVisibleText(settings.maxVisible));
    if (m_text)
        m_text->setHex(settings.colorHex);
    if (m_background)
        m_background->setHex(settings.backgroundHex);
}

} // namespace velotrine

#include "moc_KeyDisplayInspector.cpp"
