#include "Features/Editor/Inspector/ProjectEffects/InteractionSoundsInspector.h"

#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/Inspector/InspectorGroupDivider.h"
#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "Features/Editor/Inspector/InspectorSliderGesture.h"
#include "Features/Editor/Inspector/ProjectEffects/InteractionStyleMenuButton.h"

#include <QHBoxLayout>

namespace velotrine {

namespace SoundEdits = InteractionSoundsInspectorEdits;

namespace {

constexpr int kSoundRowSpacing = 8;

template <typename Style> QStringList soundMenuTitles(const QList<Style>& styles)
{
    QStringList titles;
    for (Style style : styles)
        titles << SoundEdits::title(style);
    return titles;
}

} // namespace

InteractionSoundsInspector::InteractionSoundsInspector(const InteractionSoundsInspectorInputs& inputs, QWidget* parent)
    : ProjectEffectInspector<InteractionSoundsInspectorInputs>(inputs, parent)
{
    addSection(QStringLiteral("Interaction sounds"), [this](InspectorFormCard& card) { build(card); });
}

QString InteractionSoundsInspector::typingHelp() { return QStringLiteral("Keys must be captured while recording."); }

void InteractionSoundsInspector::build(InspectorFormCard& card)
{
    m_clickMenu = new InteractionStyleMenuButton(soundMenuTitles(SoundEdits::clickMenuStyles()));
    connect(m_clickMenu, &InteractionStyleMenuButton::entryPicked, this, [this](int index) {
        change(SoundEdits::withClickStyle(inputs().settings, SoundEdits::clickMenuStyles().at(index)));
    });
    card.addRow(makeToggleRow(QStringLiteral("Mouse clicks"), m_clicks, m_clickMenu));
    connect(m_clicks, &QAbstractButton::clicked, this,
        [this](bool on) { change(SoundEdits::withClicks(inputs().settings, on)); });
    card.addRow(new InspectorGroupDivider);

    m_typingMenu = new InteractionStyleMenuButton(soundMenuTitles(SoundEdits::typingMenuStyles()));
    connect(m_typingMenu, &InteractionStyleMenuButton::entryPicked, this, [this](int index) {
        change(SoundEdits::withTypingStyle(inputs().settings, SoundEdits::typingMenuStyles().at(index)));
    });
    m_typingRow = makeToggleRow(QStringLiteral("Typing"), m_typing, m_typingMenu);
    m_typingRow->setToolTip(typingHelp());
    m_typing->setToolTip(typingHelp());
    connect(m_typing, &QAbstractButton::clicked, this,
        [this](bool on) { change(SoundEdits::withTyping(inputs().settings, on)); });
    card.addRow(m_typingRow);

    m_volumeDivider = new InspectorGroupDivider;
    card.addRow(m_volumeDivider);
    InspectorSlider::Options volume;
    volume.title = QStringLiteral("Volume");
    volume.lower = SoundEdits::kVolumeLower;
    volume.upper = SoundEdits::kVolumeUpper;
    volume.displayScale = 100;
    volume.suffix = QStringLiteral("%");
    m_volume = new InspectorSlider(volume);
    m_volumeGesture = new InspectorSliderGesture(m_volume,
        { [this] { m_drag.begin(inputs().settings); },
            [this](double value) {
                const InteractionSoundSettings& base = m_drag.isActive() ? m_drag.before() : inputs().settings;
                reportStep(m_drag, SoundEdits::withVolume(base, value), inputs().live, inputs().onChange);
            },
            [this](double) { reportRelease(m_drag, inputs().live); },
            [this](double value) { change(SoundEdits::withVolume(inputs().settings, value)); } });
    card.addRow(m_volume);
}

QWidget* InteractionSoundsInspector::makeToggleRow(
    const QString& title, QPointer<InspectorToggleSwitch>& toggle, QWidget* menu)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 1, 0, 1);
    layout->setSpacing(kSoundRowSpacing);
    toggle = new InspectorToggleSwitch;
    toggle->setAccessibleName(title);
    // The switch shows the stored state until the answer comes back through refresh().
    connect(toggle, &QAbstractButton::clicked, toggle,
        [switcher = toggle.data()](bool checked) { switcher->setChecked(!checked); });
    layout->addWidget(toggle, 0, Qt::AlignVCenter);
    layout->addWidget(new InspectorRowLabel(title), 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(menu, 0, Qt::AlignVCenter);
    // The row keeps its height while its menu is hidden.
    row->setMinimumHeight(menu->sizeHint().height() + 2);
    return row;
}

void InteractionSoundsInspector::change(const InteractionSoundSettings& edited) { report(inputs().onChange, edited); }

void InteractionSoundsInspector::prepareForRemoval()
{
    if (m_volume)
        m_volume->finishDrag();
}

void InteractionSoundsInspector::refresh()
{
    const InteractionSoundSettings& settings = inputs().settings;
    if (m_clicks)
        m_clicks->setChecked(SoundEdits::clicksShownOn(settings));
    if (m_typing)
        m_typing->setChecked(SoundEdits::typingShownOn(settings));
    if (m_clickMenu) {
        m_clickMenu->setTitle(SoundEdits::title(settings.clickStyle));
        m_clickMenu->setVisible(SoundEdits::clicksShownOn(settings));
    }
    if (m_typingMenu) {
        m_typingMenu->setTitle(SoundEdits::title(settings.typingStyle));
        m_typingMenu->setVisible(SoundEdits::typingShownOn(settings));
    }
    const bool volume = SoundEdits::showsVolume(settings);
    if (m_volumeDivider)
        m_volumeDivider->setVisible(volume);
    if (m_volume) {
        m_volumeGesture->show(settings.volume);
        m_volume->setVisible(volume);
    }
}

} // namespace velotrine

#include "moc_InteractionSoundsInspector.cpp"
