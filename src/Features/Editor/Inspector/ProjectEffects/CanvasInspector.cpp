#include "Features/Editor/Inspector/ProjectEffects/CanvasInspector.h"

#include "App/DesignSystem/Inspector/InspectorCaption.h"
#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/Inspector/InspectorGroupDivider.h"
#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorMenuField.h"
#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/Inspector/InspectorSettingGroup.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Inspector/InspectorSliderGesture.h"
#include "Features/Editor/Inspector/ProjectEffects/ProjectEffectMenus.h"
#include "Features/Editor/Style/CanvasGradientEditor.h"
#include "Features/Editor/Style/InAppColorSelector.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>

namespace velotrine {

namespace CanvasEdits = CanvasInspectorEdits;
using CanvasKind = CanvasSettings::BackgroundKind;

namespace {

// A label at its natural width and the value at the trailing edge, as plain text.
QWidget* canvasValueRow(const QString& title, InspectorCaption*& value)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new InspectorRowLabel(title));
    layout->addStretch(1);
    value = new InspectorCaption(QString(), VelotrineTheme::systemFont(12, QFont::Normal));
    layout->addWidget(value);
    return row;
}

QWidget* canvasButtonRow(const QList<QWidget*>& items, int spacing)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    if (spacing >= 0)
        layout->setSpacing(spacing);
    for (QWidget* item : items)
        layout->addWidget(item);
    layout->addStretch(1);
    return row;
}

} // namespace

CanvasInspector::CanvasInspector(const CanvasInspectorInputs& inputs, QWidget* parent)
    : ProjectEffectInspector(inputs, parent)
    , m_styleMenu(new QMenu(this))
    , m_libraryMenu(new QMenu(this))
    , m_projectMediaMenu(new QMenu(this))
{
    for (const CanvasKind kind : CanvasEdits::offeredKinds())
        connect(m_styleMenu->addAction(CanvasEdits::kindTitle(kind)), &QAction::triggered, this,
            [this, kind] { change(CanvasEdits::withKind(this->inputs().canvas, kind, this->inputs().project)); });
    connect(m_libraryMenu, &QMenu::aboutToShow, this, &CanvasInspector::fillLibraryMenu);
    connect(m_projectMediaMenu, &QMenu::aboutToShow, this, &CanvasInspector::fillProjectMediaMenu);
    addSection(QStringLiteral("Canvas"), [this](InspectorFormCard& card) { buildCanvas(card); });
    addSection(QStringLiteral("Canvas background"), [this](InspectorFormCard& card) { buildBackground(card); });
    addSection(QStringLiteral("Guides"), [this](InspectorFormCard& card) { buildGuides(card); });
}

CanvasInspector::~CanvasInspector() = default;

void CanvasInspector::buildCanvas(InspectorFormCard& card)
{
    InspectorCaption* size = nullptr;
    card.addRow(canvasValueRow(QStringLiteral("Export size"), size));
    m_exportSize = size;
    card.addRow(makeToggle(CanvasEdits::Toggle::clipContent, QStringLiteral("Hide outside frame"),
        QStringLiteral("Clip layers to the export frame")));
    card.addRow(makeToggle(CanvasEdits::Toggle::polished, QStringLiteral("Polished frame"),
        QStringLiteral("Inset the Main video with padding, rounded corners, and a drop shadow")));
    m_polishedGroup = new InspectorSettingGroup(QStringLiteral("Polished frame"));
    for (const CanvasEdits::Slider slider : CanvasEdits::polishedFrameSliders())
        m_polishedGroup->addRow(makeSlider(slider));
    card.addRow(m_polishedGroup);
}

