#include "Features/Export/Sheet/ExportFormatSection.h"

#include "App/DesignSystem/Inspector/InspectorSegmentTrack.h"
#include "App/DesignSystem/SystemSymbol.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Export/Sheet/ExportFormatCard.h"
#include "Features/Export/Sheet/ExportFormatChoice.h"
#include "Features/Export/Sheet/ExportPresetBar.h"
#include "Features/Export/Sheet/ExportSheetModel.h"
#include "Features/Export/Sheet/ExportSheetStyle.h"
#include "Features/Export/Sheet/ExportSwitchRow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velotrine {

namespace {

const QColor kWarningOrange(255, 149, 0);

// The warning's timer, drawn by the symbol painter.
class TimerMark : public QWidget {
public:
    TimerMark() { setFixedSize(14, 14); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        SystemSymbol::paint(p, SystemSymbol::Name::timer, rect(), 12, SystemSymbol::Weight::semibold, kWarningOrange);
    }
};

} // namespace

ExportFormatSection::ExportFormatSection(ExportSheetModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_presetBar = new ExportPresetBar(model);
    column->addWidget(m_presetBar);
    column->addWidget(ExportSheetStyle::sectionLabel(QStringLiteral("Format")));
    m_tabs = new InspectorSegmentTrack(0.8, 4);
    m_tabs->setLabels({ QStringLiteral("Video"), QStringLiteral("Image") });
    m_tabs->setAccessibleName(QStringLiteral("Output type"));
    connect(m_tabs, &InspectorSegmentTrack::segmentPressed, this,
        [this](int index) { m_model.chooseOutputTab(index == 0 ? ExportOutputTab::video : ExportOutputTab::image); });
    column->addWidget(m_tabs);
    m_cardGrid = new QGridLayout;
    m_cardGrid->setSpacing(8);
    for (int c = 0; c < 3; ++c)
        m_cardGrid->setColumnStretch(c, 1);
    column->addLayout(m_cardGrid);
    m_description = ExportSheetStyle::textLabel(QString(), 11, palette.secondaryLabel);
    m_description->setWordWrap(true);
    column->addWidget(m_description);

    m_warningRow = new QWidget;
    auto* warning = new QHBoxLayout(m_warningRow);
    warning->setContentsMargins(0, 0, 0, 0);
    warning->setSpacing(6);
    warning->addWidget(new TimerMark, 0, Qt::AlignTop);
    m_warning = ExportSheetStyle::textLabel(QString(), 11, kWarningOrange, QFont::DemiBold);
    m_warning->setWordWrap(true);
    warning->addWidget(m_warning, 1);
    column->addWidget(m_warningRow);

    m_selectedLayers = new ExportSwitchRow(QStringLiteral("Export selected layer only"), 13);
    connect(m_selectedLayers, &QAbstractButton::toggled, &model, &ExportSheetModel::setExportSelectedLayers);
    column->addWidget(m_selectedLayers);
    m_selectedLayersHint = ExportSheetStyle::textLabel(
        QStringLiteral("Select a canvas layer before opening Export to use layer-only output."), 11,
        palette.secondaryLabel);
    column->addWidget(m_selectedLayersHint);
    m_loop = new ExportSwitchRow(QStringLiteral("Loop animation"), 13);
    connect(m_loop, &QAbstractButton::toggled, &model, &ExportSheetModel::setLoopGraphics);
    column->addWidget(m_loop);

    for (auto signal : { &ExportSheetModel::settingsChanged, &ExportSheetModel::outputTabChanged,
             &ExportSheetModel::exportPlayAreaOnlyChanged, &ExportSheetModel::exportSelectedLayersChanged })
        connect(&model, signal, this, &ExportFormatSection::refresh);
    refresh();
}

void ExportFormatSection::rebuildCards()
{
    const QList<ExportSettings::Container> formats
        = ExportFormatChoice::availableFormats(m_model.outputTab(), m_model.project().containsVideoMedia());
    bool same = formats.size() == m_cards.size();
    for (qsizetype i = 0; same && i < formats.size(); ++i)
        same = m_cards[i]->container() == formats[i];
    if (!same) {
        qDeleteAll(m_cards);
        m_cards.clear();
        for (qsizetype i = 0; i < formats.size(); ++i) {
            auto* card = new ExportFormatCard(formats[i]);
            connect(card, &QAbstractButton::clicked, this, [this, c = formats[i]] { m_model.clickFormatCard(c); });
            m_cardGrid->addWidget(card, static_cast<int>(i / 3), static_cast<int>(i % 3));
            m_cards.append(card);
        }
    }
    const ExportSettings& settings = m_model.settings();
    const double duration = m_model.exportDuration();
    for (ExportFormatCard* card : m_cards)
        card->setState(ExportFormatChoice::badge(card->container(), m_model.outputTab()),
            settings.container == card->container(),
            ExportFormatChoice::cardExceedsLimit(settings, card->container(), m_model.outputTab(), duration));
}

void ExportFormatSection::refresh()
{
    const ExportSettings& settings = m_model.settings();
    const ExportOutputTab tab = m_model.outputTab();
    m_tabs->setSelected({ tab == ExportOutputTab::video, tab == ExportOutputTab::image });
    rebuildCards();
    m_description->setText(ExportFormatChoice::description(settings.container, tab));
    m_warningRow->setVisible(m_model.animationDurationExceedsLimit());
    m_warning->setText(ExportFormatChoice::overLimitWarning(m_model.exportDuration()));
    const bool still = ExportFormatChoice::isStillImageFormat(settings, tab);
    const bool nothingSelected = m_model.inputs().selectedLayerIDs.isEmpty();
    m_selectedLayers->setVisible(still);
    m_selectedLayers->setEnabled(!nothingSelected);
    m_selectedLayersHint->setVisible(still && nothingSelected);
    {
        const QSignalBlocker blocker(m_selectedLayers);
        m_selectedLayers->setChecked(m_model.exportSelectedLayers());
    }
    m_loop->setVisible(ExportFormatChoice::showsLoopSwitch(settings, tab));
    const QSignalBlocker blocker(m_loop);
    m_loop->setChecked(settings.loopGraphics);
}

} // namespace velotrine

#include "moc_ExportFormatSection.cpp"
