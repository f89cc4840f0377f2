#include "Features/Export/Sheet/ExportSavePresetDialog.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Features/Export/Sheet/ExportSheetModel.h"
#include "Features/Export/Sheet/ExportSheetStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velotrine {

ExportSavePresetDialog::ExportSavePresetDialog(ExportSheetModel& model, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    setWindowTitle(QStringLiteral("Save export preset"));
    setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(10);
    column->addWidget(
        ExportSheetStyle::textLabel(QStringLiteral("Save export preset"), 14, palette.primaryLabel, QFont::Bold));
    column->addWidget(ExportSheetStyle::textLabel(
        QStringLiteral("Reuse this quality, size, and format on any project."), 12, palette.secondaryLabel));
    m_name = new QLineEdit(model.proposedPresetName());
    m_name->setPlaceholderText(QStringLiteral("Preset name"));
    m_name->setMinimumWidth(280);
    column->addWidget(m_name);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new VelotrineSecondaryButton(QStringLiteral("Cancel"));
    auto* saveButton = new VelotrineProminentButton(QStringLiteral("Save"));
    buttons->addWidget(cancel);
    buttons->addWidget(saveButton);
    column->addLayout(buttons);
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        m_name->clear();
        reject();
    });
    connect(saveButton, &QAbstractButton::clicked, this, &ExportSavePresetDialog::save);
    connect(m_name, &QLineEdit::returnPressed, this, &ExportSavePresetDialog::save);
}

void ExportSavePresetDialog::save()
{
    if (m_name->text().trimmed().isEmpty()) {
        reject(); // either button closes the alert; a blank name saves nothing
        return;
    }
    m_model.saveExportPreset(m_name->text());
    m_name->clear();
    accept();
}

} // namespace velotrine

#include "moc_ExportSavePresetDialog.cpp"