void CanvasInspector::buildBackground(InspectorFormCard& card)
{
    auto* style = new InspectorSettingGroup(QStringLiteral("Style"));
    m_styleField = new InspectorMenuField(QStringLiteral("Style"), QString(), m_styleMenu);
    style->addRow(m_styleField);
    m_color = new InAppColorSelector({ QStringLiteral("Color"), true, false, false });
    connect(m_color, &InAppColorSelector::dragStarted, this, &CanvasInspector::beginDrag);
    connect(m_color, &InAppColorSelector::colorEdited, this, [this](const ColorEdit& edit) {
        // The field commits again when it loses focus: a colour already stored is no edit.
        if (!m_drag.isActive() && edit.hex == inputs().canvas.backgroundColorHex)
            return;
        const CanvasSettings edited = CanvasEdits::withBackgroundHex(inputs().canvas, edit.hex);
        m_drag.isActive() ? step(edited) : change(edited);
    });
    connect(m_color, &InAppColorSelector::dragFinished, this, &CanvasInspector::finishDrag);
    style->addRow(m_color);
    m_gradient = new CanvasGradientEditor;
    connect(m_gradient, &CanvasGradientEditor::dragStarted, this, &CanvasInspector::beginDrag);
    connect(m_gradient, &CanvasGradientEditor::specEdited, this, [this](const CanvasGradientSpec& gradient) {
        const CanvasSettings edited = CanvasEdits::withGradient(inputs().canvas, gradient);
        m_drag.isActive() ? step(edited) : change(edited);
    });
    connect(m_gradient, &CanvasGradientEditor::dragFinished, this, &CanvasInspector::finishDrag);
    style->addRow(m_gradient);
    card.addRow(style);

    auto* shape = new InspectorSettingGroup(QStringLiteral("Shape"));
    shape->addRow(makeSlider(CanvasEdits::Slider::backgroundCornerRadius));
    shape->addRow(makeSlider(CanvasEdits::Slider::backgroundBlur));
    card.addRow(shape);

    m_mediaGroup = new InspectorSettingGroup(QStringLiteral("Media"));
    InspectorCaption* name = nullptr;
    m_fileRow = canvasValueRow(QStringLiteral("File"), name);
    m_fileName = name;
    m_mediaGroup->addRow(m_fileRow);
    m_mediaHint = new InspectorHint(QString());
    m_mediaGroup->addRow(m_mediaHint);
    m_chooseImage = makeAction(
        QStringLiteral("Choose Image\u2026"), [this] { report(inputs().onPickBackgroundMedia, CanvasKind::image); });
    m_wallpaper
        = makeAction(QStringLiteral("Use Current Wallpaper"), [this] { report(inputs().onUseCurrentWallpaper); });
    m_chooseVideo = makeAction(
        QStringLiteral("Choose Video\u2026"), [this] { report(inputs().onPickBackgroundMedia, CanvasKind::video); });
    m_libraryButton = ProjectEffectMenus::menuButton(QStringLiteral("Library"), m_libraryMenu);
    m_projectMediaButton = ProjectEffectMenus::menuButton(QStringLiteral("Project Media"), m_projectMediaMenu);
    auto* buttons = new QWidget;
    auto* flow = new QVBoxLayout(buttons);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(6);
    // Two lines, so the row keeps to the column's width with every control shown.
    flow->addWidget(canvasButtonRow({ m_chooseImage, m_wallpaper, m_chooseVideo }, -1));
    flow->addWidget(canvasButtonRow({ m_libraryButton, m_projectMediaButton }, -1));
    m_mediaGroup->addRow(buttons);
    m_mediaGroup->addRow(makeToggle(CanvasEdits::Toggle::videoLoop, QStringLiteral("Loop video"), QString()));
    card.addRow(m_mediaGroup);
}

