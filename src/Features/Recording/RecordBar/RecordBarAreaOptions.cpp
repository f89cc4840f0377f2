#include "Features/Recording/RecordBar/RecordBarAreaOptions.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/RecordingSettingsStore.h"
#include "Features/Recording/RecordBar/RecordBarCardFrame.h"
#include "Features/Recording/RecordBar/RecordBarCropDisplayChooser.h"
#include "Features/Recording/RecordBar/RecordBarModel.h"
#include "Features/Recording/RecordBar/RecordBarPainting.h"
#include "Features/Recording/RecordBar/RecordBarTextButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velotrine {

RecordBarTextButton* makeRegionDrawButton(RecordBarModel& model, bool forSecondary, QWidget* parent)
{
    auto* button = new RecordBarTextButton(
        forSecondary ? QStringLiteral("Draw custom B-roll area") : QStringLiteral("Draw custom area"),
        RecordBarTextButton::Style::prominent, 12, QFont::DemiBold, parent);
    button->setIcon(Lucide::Icon::crop, 13);
    button->setMinimumHeight(40);
    QObject::connect(
        button, &QAbstractButton::clicked, &model, [&model, forSecondary] { model.pickRegion(forSecondary); });
    return button;
}

RecordBarAreaOptions::RecordBarAreaOptions(RecordBarModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);
    column->addWidget(RecordBarPainting::tintedLabel(
        QStringLiteral("Crop any rectangle \u2014 draw freehand, enter a size, or pick a preset."), 12, QFont::Normal,
        palette.secondaryLabel, this, true));
    m_chooser = new RecordBarCropDisplayChooser(model, false, this);
    column->addWidget(m_chooser);
    m_draw = makeRegionDrawButton(model, false, this);
    column->addWidget(m_draw);

    m_selection = new RecordBarCardFrame(withOpacity(palette.brandAccent, 0.08), std::nullopt, 8, this);
    auto* selection = new QHBoxLayout(m_selection);
    selection->setContentsMargins(10, 10, 10, 10);
    m_selectionText = RecordBarPainting::tintedLabel(QString(), 12, QFont::DemiBold, palette.primaryLabel, m_selection);
    selection->addWidget(m_selectionText);
    selection->addStretch(1);
    m_clear = new RecordBarTextButton(
        QStringLiteral("Clear"), RecordBarTextButton::Style::borderless, 11, QFont::Normal, m_selection);
    connect(m_clear, &QAbstractButton::clicked, &m_model, &RecordBarModel::clearRegion);
    selection->addWidget(m_clear);
    column->addWidget(m_selection);

    column->addWidget(
        RecordBarPainting::tintedLabel(QStringLiteral("Presets"), 11, QFont::DemiBold, palette.secondaryLabel, this));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    const QList<RegionPreset> presets = RecordBarModel::offeredPresets();
    for (qsizetype i = 0; i < presets.size(); ++i) {
        auto* button
            = new RecordBarTextButton(presets[i].label, RecordBarTextButton::Style::bordered, 11, QFont::Medium, this);
        button->setMinimumWidth(88);
        const RegionPreset preset = presets[i];
        connect(button, &QAbstractButton::clicked, &m_model, [this, preset] { m_model.pickPreset(preset); });
        grid->addWidget(button, int(i / 2), int(i % 2));
        m_presets.append(button);
    }
    column->addLayout(grid);
    column->addWidget(RecordBarPainting::tintedLabel(
        QStringLiteral("Pick the screen above, then draw or place a crop. Confirm \u21a9 / Esc cancels."), 11,
        QFont::Normal, palette.tertiaryLabel, this, true));
    column->addStretch(1);
    refresh();
}

void RecordBarAreaOptions::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The chooser refreshes only an empty store.
    if (m_model.displayStore().displays().isEmpty() && !m_model.displayStore().isLoading())
        m_model.refreshDisplays();
}

void RecordBarAreaOptions::refresh()
{
    m_chooser->refresh();
    const std::optional<CGRectCodable>& region = m_model.plan().region;
    m_selection->setVisible(region.has_value());
    if (region)
        m_selectionText->setText(
            QStringLiteral("%1\u00d7%2 pts selected").arg(qint64(region->width)).arg(qint64(region->height)));
}

} // namespace velotrine

#include "moc_RecordBarAreaOptions.cpp"
