#include "Features/Export/Sheet/ExportQualitySection.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Export/Sheet/ExportCodecSection.h"
#include "Features/Export/Sheet/ExportDisclosureButton.h"
#include "Features/Export/Sheet/ExportFormatChoice.h"
#include "Features/Export/Sheet/ExportQualityRow.h"
#include "Features/Export/Sheet/ExportSheetModel.h"
#include "Features/Export/Sheet/ExportSheetStyle.h"
#include "Features/Export/Sheet/ExportSheetTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velotrine {

ExportQualitySection::ExportQualitySection(ExportSheetModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QVBoxLayout* column = ExportSheetStyle::sectionColumn(
        this, QStringLiteral("Quality"), QStringLiteral("Select the output quality for your video."));

    auto* rows = new QVBoxLayout;
    rows->setSpacing(8);
    for (auto quality : { ExportSettings::QualityProfile::web, ExportSettings::QualityProfile::balanced,
             ExportSettings::QualityProfile::high, ExportSettings::QualityProfile::lossless }) {
        auto* row = new ExportQualityRow(quality);
        connect(row, &QAbstractButton::clicked, this, [this, quality] { m_model.chooseQuality(quality); });
        rows->addWidget(row);
        m_rows.append(row);
    }
    column->addLayout(rows);

    auto* summary = new QHBoxLayout;
    summary->setSpacing(0);
    m_format = ExportSheetStyle::textLabel(QString(), 11, palette.secondaryLabel, QFont::Medium);
    summary->addWidget(m_format);
    summary->addWidget(ExportSheetStyle::textLabel(QStringLiteral("  |  "), 11, palette.tertiaryLabel));
    m_codecLine = ExportSheetStyle::textLabel(QString(), 11, palette.secondaryLabel, QFont::Medium);
    summary->addWidget(m_codecLine);
    summary->addStretch(1);
    summary->addSpacing(8);
    m_disclosure = new ExportDisclosureButton;
    connect(m_disclosure, &QAbstractButton::clicked, this,
        [this] { m_model.setShowAdvancedFormat(!m_model.showAdvancedFormat()); });
    summary->addWidget(m_disclosure);
    column->addLayout(summary);

    m_codec = new ExportCodecSection(model);
    column->addWidget(m_codec);

    connect(&model, &ExportSheetModel::settingsChanged, this, &ExportQualitySection::refresh);
    connect(&model, &ExportSheetModel::showAdvancedFormatChanged, this, &ExportQualitySection::refresh);
    refresh();
}

void ExportQualitySection::refresh()
{
    const ExportSettings& settings = m_model.settings();
    const double timelineSeconds = m_model.project().timeline.duration().seconds;
    for (ExportQualityRow* row : m_rows) {
        row->setSelected(row->quality() == settings.quality);
        row->setFrameRate(ExportSheetTexts::frameRateOfChoice(settings, row->quality(), timelineSeconds));
    }
    m_format->setText(ExportSheetTexts::formatLine(settings));
    m_codecLine->setText(ExportSheetTexts::codecLine(settings));
    m_disclosure->setOpen(m_model.showAdvancedFormat());
    m_codec->setVisible(m_model.showAdvancedFormat() && ExportFormatChoice::isMovieContainer(settings));
}

} // namespace velotrine

#include "moc_ExportQualitySection.cpp"
