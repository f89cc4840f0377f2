#include "Features/Settings/SettingsDefaultsCards.h"

#include "App/AppState.h"
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineSettingsMenuPicker.h"
#include "Core/EditorSettingsStore.h"
#include "Core/RecordingSettingsStore.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Settings/SettingsCard.h"
#include "Features/Settings/SettingsCardContext.h"
#include "Features/Settings/SettingsControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace velotrine::SettingsDefaultsCards {

namespace {

using namespace SettingsControls;
using Option = VelotrineMenuPicker::Option;

VelotrineSettingsMenuPicker* addPicker(
    SettingsCard* card, const QString& title, std::vector<Option> options, const QString& name)
{
    auto* picker = new VelotrineSettingsMenuPicker(title, std::move(options), card);
    picker->picker()->setObjectName(name);
    card->content()->addWidget(picker);
    return picker;
}

// A plan switch: shows its field as the store signals and edits it on the user's clicks.
void bindPlanToggle(InspectorToggleSwitch* toggle, RecordingSettingsStore& store, bool RecordingConfiguration::*field)
{
    const auto refresh = [toggle, &store, field] {
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(store.configuration().*field);
    };
    refresh();
    QObject::connect(&store, &RecordingSettingsStore::configurationChanged, toggle, refresh);
    QObject::connect(toggle, &QAbstractButton::clicked, toggle,
        [&store, field](bool on) { store.edit([&](RecordingConfiguration& plan) { plan.*field = on; }); });
}

SettingsCard* recordingCard(const SettingsCardContext& context, QWidget* parent)
{
    auto* card = new SettingsCard(
        QObject::tr("Recording defaults"), QObject::tr("Used when you open the record bar."), parent);
    RecordingSettingsStore& store = context.state.recordingSettings();
    const std::vector<Option> modes { { int(RecordingMode::fullScreen), QObject::tr("Full Screen") },
        { int(RecordingMode::display), QObject::tr("Display") }, { int(RecordingMode::window), QObject::tr("Window") },
        { int(RecordingMode::application), QObject::tr("Application") },
        { int(RecordingMode::customArea), QObject::tr("Custom Area") },
        { int(RecordingMode::presetArea), QObject::tr("Preset Area") },
        { int(RecordingMode::iPhoneiPad), QObject::tr("Device") } };
    VelotrineMenuPicker* mode
        = addPicker(card, QObject::tr("Capture mode"), modes, QStringLiteral("captureMode"))->picker();
    const auto refresh = [mode, &store] {
        const QSignalBlocker quiet(mode);
        mode->setSelection(int(store.configuration().mode));
    };
    refresh();
    QObject::connect(&store, &RecordingSettingsStore::configurationChanged, mode, refresh);
    QObject::connect(mode, &VelotrineMenuPicker::picked, card, [&store](const QVariant& value) {
        store.edit([&](RecordingConfiguration& plan) { plan.mode = RecordingMode(value.toInt()); });
    });
    bindPlanToggle(addToggle(card, QObject::tr("Microphone"), QStringLiteral("microphone")), store,
        &RecordingConfiguration::captureMicrophone);
    bindPlanToggle(addToggle(card, QObject::tr("System audio"), QStringLiteral("systemAudio")), store,
        &RecordingConfiguration::captureSystemAudio);
    bindPlanToggle(addToggle(card, QObject::tr("Click sounds"), QStringLiteral("clickSounds")), store,
        &RecordingConfiguration::clickSounds);
    bindPlanToggle(addToggle(card, QObject::tr("Typing sounds"), QStringLiteral("typingSounds")), store,
        &RecordingConfiguration::typingSounds);
    InspectorToggleSwitch* include
        = addToggle(card, QObject::tr("Include Zephyrcut in recording"), QStringLiteral("includeApp"));
    const auto showInclude = [include, &store] {
        const QSignalBlocker quiet(include);
        include->setChecked(store.configuration().includeAppInCapture);
    };
    showInclude();
    QObject::connect(&store, &RecordingSettingsStore::configurationChanged, include, showInclude);
    QObject::connect(
        include, &QAbstractButton::clicked, include, [&store](bool on) { store.setIncludeAppInCapture(on); });
    addCaption(card,
        QObject::tr("Off by default — Zephyrcut's windows step aside while you record; the record bar stays in view."));
    return card;
}

// A picker over an enumeration of the editor settings.
template <typename Enum, typename Signal>
void bindEditorPicker(VelotrineMenuPicker* picker, EditorSettingsStore& settings, Signal changed,
    Enum (EditorSettingsStore::*read)() const, void (EditorSettingsStore::*write)(Enum))
{
    const auto refresh = [picker, &settings, read] {
        const QSignalBlocker quiet(picker);
        picker->setSelection(int((settings.*read)()));
    };
    refresh();
    QObject::connect(&settings, changed, picker, refresh);
    QObject::connect(picker, &VelotrineMenuPicker::picked, picker,
        [&settings, write](const QVariant& value) { (settings.*write)(Enum(value.toInt())); });
}

template <typename Signal>
void bindEditorToggle(InspectorToggleSwitch* toggle, EditorSettingsStore& settings, Signal changed,
    bool (EditorSettingsStore::*read)() const, void (EditorSettingsStore::*write)(bool))
{
    const auto refresh = [toggle, &settings, read] {
        const QSignalBlocker quiet(toggle);
        toggle->setChecked((settings.*read)());
    };
    refresh();
    QObject::connect(&settings, changed, toggle, refresh);
    QObject::connect(toggle, &QAbstractButton::clicked, toggle, [&settings, write](bool on) { (settings.*write)(on); });
}

QLabel* primaryText(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(
        text, VelotrineTheme::systemFont(13, QFont::Normal), VelotrineChromeContext::primaryLabel(), parent);
    QObject::connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, label,
        [label] { setLabelColor(label, VelotrineChromeContext::primaryLabel()); });
    return label;
}

