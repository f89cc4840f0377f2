#include "Features/Editor/Style/RemoveAddButtonRow.h"

#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/UI/VelotrineTheme.h"

#include <QHBoxLayout>

namespace velotrine {

namespace {

QAbstractButton* smallRowButton(const QString& title, QWidget* parent)
{
    auto* button = new VelotrineSecondaryButton(title, parent);
    button->setFont(VelotrineTheme::systemFont(11, QFont::Medium));
    button->setFocusPolicy(Qt::ClickFocus);
    return button;
}

} // namespace

RemoveAddButtons addRemoveAddButtonRow(
    QBoxLayout* column, const QString& removeTitle, const QString& addTitle, QWidget* parent)
{
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    const RemoveAddButtons buttons { smallRowButton(removeTitle, parent), smallRowButton(addTitle, parent) };
    row->addWidget(buttons.remove);
    row->addStretch(1);
    row->addWidget(buttons.add);
    column->addLayout(row);
    return buttons;
}

} // namespace velotrine