void CanvasInspector::buildGuides(InspectorFormCard& card)
{
    card.addRow(canvasButtonRow({ makeToggle(CanvasEdits::Toggle::rulers, QStringLiteral("Rulers"), QString()),
                                    makeToggle(CanvasEdits::Toggle::guides, QStringLiteral("Guides"), QString()),
                                    makeToggle(CanvasEdits::Toggle::snap, QStringLiteral("Snap"), QString()) },
        14));
    card.addRow(new InspectorGroupDivider);
    card.addRow(makeSlider(CanvasEdits::Slider::snapThreshold));
    card.addRow(new InspectorGroupDivider);
    m_presets.clear();
    QList<QWidget*> presets;
    const std::pair<QString, std::function<CanvasSettings(CanvasSettings)>> actions[] = {
        { QStringLiteral("Center"), CanvasEdits::withCenterGuides },
        { QStringLiteral("Thirds"), CanvasEdits::withThirdsGuides },
        { QStringLiteral("Clear"), CanvasEdits::withoutGuides },
    };
    for (const auto& [title, edit] : actions) {
        InspectorSmallButton* button = makeAction(title, [this, edit] { change(edit(inputs().canvas)); });
        m_presets.append(button);
        presets.append(button);
    }
    card.addRow(canvasButtonRow(presets, -1));
}

InspectorToggleRow* CanvasInspector::makeToggle(CanvasEdits::Toggle toggle, const QString& title, const QString& help)
{
    auto* row = new InspectorToggleRow(title, InspectorToggleRow::LabelWidth::natural);
    if (!help.isEmpty())
        row->setToolTip(help);
    connect(row, &InspectorToggleRow::toggled, this,
        [this, toggle](bool on) { change(CanvasEdits::withToggle(inputs().canvas, toggle, on)); });
    m_toggles.insert(int(toggle), row);
    return row;
}

InspectorSlider* CanvasInspector::makeSlider(CanvasEdits::Slider which)
{
    const CanvasEdits::SliderRow& row = CanvasEdits::sliderRow(which);
    auto* slider = new InspectorSlider(
        { row.title, row.lower, row.upper, std::nullopt, row.decimals, row.suffix, QString(), row.displayScale });
    if (!row.help.isEmpty())
        slider->setToolTip(row.help);
    const auto edit = [this, which](double value) { return CanvasEdits::withSlider(inputs().canvas, which, value); };
    m_gestures.insert(int(which),
        new InspectorSliderGesture(slider,
            { [this] { beginDrag(); }, [this, edit](double value) { step(edit(value)); },
                [this](double) { finishDrag(); }, [this, edit](double value) { change(edit(value)); } }));
    m_sliders.insert(int(which), slider);
    return slider;
}

