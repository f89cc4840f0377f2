#include "Features/Export/Sheet/ExportPresetBar.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/EditorSettingsStore.h"
#include "Features/Export/Sheet/ExportPresetChip.h"
#include "Features/Export/Sheet/ExportSheetModel.h"
#include "Features/Export/Sheet/ExportSheetStyle.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velotrine {

ExportPresetBar::ExportPresetBar(ExportSheetModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(ExportSheetStyle::sectionLabel(QStringLiteral("Presets")));
    header->addStretch(1);
    auto* save = new QPushButton(QStringLiteral("Save preset"));
    save->setFlat(true);
    save->setAutoDefault(false);
    save->setCursor(Qt::PointingHandCursor);
    save->setFont(ExportSheetStyle::font(11, QFont::DemiBold));
    save->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 0; color: %1; }"
                       "QPushButton:disabled { color: %2; }")
            .arg(palette.controlAccent.name(QColor::HexArgb), palette.tertiaryLabel.name(QColor::HexArgb)));
    save->setEnabled(model.inputs().editorSettings != nullptr);
    connect(save, &QPushButton::clicked, this, &ExportPresetBar::savePresetRequested);
    header->addWidget(save);
    m_save = save;
    column->addLayout(header);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* strip = new QWidget;
    strip->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    m_row = new QHBoxLayout(strip);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(6);
    scroll->setWidget(strip);
    scroll->setFixedHeight(ExportPresetChip(QStringLiteral("X")).sizeHint().height());
    column->addWidget(scroll);

    rebuild();
    if (EditorSettingsStore* store = model.inputs().editorSettings)
        connect(store, &EditorSettingsStore::savedExportPresetsChanged, this, &ExportPresetBar::rebuild);
    connect(&model, &ExportSheetModel::settingsChanged, this, &ExportPresetBar::refresh);
    connect(&model, &ExportSheetModel::activePresetIDChanged, this, &ExportPresetBar::refresh);
}

void ExportPresetBar::rebuild()
{
    // Later: a chip's own context menu may be what deleted its preset.
    for (ExportPresetChip* chip : m_chips) {
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    while (QLayoutItem* item = m_row->takeAt(0))
        delete item;
    for (const BuiltInExportPreset& preset : m_model.builtInExportPresets()) {
        auto* chip = new ExportPresetChip(preset.name);
        connect(chip, &QAbstractButton::clicked, this,
            [this, settings = preset.settings] { m_model.applyExportPreset(settings, std::nullopt); });
        m_row->addWidget(chip);
        m_chips.append(chip);
    }
    if (EditorSettingsStore* store = m_model.inputs().editorSettings) {
        for (const SavedExportPreset& preset : store->savedExportPresets()) {
            auto* chip = new ExportPresetChip(preset.name);
            chip->setProperty("presetID", preset.id);
            connect(chip, &QAbstractButton::clicked, this,
                [this, preset] { m_model.applyExportPreset(preset.settings, preset.id); });
            chip->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(chip, &QWidget::customContextMenuRequested, this, [this, chip, id = preset.id](const QPoint& at) {
                QMenu menu;
                QAction* remove = menu.addAction(QStringLiteral("Delete preset"));
                if (menu.exec(chip->mapToGlobal(at)) == remove)
                    m_model.deleteSavedExportPreset(id);
            });
            m_row->addWidget(chip);
            m_chips.append(chip);
        }
    }
    m_row->addStretch(1);
    refresh();
}

void ExportPresetBar::refresh()
{
    const QList<BuiltInExportPreset> builtIn = m_model.builtInExportPresets();
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        ExportPresetChip* chip = m_chips[i];
        if (i < builtIn.size())
            chip->setSelected(m_model.isBuiltInPresetSelected(builtIn[i]));
        else
            chip->setSelected(m_model.activePresetID() == chip->property("presetID").toUuid());
    }
}

} // namespace velotrine

#include "moc_ExportPresetBar.cpp"
