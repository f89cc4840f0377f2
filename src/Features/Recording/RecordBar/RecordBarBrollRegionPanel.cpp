#include "Features/Recording/RecordBar/RecordBarBrollRegionPanel.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/RecordingSettingsStore.h"
#include "Features/Recording/RecordBar/RecordBarAreaOptions.h"
#include "Features/Recording/RecordBar/RecordBarCardFrame.h"
#include "Features/Recording/RecordBar/RecordBarCropDisplayChooser.h"
#include "Features/Recording/RecordBar/RecordBarModel.h"
#include "Features/Recording/RecordBar/RecordBarPainting.h"
#include "Features/Recording/RecordBar/RecordBarPlanThumbnail.h"
#include "Features/Recording/RecordBar/RecordBarTextButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velotrine {

RecordBarBrollRegionPanel::RecordBarBrollRegionPanel(RecordBarModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_chooser = new RecordBarCropDisplayChooser(model, true, this);
    column->addWidget(m_chooser);

    m_preview = new RecordBarCardFrame(withOpacity(palette.brandAccent, 0.08), std::nullopt, 8, this);
    auto* row = new QHBoxLayout(m_preview);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(12);
    m_thumbnail = new RecordBarPlanThumbnail(QSize(120, 90), Lucide::Icon::crop, m_preview);
    row->addWidget(m_thumbnail, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    m_size = RecordBarPainting::tintedLabel(QString(), 13, QFont::DemiBold, palette.primaryLabel, m_preview);
    texts->addWidget(m_size);
    m_caption = RecordBarPainting::tintedLabel(
        QStringLiteral("Cropped PiP preview"), 11, QFont::Normal, palette.secondaryLabel, m_preview);
    texts->addWidget(m_caption);
    m_clear = new RecordBarTextButton(
        QStringLiteral("Clear crop"), RecordBarTextButton::Style::borderless, 11, QFont::Normal, m_preview);
    connect(m_clear, &QAbstractButton::clicked, &m_model, &RecordBarModel::clearSecondaryCrop);
    texts->addWidget(m_clear, 0, Qt::AlignLeft);
    texts->addStretch(1);
    row->addLayout(texts);
    row->addStretch(1);
    column->addWidget(m_preview);

    m_draw = makeRegionDrawButton(model, true, this);
    column->addWidget(m_draw);
    column->addWidget(RecordBarPainting::tintedLabel(
        QStringLiteral("Pick the screen above, draw a rectangle, then Confirm. The Plan slot updates with a preview."),
        11, QFont::Normal, palette.tertiaryLabel, this, true));
    m_mainList = new RecordBarTextButton(
        QStringLiteral("Show main window list"), RecordBarTextButton::Style::borderless, 11, QFont::Medium, this);
    connect(m_mainList, &QAbstractButton::clicked, &m_model,
        [this] { m_model.setAssigningSlot(RecordBarModel::AssignSlot::primary); });
    column->addWidget(m_mainList, 0, Qt::AlignLeft);
    refresh();
}

void RecordBarBrollRegionPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_model.refreshDisplays();
}

void RecordBarBrollRegionPanel::refresh()
{
    m_chooser->refresh();
    const std::optional<CGRectCodable>& region = m_model.plan().secondaryRegion;
    m_preview->setVisible(region.has_value());
    if (!region)
        return;
    m_size->setText(QStringLiteral("%1\u00d7%2 pts").arg(qint64(region->width)).arg(qint64(region->height)));
    m_thumbnail->setPicture(m_model.displayStore().thumbnail(region->rect()));
}

} // namespace velotrine

#include "moc_RecordBarBrollRegionPanel.cpp"