void addGhostLayers(SettingsCard* card, EditorSettingsStore& settings)
{
    auto* ghosts = new QSpinBox(card);
    ghosts->setObjectName(QStringLiteral("ghostLayers"));
    ghosts->setRange(1, 10);
    ghosts->setPrefix(QObject::tr("Ghost layers: "));
    ghosts->setFont(VelotrineTheme::systemFont(12, QFont::Normal));
    auto* row = new QHBoxLayout();
    row->addWidget(ghosts);
    row->addStretch(1);
    card->content()->addLayout(row);
    const auto refresh = [ghosts, &settings] {
        const QSignalBlocker quiet(ghosts);
        ghosts->setValue(settings.keyframeGhostCount());
        ghosts->setVisible(settings.showKeyframeGhost());
    };
    refresh();
    QObject::connect(&settings, &EditorSettingsStore::keyframeGhostCountChanged, ghosts, refresh);
    QObject::connect(&settings, &EditorSettingsStore::showKeyframeGhostChanged, ghosts, refresh);
    // Programmatic values are set under the blocker: every value seen here is the user's step.
    QObject::connect(
        ghosts, &QSpinBox::valueChanged, ghosts, [&settings](int count) { settings.setKeyframeGhostCount(count); });
}

void addCursorSize(SettingsCard* card, EditorSettingsStore& settings)
{
    auto* row = new QHBoxLayout();
    row->addWidget(primaryText(QObject::tr("Enhanced cursor size"), card));
    row->addStretch(1);
    QLabel* percent = secondaryCaption(QString(), card);
    percent->setObjectName(QStringLiteral("cursorSizePercent"));
    percent->setFont(VelotrineTheme::systemFont(12, QFont::Normal, true));
    percent->setWordWrap(false);
    row->addWidget(percent);
    card->content()->addLayout(row);
    auto* slider = new QSlider(Qt::Horizontal, card);
    slider->setObjectName(QStringLiteral("cursorSize"));
    slider->setRange(kCursorScaleMinStep, kCursorScaleMaxStep);
    slider->setSingleStep(1);
    slider->setPageStep(2);
    card->content()->addWidget(slider);
    const auto refresh = [slider, percent, &settings] {
        const double scale = settings.defaultCursorScale();
        percent->setText(QString::asprintf("%.0f%%", scale * 100));
        const QSignalBlocker quiet(slider);
        slider->setValue(int(std::lround(scale / kCursorScaleStep)));
    };
    refresh();
    QObject::connect(&settings, &EditorSettingsStore::defaultCursorScaleChanged, slider, refresh);
    // Every value the knob passes through is written; refreshes are blocked.
    QObject::connect(slider, &QSlider::valueChanged, slider,
        [&settings](int step) { settings.setDefaultCursorScale(step * kCursorScaleStep); });
}

