#include "Features/Export/Sheet/ExportSheet.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Export/Sheet/ExportFormatCard.h"
#include "Features/Export/Sheet/ExportFormatChoice.h"
#include "Features/Export/Sheet/ExportSheetTexts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velotrine {

namespace {

QLabel* sectionLabel(const QString& title)
{
    auto* label = new QLabel(title.toUpper());
    QFont font = label->font();
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    label->setFont(font);
    label->setStyleSheet(
        QStringLiteral("color: %1;").arg(VelotrineChromeContext::palette().secondaryLabel.name(QColor::HexArgb)));
    return label;
}

QLabel* plainLabel(const QString& text, int pixelSize, const QColor& color, bool bold = false)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    if (bold)
        font.setWeight(QFont::Bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    return label;
}

QFrame* divider()
{
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background: %1;").arg(VelotrineChromeContext::palette().hairline.name(QColor::HexArgb)));
    return line;
}

} // namespace

ExportSheet::ExportSheet(ExportSheetModel::Inputs inputs, QWidget* parent)
    : QDialog(parent)
    , m_model(new ExportSheetModel(std::move(inputs), this))
{
    setWindowTitle(QStringLiteral("Export"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(kSettingsSize);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, VelotrineChromeContext::palette().surface);
    setPalette(pal);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(divider());
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(buildSections());
    column->addWidget(scroll, 1);
    column->addWidget(divider());
    column->addWidget(buildFooter());

    const auto update = [this] { refresh(); };
    for (auto signal : { &ExportSheetModel::settingsChanged, &ExportSheetModel::fileNameChanged,
             &ExportSheetModel::exportPlayAreaOnlyChanged, &ExportSheetModel::errorTextChanged,
             &ExportSheetModel::outputTabChanged, &ExportSheetModel::busyChanged, &ExportSheetModel::sizePresetChanged,
             &ExportSheetModel::exportSelectedLayersChanged })
        connect(m_model, signal, this, update);
    m_model->sheetAppeared();
    refresh();
}

QWidget* ExportSheet::buildHeader()
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(plainLabel(QStringLiteral("Export"), 18, palette.primaryLabel, true));
    titles->addWidget(plainLabel(
        ExportSheetTexts::headerSubtitle(m_model->project().containsVideoMedia()), 11, palette.secondaryLabel));
    row->addLayout(titles);
    row->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("\u2715"));
    close->setFixedSize(26, 26);
    close->setFlat(true);
    close->setAccessibleName(QStringLiteral("Close"));
    close->setStyleSheet(
        QStringLiteral("QPushButton { border-radius: 13px; background: %1; color: %2; }")
            .arg(palette.elevated.name(QColor::HexArgb), palette.secondaryLabel.name(QColor::HexArgb)));
    connect(close, &QPushButton::clicked, this, &ExportSheet::reject);
    row->addWidget(close);
    m_close = close;
    return header;
}

