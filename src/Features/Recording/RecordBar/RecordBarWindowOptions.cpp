#include "Features/Recording/RecordBar/RecordBarWindowOptions.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/RecordingSettingsStore.h"
#include "Features/Recording/RecordBar/RecordBarBrollRegionPanel.h"
#include "Features/Recording/RecordBar/RecordBarDisplayList.h"
#include "Features/Recording/RecordBar/RecordBarModel.h"
#include "Features/Recording/RecordBar/RecordBarPainting.h"
#include "Features/Recording/RecordBar/RecordBarWindowPicker.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velotrine {

RecordBarWindowOptions::RecordBarWindowOptions(RecordBarModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(kRowSpacing);
    m_header = RecordBarPainting::tintedLabel(QString(), 12, QFont::Normal, palette.secondaryLabel, this, true);
    column->addWidget(m_header);

    m_displays = new QWidget(this);
    auto* displays = new QVBoxLayout(m_displays);
    displays->setContentsMargins(0, 0, 0, 0);
    displays->setSpacing(kRowSpacing);
    displays->addWidget(RecordBarPainting::tintedLabel(
        QStringLiteral("B-roll display \u2014 slot 2"), 11, QFont::DemiBold, palette.secondaryLabel, m_displays));
    m_displayList = new RecordBarDisplayList(model, kRowSpacing, m_displays);
    displays->addWidget(m_displayList);
    column->addWidget(m_displays);

    m_region = new RecordBarBrollRegionPanel(model, this);
    column->addWidget(m_region);
    m_picker = new RecordBarWindowPicker(model, this);
    column->addWidget(m_picker);
    column->addStretch(1);
    refresh();
}

void RecordBarWindowOptions::refresh()
{
    const SecondaryCaptureKind kind = m_model.plan().secondaryCaptureKind;
    m_header->setText(m_model.windowOptionsHeader());
    const bool displays = kind == SecondaryCaptureKind::display;
    m_displays->setVisible(displays);
    if (displays)
        m_displayList->refresh();
    const bool region = kind == SecondaryCaptureKind::region;
    m_region->setVisible(region);
    if (region)
        m_region->refresh();
    const bool grid = m_model.windowPanelShowsGrid();
    m_picker->setVisible(grid);
    if (grid)
        m_picker->refresh();
}

} // namespace velotrine

#include "moc_RecordBarWindowOptions.cpp"