SettingsCard* editorCard(const SettingsCardContext& context, QWidget* parent)
{
    auto* card = new SettingsCard(QObject::tr("Editor defaults"), QObject::tr("Applied to new recordings."), parent);
    EditorSettingsStore& settings = context.state.editorSettings();
    bindEditorPicker(addPicker(card, QObject::tr("Smart Zoom preset"),
                         { { int(SmartZoomPreset::minimal), QObject::tr("Minimal") },
                             { int(SmartZoomPreset::subtle), QObject::tr("Subtle") },
                             { int(SmartZoomPreset::balanced), QObject::tr("Balanced") },
                             { int(SmartZoomPreset::dynamic), QObject::tr("Dynamic") },
                             { int(SmartZoomPreset::cursorFocus), QObject::tr("Cursor Focus") } },
                         QStringLiteral("smartZoomPreset"))
                         ->picker(),
        settings, &EditorSettingsStore::defaultSmartZoomPresetChanged, &EditorSettingsStore::defaultSmartZoomPreset,
        &EditorSettingsStore::setDefaultSmartZoomPreset);
    bindEditorPicker(addPicker(card, QObject::tr("Canvas style"),
                         { { int(CanvasStyleDefault::polished), QObject::tr("Polished") },
                             { int(CanvasStyleDefault::raw), QObject::tr("Raw") } },
                         QStringLiteral("canvasStyle"))
                         ->picker(),
        settings, &EditorSettingsStore::defaultCanvasStyleChanged, &EditorSettingsStore::defaultCanvasStyle,
        &EditorSettingsStore::setDefaultCanvasStyle);
    bindEditorToggle(addToggle(card, QObject::tr("Keyframe ghost guide"), QStringLiteral("keyframeGhost")), settings,
        &EditorSettingsStore::showKeyframeGhostChanged, &EditorSettingsStore::showKeyframeGhost,
        &EditorSettingsStore::setShowKeyframeGhost);
    addGhostLayers(card, settings);
    addCaption(card,
        QObject::tr("On the canvas, fade up to 10 previous keyframe poses as dashed guides while editing animation."));
    bindEditorToggle(
        addToggle(card, QObject::tr("Hide system cursor while recording"), QStringLiteral("hideSystemCursor")),
        settings, &EditorSettingsStore::hideSystemCursorWhileRecordingChanged,
        &EditorSettingsStore::hideSystemCursorWhileRecording, &EditorSettingsStore::setHideSystemCursorWhileRecording);
    addCaption(card,
        QObject::tr("Hides the live pointer while you record. The file never includes it — Zephyrcut draws the "
                    "enhanced cursor so auto-hide can work."));
    std::vector<Option> looks;
    for (const CursorLook look : selectableCursorLooks()) {
        if (look != CursorLook::custom)
            looks.push_back({ int(look), cursorLookDisplayName(look) });
    }
    bindEditorPicker(addPicker(card, QObject::tr("Enhanced cursor"), looks, QStringLiteral("cursorLook"))->picker(),
        settings, &EditorSettingsStore::defaultCursorLookChanged, &EditorSettingsStore::defaultCursorLook,
        &EditorSettingsStore::setDefaultCursorLook);
    addCursorSize(card, settings);
    return card;
}

} // namespace

QList<SettingsCard*> make(const SettingsCardContext& context, QWidget* parent)
{
    return { recordingCard(context, parent), editorCard(context, parent) };
}

} // namespace velotrine::SettingsDefaultsCards
