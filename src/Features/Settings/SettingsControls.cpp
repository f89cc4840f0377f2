#include "Features/Settings/SettingsControls.h"

#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Settings/SettingsCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velotrine::SettingsControls {

namespace {

QVBoxLayout* contentOf(QWidget* card) { return static_cast<SettingsCard*>(card)->content(); }

} // namespace

InspectorToggleSwitch* addToggle(QWidget* card, QWidget* label, const QString& name)
{
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    row->addWidget(label);
    row->addStretch(1);
    auto* toggle = new InspectorToggleSwitch(card);
    toggle->setObjectName(name);
    toggle->setCheckable(true);
    toggle->setAccessibleName(name);
    row->addWidget(toggle);
    contentOf(card)->addLayout(row);
    return toggle;
}

InspectorToggleSwitch* addToggle(QWidget* card, const QString& label, const QString& name)
{
    QLabel* text
        = plainLabel(label, VelotrineTheme::systemFont(13, QFont::Normal), VelotrineChromeContext::primaryLabel());
    QObject::connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, text,
        [text] { setLabelColor(text, VelotrineChromeContext::primaryLabel()); });
    return addToggle(card, text, name);
}

QAbstractButton* button(const QString& title, QWidget* parent)
{
    auto* button = new VelotrineSecondaryButton(title, parent);
    button->setFont(VelotrineTheme::systemFont(12, QFont::Normal));
    return button;
}

QHBoxLayout* buttonRow(const QList<QAbstractButton*>& buttons)
{
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    for (QAbstractButton* button : buttons)
        row->addWidget(button);
    row->addStretch(1);
    return row;
}

void addCaption(QWidget* card, const QString& text) { contentOf(card)->addWidget(secondaryCaption(text, card)); }

} // namespace velotrine::SettingsControls
