#include "Features/Editor/Inspector/ProjectEffects/ZoomInspector.h"

#include "App/DesignSystem/Inspector/InspectorCaption.h"
#include "App/DesignSystem/Inspector/InspectorEvenChip.h"
#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorMenuField.h"
#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "App/DesignSystem/InspectorChipGrid.h"
#include "App/DesignSystem/InspectorChipRow.h"
#include "App/DesignSystem/Motion/MotionEasingEditor.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Framing/ZoomPlacementPreview.h"
#include "Features/Editor/Inspector/InspectorSliderGesture.h"
#include "Features/Editor/Inspector/ProjectEffects/ZoomInspectorEdits.h"

#include <QLabel>
#include <QMenu>

namespace velotrine {

namespace Edits = ZoomInspectorEdits;

namespace {

QString zoomSpeedChipsToolTip() { return QStringLiteral("Scales In/Out from this style and zoom amount"); }

QString zoomEntryFooter(bool linked)
{
    return linked ? QStringLiteral("Applied to zoom in and zoom out.") : QStringLiteral("Applied while zooming in.");
}

InspectorCaption* zoomCurveCaption(const QString& text)
{
    return new InspectorCaption(text, VelotrineTheme::systemFont(11, QFont::DemiBold));
}

InspectorSlider::Options zoomTransitionSliderOptions(const QString& title)
{
    return { title, 0.08, 8.0, std::nullopt, 2, QStringLiteral("s"), QString(), 1 };
}

} // namespace

ZoomInspector::ZoomInspector(const ZoomInspectorInputs& inputs, QWidget* parent)
    : ProjectEffectInspector(inputs, parent)
    , m_styleMenu(new QMenu(this))
{
    for (ZoomMotionStyle style : Edits::styles()) {
        QAction* action = m_styleMenu->addAction(Edits::styleLook(style).name);
        connect(action, &QAction::triggered, this,
            [this, style] { change(Edits::withStyle(this->inputs().zoom, style, this->inputs().project)); });
    }
    addSection(QStringLiteral("Focus"), [this](InspectorFormCard& card) { buildFocus(card); });
    addSection(QStringLiteral("Zoom"), [this](InspectorFormCard& card) { buildZoom(card); });
    addSection(QStringLiteral("Motion"), [this](InspectorFormCard& card) { buildMotion(card); });
    setInputs(inputs);
}

void ZoomInspector::setInputs(const ZoomInspectorInputs& inputs)
{
    ZoomInspectorInputs kept = inputs;
    if (inputs.project)
        m_project = *inputs.project;
    else
        m_project.reset();
    kept.project = m_project ? &*m_project : nullptr;
    ProjectEffectInspector::setInputs(kept);
}

ZoomInspector::~ZoomInspector() = default;

QString ZoomInspector::previewToolTip(bool followsCursor)
{
    return followsCursor
        ? QStringLiteral("Full cropped recording with a viewfinder that pans only when the cursor hits the edge band.")
        : QStringLiteral(
            "Full cropped recording \u2014 drag to pan the viewfinder; blue box matches your frame ratio.");
}

QList<InspectorEvenChip*> ZoomInspector::amountChips() const
{
    QList<InspectorEvenChip*> chips;
    for (const QPointer<InspectorEvenChip>& chip : m_amountChips)
        if (chip)
            chips.append(chip);
    return chips;
}

QList<InspectorEvenChip*> ZoomInspector::speedChips() const
{
    QList<InspectorEvenChip*> chips;
    for (const QPointer<InspectorEvenChip>& chip : m_speedChips)
        if (chip)
            chips.append(chip);
    return chips;
}

void ZoomInspector::buildFocus(InspectorFormCard& card)
{
    m_preview = new ZoomPlacementPreview;
    m_preview->setOnPlace([this](double x, double y) { change(Edits::withTarget(inputs().zoom, x, y)); });
    card.addRow(m_preview);

    m_follow = new InspectorToggleRow(QStringLiteral("Follow cursor"), InspectorToggleRow::LabelWidth::natural);
    m_follow->setToolTip(QStringLiteral(
        "Keeps the cursor visible inside the zoom. The frame stays still until the pointer hits the edge safe-scroll "
        "band, then pans just enough \u2014 it does not continuously track every move."));
    connect(m_follow, &InspectorToggleRow::toggled, this,
        [this](bool on) { change(Edits::withFollow(inputs().zoom, on)); });
    card.addRow(m_follow);

    m_selection = new InspectorCaption(QString(), InspectorRowLabel::caption2Font());
    card.addRow(m_selection);
    m_readout = new InspectorCaption(QString(), VelotrineTheme::systemFont(11, QFont::Normal, true));
    card.addRow(m_readout);
    m_entryAnchor = new InspectorCaption(QString(), InspectorRowLabel::caption2Font());
    m_entryAnchor->setTone(InspectorCaption::Tone::tertiary);
    card.addRow(m_entryAnchor);
}

void ZoomInspector::buildZoom(InspectorFormCard& card)
{
    auto* grid = new InspectorChipGrid(52, 4);
    m_amountChips.clear();
    for (const Edits::AmountPreset& preset : Edits::amountPresets()) {
        auto* chip = new InspectorEvenChip(preset.label);
        const double magnification = preset.magnification;
        connect(chip, &QAbstractButton::clicked, this,
            [this, magnification] { change(Edits::withAmount(inputs().zoom, magnification, inputs().project)); });
        grid->addChip(chip);
        m_amountChips.append(chip);
    }
    card.addRow(grid);

    m_strength = new InspectorSlider({ QStringLiteral("Strength"), 1.2, 5.0, 0.1, 1, QStringLiteral("\u00D7") });
    m_strengthGesture
        = bindSlider(m_strength, [](const ZoomBlock& from, double value) { return Edits::withStrength(from, value); });
    card.addRow(m_strength);
}

void ZoomInspector::buildMotion(InspectorFormCard& card)
{
    m_styleField = new InspectorMenuField(QStringLiteral("Style"), QString(), m_styleMenu);
    card.addRow(m_styleField);
    m_styleHint = new InspectorHint(QString());
    card.addRow(m_styleHint);

    auto* speeds = new InspectorChipRow(4);
    speeds->setToolTip(zoomSpeedChipsToolTip());
    m_speedChips.clear();
    for (ZoomSpeedPreset preset : { ZoomSpeedPreset::smooth, ZoomSpeedPreset::normal, ZoomSpeedPreset::snappy }) {
        auto* chip = new InspectorEvenChip(Edits::speedLabel(preset));
        chip->setToolTip(zoomSpeedChipsToolTip());
        connect(chip, &QAbstractButton::clicked, this,
            [this, preset] { change(Edits::withSpeed(inputs().zoom, preset, inputs().project)); });
        speeds->addEvenChip(chip);
        m_speedChips.append(chip);
    }
    m_speedRow = speeds;
    card.addRow(speeds);

    m_entry = new InspectorSlider(zoomTransitionSliderOptions(QStringLiteral("In")));
    m_entryGesture = bindSlider(m_entry,
        [this](const ZoomBlock& from, double value) { return Edits::withEntry(from, value, inputs().project); });
    card.addRow(m_entry);
    m_exit = new InspectorSlider(zoomTransitionSliderOptions(QStringLiteral("Out")));
    m_exitGesture = bindSlider(
        m_exit, [this](const ZoomBlock& from, double value) { return Edits::withExit(from, value, inputs().project); });
    card.addRow(m_exit);
    m_hold = new InspectorSlider({ QStringLiteral("Hold"), 0.3, 16.0, std::nullopt, 1, QStringLiteral("s") });
    m_hold->setToolTip(QStringLiteral("How long this zoom block stays active on the timeline"));
    m_holdGesture = bindSlider(
        m_hold, [this](const ZoomBlock& from, double value) { return Edits::withHold(from, value, inputs().project); });
    card.addRow(m_hold);

    m_link = new InspectorToggleRow(QStringLiteral("Link In & Out motion"), InspectorToggleRow::LabelWidth::natural);
    connect(
        m_link, &InspectorToggleRow::toggled, this, [this](bool on) { change(Edits::withLink(inputs().zoom, on)); });
    card.addRow(m_link);

    m_entryCurveCaption = zoomCurveCaption(QString());
    card.addRow(m_entryCurveCaption);
    m_entryEasing = makeEasingEditor([](const ZoomBlock& from, const EasingChange& edit) {
        return Edits::withEntryEasing(from, edit.easing, edit.bezier);
    });
    card.addRow(m_entryEasing);
    m_exitCurveCaption = zoomCurveCaption(QStringLiteral("Out motion"));
    card.addRow(m_exitCurveCaption);
    m_exitEasing = makeEasingEditor([](const ZoomBlock& from, const EasingChange& edit) {
        return Edits::withExitEasing(from, edit.easing, edit.bezier);
    });
    m_exitEasing->footer()->setText(QStringLiteral("Applied while zooming out."));
    card.addRow(m_exitEasing);
}

InspectorSliderGesture* ZoomInspector::bindSlider(
    InspectorSlider* slider, std::function<ZoomBlock(const ZoomBlock& from, double value)> edit)
{
    return new InspectorSliderGesture(slider,
        { [this] { m_drag.begin(inputs().zoom); },
            [this, edit](
                double value) { reportStep(m_drag, edit(dragBase(), value), inputs().live, inputs().onChange); },
            [this](double) { reportRelease(m_drag, inputs().live); },
            [this, edit](double value) { change(edit(inputs().zoom, value)); } });
}

MotionEasingEditor* ZoomInspector::makeEasingEditor(
    std::function<ZoomBlock(const ZoomBlock& from, const EasingChange&)> edit)
{
    auto* editor = new MotionEasingEditor({ 0.35, 3.0, false, QString() });
    connect(editor, &MotionEasingEditor::dragStarted, this, [this] { m_drag.begin(inputs().zoom); });
    connect(editor, &MotionEasingEditor::easingChanged, this, [this, edit](const EasingChange& easing) {
        if (m_drag.isActive())
            reportStep(m_drag, edit(inputs().zoom, easing), inputs().live, inputs().onChange);
        else
            change(edit(inputs().zoom, easing));
    });
    connect(editor, &MotionEasingEditor::dragFinished, this, [this] { reportRelease(m_drag, inputs().live); });
    return editor;
}

void ZoomInspector::change(const ZoomBlock& edited) { report(inputs().onChange, edited); }

const ZoomBlock& ZoomInspector::dragBase() const { return m_drag.isActive() ? m_drag.before() : inputs().zoom; }

void ZoomInspector::prepareForRemoval()
{
    for (InspectorSlider* slider : { m_strength.data(), m_entry.data(), m_exit.data(), m_hold.data() })
        if (slider)
            slider->finishDrag();
    // A curve drag still under way commits what it showed; its late release finds no drag.
    if (m_drag.isActive())
        m_drag.finish(inputs().live);
}

void ZoomInspector::refreshPreview()
{
    if (!m_preview)
        return;
    const ZoomInspectorInputs& in = inputs();
    ZoomPlacementPreview::Inputs shown;
    shown.packageURL = in.preview.packageURL.value_or(QString());
    if (in.project)
        shown.project = *in.project;
    shown.time = in.playhead;
    shown.targetX = in.zoom.targetX;
    shown.targetY = in.zoom.targetY;
    shown.strength = in.zoom.strength;
    shown.zoom = in.zoom;
    shown.useOriginalPreview = in.preview.useOriginalPreview;
    shown.proxyMaxEdge = in.preview.proxyMaxEdge;
    shown.clock = in.preview.clock;
    shown.showsChrome = false;
    m_preview->setInputs(std::move(shown));
    m_preview->setToolTip(previewToolTip(in.zoom.followCursor));
}

void ZoomInspector::refresh()
{
    const ZoomInspectorInputs& in = inputs();
    const ZoomBlock& zoom = in.zoom;
    refreshPreview();
    if (m_follow)
        m_follow->setOn(zoom.followCursor);
    if (m_selection) {
        m_selection->setText(Edits::selectionText(in.selectionCount));
        m_selection->setVisible(in.selectionCount >= 2);
    }
    if (m_readout && m_entryAnchor) {
        const Edits::Readout readout = Edits::readout(zoom, Edits::liveFollowPoint(zoom, in.project, in.playhead));
        m_readout->setText(readout.primary);
        m_readout->setVisible(!readout.primary.isEmpty());
        m_entryAnchor->setText(readout.entryAnchor);
        m_entryAnchor->setVisible(!readout.entryAnchor.isEmpty());
    }

    const QList<Edits::AmountPreset>& presets = Edits::amountPresets();
    for (qsizetype i = 0; i < m_amountChips.size() && i < presets.size(); ++i)
        if (m_amountChips[i])
            m_amountChips[i]->setSelected(Edits::isAmountSelected(zoom, presets[i].magnification));
    if (m_strengthGesture)
        m_strengthGesture->show(Edits::magnification(zoom));

    const Edits::StyleLook look = Edits::styleLook(zoom.motionStyle);
    if (m_styleField)
        m_styleField->setValue(look.name);
    if (m_styleHint)
        m_styleHint->setText(look.description);
    const ZoomSpeedPreset speeds[] = { ZoomSpeedPreset::smooth, ZoomSpeedPreset::normal, ZoomSpeedPreset::snappy };
    for (qsizetype i = 0; i < m_speedChips.size() && i < 3; ++i)
        if (m_speedChips[i])
            m_speedChips[i]->setSelected(Edits::isSpeedSelected(zoom, speeds[i]));
    if (m_entryGesture)
        m_entryGesture->show(zoom.entryDuration);
    if (m_exitGesture)
        m_exitGesture->show(zoom.exitDuration);
    if (m_holdGesture)
        m_holdGesture->show(zoom.range.end.seconds - zoom.range.start.seconds);
    if (m_link)
        m_link->setOn(zoom.easingLinked);
    if (m_entryCurveCaption)
        m_entryCurveCaption->setText(
            zoom.easingLinked ? QStringLiteral("In & Out motion") : QStringLiteral("In motion"));
    if (m_entryEasing) {
        m_entryEasing->setValues(zoom.easing, 1.0, zoom.bezier);
        m_entryEasing->footer()->setText(zoomEntryFooter(zoom.easingLinked));
    }
    if (m_exitCurveCaption)
        m_exitCurveCaption->setVisible(!zoom.easingLinked);
    if (m_exitEasing) {
        m_exitEasing->setValues(zoom.exitEasing, 1.0, zoom.exitBezier);
        m_exitEasing->setVisible(!zoom.easingLinked);
    }
}

} // namespace velotrine

#include "moc_ZoomInspector.cpp"