QWidget* ExportSheet::buildSections()
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    m_sections = new QWidget;
    auto* stack = new QVBoxLayout(m_sections);
    stack->setContentsMargins(20, 16, 20, 16);
    stack->setSpacing(16);

    auto* file = new QVBoxLayout;
    file->setSpacing(6);
    file->addWidget(sectionLabel(QStringLiteral("File name")));
    auto* fileRow = new QHBoxLayout;
    fileRow->setSpacing(8);
    m_fileName = new QLineEdit;
    m_fileName->setPlaceholderText(QStringLiteral("File name"));
    m_fileName->setStyleSheet(
        QStringLiteral("QLineEdit { padding: 6px 8px; border-radius: 6px; background: %1; "
                       "border: 1px solid %2; } QLineEdit:focus { border-width: 1.5px; }")
            .arg(palette.controlFill.name(QColor::HexArgb), palette.controlBorder.name(QColor::HexArgb)));
    connect(m_fileName, &QLineEdit::textEdited, m_model, &ExportSheetModel::setFileName);
    connect(m_fileName, &QLineEdit::editingFinished, m_model, &ExportSheetModel::submitFileName);
    fileRow->addWidget(m_fileName, 1);
    m_extension = plainLabel(QString(), 12, palette.secondaryLabel);
    QFont mono(QStringLiteral("monospace"));
    mono.setPixelSize(12);
    mono.setWeight(QFont::DemiBold);
    m_extension->setFont(mono);
    m_extension->setStyleSheet(m_extension->styleSheet()
        + QStringLiteral("padding: 6px 8px; border-radius: 6px; background: %1; border: 1px solid %2;")
              .arg(palette.elevated.name(QColor::HexArgb), palette.hairline.name(QColor::HexArgb)));
    fileRow->addWidget(m_extension);
    file->addLayout(fileRow);
    stack->addLayout(file);

    if (const auto& area = m_model->inputs().playAreaRange) {
        auto* range = new QVBoxLayout;
        range->setSpacing(6);
        range->addWidget(sectionLabel(QStringLiteral("Range")));
        m_playAreaOnly = new QCheckBox(QStringLiteral("Export play area only"));
        connect(m_playAreaOnly, &QCheckBox::toggled, m_model, &ExportSheetModel::setExportPlayAreaOnly);
        range->addWidget(m_playAreaOnly);
        range->addWidget(plainLabel(ExportSheetTexts::playAreaRangeLabel(*area), 11, palette.secondaryLabel));
        stack->addLayout(range);
    }
    stack->addWidget(divider());

    auto* format = new QVBoxLayout;
    format->setSpacing(10);
    format->addWidget(sectionLabel(QStringLiteral("Format")));
    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(0);
    m_videoTab = new QPushButton(QStringLiteral("Video"));
    m_imageTab = new QPushButton(QStringLiteral("Image"));
    for (QPushButton* tab : { m_videoTab, m_imageTab }) {
        tab->setCheckable(true);
        tab->setAutoDefault(false);
        tab->setMinimumWidth(120);
        tab->setStyleSheet(
            QStringLiteral("QPushButton { padding: 4px 10px; background: %1; color: %3; border: 1px solid %2; }"
                           "QPushButton:checked { background: %4; color: white; }")
                .arg(palette.controlFill.name(QColor::HexArgb), palette.hairline.name(QColor::HexArgb),
                    palette.primaryLabel.name(QColor::HexArgb), palette.controlAccent.name(QColor::HexArgb)));
        tabs->addWidget(tab);
    }
    tabs->addStretch(1);
    connect(m_videoTab, &QPushButton::clicked, this, [this] { m_model->chooseOutputTab(ExportOutputTab::video); });
    connect(m_imageTab, &QPushButton::clicked, this, [this] { m_model->chooseOutputTab(ExportOutputTab::image); });
    format->addLayout(tabs);
    m_cardGrid = new QGridLayout;
    m_cardGrid->setSpacing(8);
    format->addLayout(m_cardGrid);
    m_description = plainLabel(QString(), 11, palette.secondaryLabel);
    m_description->setWordWrap(true);
    format->addWidget(m_description);
    m_warning = plainLabel(QString(), 11, QColor(255, 149, 0), true);
    m_warning->setWordWrap(true);
    format->addWidget(m_warning);
    m_selectedLayers = new QCheckBox(QStringLiteral("Export selected layer only"));
    connect(m_selectedLayers, &QCheckBox::toggled, m_model, &ExportSheetModel::setExportSelectedLayers);
    format->addWidget(m_selectedLayers);
    m_loop = new QCheckBox(QStringLiteral("Loop animation"));
    connect(m_loop, &QCheckBox::toggled, this, [this](bool on) {
        ExportSettings next = m_model->settings();
        next.loopGraphics = on;
        m_model->setSettings(next);
    });
    format->addWidget(m_loop);
    stack->addLayout(format);

    m_error = plainLabel(QString(), 12, VelotrineTheme::danger());
    m_error->setWordWrap(true);
    stack->addWidget(m_error);
    stack->addStretch(1);
    return m_sections;
}

QWidget* ExportSheet::buildFooter()
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    m_sizeChip = plainLabel(QString(), 11, palette.secondaryLabel);
    m_qualityChip = plainLabel(QString(), 11, palette.secondaryLabel);
    m_fileChip = plainLabel(QString(), 11, palette.secondaryLabel);
    for (QLabel* chip : { m_sizeChip, m_qualityChip, m_fileChip })
        row->addWidget(chip);
    row->addStretch(1);
    auto* cancel = new VelotrineSecondaryButton(QStringLiteral("Cancel"));
    connect(cancel, &QAbstractButton::clicked, this, &ExportSheet::reject);
    row->addWidget(cancel);
    m_cancel = cancel;
    auto* exportButton = new VelotrineProminentButton(QString());
    connect(exportButton, &QAbstractButton::clicked, this, [this] {
        if (m_model->canExport())
            emit exportRequested();
    });
    row->addWidget(exportButton);
    m_export = exportButton;
    return footer;
}