InspectorSmallButton* CanvasInspector::makeAction(const QString& title, std::function<void()> action)
{
    auto* button = new InspectorSmallButton(title);
    connect(button, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    return button;
}

void CanvasInspector::fillLibraryMenu()
{
    const QList<DropAssetLibrary::Item> items = CanvasEdits::libraryBackgrounds(
        DropAssetLibrary::shared().items(DropAssetLibrary::Kind::backgrounds), inputs().canvas.backgroundKind);
    ProjectEffectMenus::fillDropLibraryMenu(
        m_libraryMenu, items, QStringLiteral("Open Backgrounds folder\u2026"),
        [this](const DropAssetLibrary::Item& item) { report(inputs().onPickLibraryBackground, item); },
        [this] { revealLibrary(); });
}

void CanvasInspector::fillProjectMediaMenu()
{
    m_projectMediaMenu->clear();
    for (const MediaReference& media :
        CanvasEdits::existingBackgroundCandidates(inputs().canvas.backgroundKind, inputs().project)) {
        const QUuid id = media.id;
        connect(m_projectMediaMenu->addAction(ProjectEffectMenus::entryText(QFileInfo(media.relativePath).fileName())),
            &QAction::triggered, this, [this, id] { change(CanvasEdits::withBackgroundMedia(inputs().canvas, id)); });
    }
}

void CanvasInspector::revealLibrary()
{
    if (isRefreshing())
        return;
    callInspector(inputs().onRevealBackgroundLibrary);
    DropAssetLibrary::shared().revealInFinder(DropAssetLibrary::Kind::backgrounds);
}

void CanvasInspector::change(const CanvasSettings& edited) { report(inputs().onChange, edited); }

void CanvasInspector::beginDrag()
{
    if (!isRefreshing())
        m_drag.begin(inputs().canvas);
}

void CanvasInspector::step(const CanvasSettings& edited)
{
    reportStep(m_drag, edited, inputs().live, inputs().onChange);
}

void CanvasInspector::finishDrag()
{
    if (m_drag.isActive())
        reportRelease(m_drag, inputs().live);
}

void CanvasInspector::prepareForRemoval()
{
    for (const QPointer<InspectorSlider>& slider : std::as_const(m_sliders))
        if (slider)
            slider->finishDrag();
    finishDrag();
}

QString CanvasInspector::exportSizeText() const { return m_exportSize ? m_exportSize->text() : QString(); }

InspectorToggleRow* CanvasInspector::toggle(CanvasEdits::Toggle toggle) const { return m_toggles.value(int(toggle)); }

InspectorSlider* CanvasInspector::slider(CanvasEdits::Slider slider) const { return m_sliders.value(int(slider)); }

QString CanvasInspector::fileName() const { return m_fileName ? m_fileName->text() : QString(); }

QAbstractButton* CanvasInspector::presetButton(const QString& title) const
{
    for (const QPointer<QAbstractButton>& button : m_presets)
        if (button && button->text() == title)
            return button;
    return nullptr;
}

void CanvasInspector::refresh()
{
    const CanvasInspectorInputs& in = inputs();
    const CanvasSettings& canvas = in.canvas;
    const CanvasKind kind = canvas.backgroundKind;
    if (m_exportSize)
        m_exportSize->setText(CanvasEdits::exportSizeText(canvas));
    for (auto it = m_toggles.cbegin(); it != m_toggles.cend(); ++it)
        if (it.value())
            it.value()->setOn(CanvasEdits::toggleValue(canvas, CanvasEdits::Toggle(it.key())));
    for (auto it = m_gestures.cbegin(); it != m_gestures.cend(); ++it)
        if (it.value())
            it.value()->show(CanvasEdits::sliderValue(canvas, CanvasEdits::Slider(it.key())));

    if (InspectorToggleRow* polished = toggle(CanvasEdits::Toggle::polished))
        polished->setVisible(CanvasEdits::offersPolishedFrame(in.project));
    if (m_polishedGroup)
        m_polishedGroup->setVisible(CanvasEdits::showsPolishedGroup(canvas, in.project));

    if (m_styleField)
        m_styleField->setValue(CanvasEdits::kindTitle(kind));
    if (m_color) {
        m_color->setHex(canvas.backgroundColorHex);
        m_color->setVisible(kind == CanvasKind::solid);
    }
    if (m_gradient) {
        m_gradient->setSpec(canvas.gradientSpec);
        m_gradient->setVisible(kind == CanvasKind::gradient);
    }
    if (InspectorSlider* blur = slider(CanvasEdits::Slider::backgroundBlur))
        blur->setVisible(kind == CanvasKind::video);

    if (m_mediaGroup)
        m_mediaGroup->setVisible(CanvasEdits::showsMediaGroup(kind));
    const std::optional<QString> name = CanvasEdits::backgroundMediaName(canvas, in.project);
    if (m_fileRow && m_fileName) {
        m_fileName->setText(name.value_or(QString()));
        m_fileRow->setVisible(name.has_value());
    }
    if (m_mediaHint) {
        m_mediaHint->setText(CanvasEdits::missingMediaHint(kind));
        m_mediaHint->setVisible(!name);
    }
    const std::optional<CanvasKind> chooser = CanvasEdits::chooserKind(kind);
    if (m_chooseImage)
        m_chooseImage->setVisible(chooser == CanvasKind::image);
    if (m_wallpaper)
        m_wallpaper->setVisible(kind == CanvasKind::image);
    if (m_chooseVideo)
        m_chooseVideo->setVisible(chooser == CanvasKind::video);
    if (m_projectMediaButton)
        m_projectMediaButton->setVisible(!CanvasEdits::existingBackgroundCandidates(kind, in.project).isEmpty());
    if (InspectorToggleRow* loop = toggle(CanvasEdits::Toggle::videoLoop))
        loop->setVisible(kind == CanvasKind::video);
}

} // namespace velotrine

#include "moc_CanvasInspector.cpp"