void ExportSheet::rebuildCards()
{
    const QList<ExportSettings::Container> formats
        = ExportFormatChoice::availableFormats(m_model->outputTab(), m_model->project().containsVideoMedia());
    bool same = formats.size() == m_cards.size();
    for (qsizetype i = 0; same && i < formats.size(); ++i)
        same = m_cards[i]->container() == formats[i];
    if (!same) {
        qDeleteAll(m_cards);
        m_cards.clear();
        for (qsizetype i = 0; i < formats.size(); ++i) {
            auto* card = new ExportFormatCard(formats[i]);
            connect(card, &QAbstractButton::clicked, this, [this, c = formats[i]] { m_model->clickFormatCard(c); });
            m_cardGrid->addWidget(card, static_cast<int>(i / 3), static_cast<int>(i % 3));
            m_cards.append(card);
        }
    }
    const ExportSettings& settings = m_model->settings();
    const double duration = m_model->exportDuration();
    for (ExportFormatCard* card : m_cards)
        card->setState(ExportFormatChoice::badge(card->container(), m_model->outputTab()),
            settings.container == card->container(),
            ExportFormatChoice::cardExceedsLimit(settings, card->container(), m_model->outputTab(), duration));
}

void ExportSheet::refresh()
{
    const ExportSettings& settings = m_model->settings();
    const ExportOutputTab tab = m_model->outputTab();
    const bool busy = m_model->isBusy();
    if (m_fileName->text() != m_model->fileName()) {
        const QSignalBlocker blocker(m_fileName);
        m_fileName->setText(m_model->fileName());
    }
    m_extension->setText(QLatin1Char('.') + ExportSheetTexts::fileExtension(settings));
    if (m_playAreaOnly) {
        const QSignalBlocker blocker(m_playAreaOnly);
        m_playAreaOnly->setChecked(m_model->exportPlayAreaOnly());
    }
    m_videoTab->setChecked(tab == ExportOutputTab::video);
    m_imageTab->setChecked(tab == ExportOutputTab::image);
    rebuildCards();
    m_description->setText(ExportFormatChoice::description(settings.container, tab));
    m_warning->setVisible(m_model->animationDurationExceedsLimit());
    m_warning->setText(ExportFormatChoice::overLimitWarning(m_model->exportDuration()));
    const bool still = ExportFormatChoice::isStillImageFormat(settings, tab);
    m_selectedLayers->setVisible(still);
    m_selectedLayers->setEnabled(!m_model->inputs().selectedLayerIDs.isEmpty());
    {
        const QSignalBlocker blocker(m_selectedLayers);
        m_selectedLayers->setChecked(m_model->exportSelectedLayers());
    }
    m_loop->setVisible(ExportFormatChoice::showsLoopSwitch(settings, tab));
    {
        const QSignalBlocker blocker(m_loop);
        m_loop->setChecked(settings.loopGraphics);
    }
    m_error->setVisible(m_model->errorText().has_value());
    m_error->setText(m_model->errorText().value_or(QString()));
    m_sections->setEnabled(!busy);

    m_sizeChip->setText(ExportSheetTexts::sizeChip(m_model->outputPixelSize()));
    m_qualityChip->setText(ExportSheetTexts::qualityChip(settings));
    m_fileChip->setText(ExportSheetTexts::fileChip(settings));
    for (QLabel* chip : { m_sizeChip, m_qualityChip, m_fileChip })
        chip->setVisible(!busy);
    m_export->setText(busy ? QStringLiteral("Exporting\u2026") : ExportSheetTexts::exportButtonTitle(settings));
    m_export->setEnabled(m_model->canExport());
    m_cancel->setEnabled(!busy);
    m_close->setEnabled(!busy);
    if (m_model->didSucceed())
        setFixedSize(kResultSize);
}

void ExportSheet::reject()
{
    if (m_model->isBusy())
        return;
    QDialog::reject();
}

void ExportSheet::closeEvent(QCloseEvent* event)
{
    if (m_model->isBusy()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace velotrine
