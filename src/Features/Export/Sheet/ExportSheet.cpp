#include "Features/Export/Sheet/ExportSheet.h"

#include "App/DesignSystem/HairlineRule.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/SheetFit.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Export/Sheet/ExportAudioSection.h"
#include "Features/Export/Sheet/ExportButton.h"
#include "Features/Export/Sheet/ExportCloseButton.h"
#include "Features/Export/Sheet/ExportFormatChoice.h"
#include "Features/Export/Sheet/ExportFormatSection.h"
#include "Features/Export/Sheet/ExportPresetBar.h"
#include "Features/Export/Sheet/ExportProgressOverlay.h"
#include "Features/Export/Sheet/ExportQualitySection.h"
#include "Features/Export/Sheet/ExportResultView.h"
#include "Features/Export/Sheet/ExportSavePresetDialog.h"
#include "Features/Export/Sheet/ExportServiceEngine.h"
#include "Features/Export/Sheet/ExportSheetStyle.h"
#include "Features/Export/Sheet/ExportSheetTexts.h"
#include "Features/Export/Sheet/ExportSizeSection.h"
#include "Features/Export/Sheet/ExportSwitchRow.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velotrine {

namespace {

QLabel* footerChip(QHBoxLayout* row, Lucide::Icon icon)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    auto* chip = new QHBoxLayout;
    chip->setSpacing(5);
    auto* mark = new LucideIcon(icon, 11, 2.2);
    mark->setColor(palette.secondaryLabel);
    chip->addWidget(mark);
    QLabel* text = ExportSheetStyle::textLabel(QString(), 11, palette.secondaryLabel, QFont::Medium);
    chip->addWidget(text);
    row->addLayout(chip);
    return text;
}

} // namespace

ExportSheet::ExportSheet(ExportSheetModel::Inputs inputs, QWidget* parent)
    : ExportSheet(std::move(inputs), Services {}, parent)
{
}

ExportSheet::ExportSheet(ExportSheetModel::Inputs inputs, Services services, QWidget* parent)
    : QDialog(parent)
    , m_model(new ExportSheetModel(std::move(inputs), this))
    , m_engine(services.engine ? std::move(services.engine) : std::make_unique<ExportServiceEngine>())
    , m_pausePlayback(std::move(services.pausePlayback))
    , m_players(std::move(services.players))
    , m_graphicsPreviews(std::move(services.graphicsPreviews))
{
    ExportSheetRun::SavePanel savePanel = std::move(services.savePanel);
    if (!savePanel)
        savePanel = [this](const SavePanelRequest& request) { return SystemSavePanel::run(this, request); };
    m_run = new ExportSheetRun(*m_model, *m_engine, std::move(savePanel), this);

    setWindowTitle(QStringLiteral("Export"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(SheetFit::fittedSize(kSettingsSize, parent));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, VelotrineChromeContext::palette().surface);
    setPalette(pal);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_faces = new QStackedWidget;
    m_settingsFace = buildSettingsFace();
    m_faces->addWidget(m_settingsFace);
    column->addWidget(m_faces);
    m_overlay = new ExportProgressOverlay(*m_model, *m_engine, m_settingsFace);
    m_settingsFace->installEventFilter(this);
    connect(m_run, &ExportSheetRun::exportStarted, this, [this] { m_overlay->setActive(true); });
    connect(m_run, &ExportSheetRun::ended, this, [this] { m_overlay->setActive(false); });

    for (auto signal : { &ExportSheetModel::settingsChanged, &ExportSheetModel::fileNameChanged,
             &ExportSheetModel::exportPlayAreaOnlyChanged, &ExportSheetModel::errorTextChanged,
             &ExportSheetModel::outputTabChanged, &ExportSheetModel::busyChanged, &ExportSheetModel::sizePresetChanged,
             &ExportSheetModel::exportSelectedLayersChanged, &ExportSheetModel::createOptimizedCopyChanged })
        connect(m_model, signal, this, &ExportSheet::refresh);
    connect(m_model, &ExportSheetModel::didSucceedChanged, this, &ExportSheet::showResultFace);
    connect(m_format->presetBar(), &ExportPresetBar::savePresetRequested, this, [this] {
        auto* alert = new ExportSavePresetDialog(*m_model, this);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->open();
    });
    refresh();
}

ExportSheet::~ExportSheet() = default;

QWidget* ExportSheet::buildSettingsFace()
{
    auto* face = new QWidget;
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(hairlineRule());
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(buildSections());
    column->addWidget(scroll, 1);
    column->addWidget(hairlineRule());
    column->addWidget(buildFooter());
    return face;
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
    titles->addWidget(ExportSheetStyle::textLabel(QStringLiteral("Export"), 18, palette.primaryLabel, QFont::Bold));
    titles->addWidget(ExportSheetStyle::textLabel(
        ExportSheetTexts::headerSubtitle(m_model->project().containsVideoMedia()), 11, palette.secondaryLabel));
    row->addLayout(titles);
    row->addStretch(1);
    auto* close = new ExportCloseButton(26);
    connect(close, &QAbstractButton::clicked, this, &ExportSheet::reject);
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
    file->addWidget(ExportSheetStyle::sectionLabel(QStringLiteral("File name")));
    auto* fileRow = new QHBoxLayout;
    fileRow->setSpacing(8);
    m_fileName = new QLineEdit;
    m_fileName->setPlaceholderText(QStringLiteral("File name"));
    m_fileName->setStyleSheet(
        QStringLiteral("QLineEdit { padding: 6px 8px; border-radius: 6px; background: %1; color: %3;"
                       " border: 1px solid %2; } QLineEdit:focus { border: 1.5px solid %2; }")
            .arg(palette.controlFill.name(QColor::HexArgb), palette.controlBorder.name(QColor::HexArgb),
                palette.primaryLabel.name(QColor::HexArgb)));
    connect(m_fileName, &QLineEdit::textEdited, m_model, &ExportSheetModel::setFileName);
    connect(m_fileName, &QLineEdit::editingFinished, m_model, &ExportSheetModel::submitFileName);
    fileRow->addWidget(m_fileName, 1);
    m_extension = ExportSheetStyle::textLabel(QString(), 12, palette.secondaryLabel);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    mono.setWeight(QFont::DemiBold);
    m_extension->setFont(mono);
    m_extension->setStyleSheet(
        QStringLiteral("padding: 6px 8px; border-radius: 6px; background: %1; border: 1px solid %2;")
            .arg(palette.elevated.name(QColor::HexArgb), palette.hairline.name(QColor::HexArgb)));
    fileRow->addWidget(m_extension);
    file->addLayout(fileRow);
    stack->addLayout(file);

    if (const auto& area = m_model->inputs().playAreaRange) {
        auto* range = new QVBoxLayout;
        range->setSpacing(6);
        range->addWidget(ExportSheetStyle::sectionLabel(QStringLiteral("Range")));
        m_playAreaOnly = new ExportSwitchRow(QStringLiteral("Export play area only"), 13);
        m_playAreaOnly->setDetail(ExportSheetTexts::playAreaRangeLabel(*area));
        connect(m_playAreaOnly, &QAbstractButton::toggled, m_model, &ExportSheetModel::setExportPlayAreaOnly);
        range->addWidget(m_playAreaOnly);
        stack->addLayout(range);
    }
    stack->addWidget(hairlineRule());
    m_format = new ExportFormatSection(*m_model);
    stack->addWidget(m_format);

    m_videoOptions = new QWidget;
    auto* options = new QVBoxLayout(m_videoOptions);
    options->setContentsMargins(0, 0, 0, 0);
    options->setSpacing(16);
    options->addWidget(hairlineRule());
    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    columns->addWidget(new ExportQualitySection(*m_model), 1, Qt::AlignTop);
    columns->addWidget(new ExportSizeSection(*m_model), 1, Qt::AlignTop);
    options->addLayout(columns);
    stack->addWidget(m_videoOptions);

    m_audio = new QWidget;
    auto* audio = new QVBoxLayout(m_audio);
    audio->setContentsMargins(0, 0, 0, 0);
    audio->setSpacing(16);
    audio->addWidget(hairlineRule());
    audio->addWidget(new ExportAudioSection(*m_model));
    stack->addWidget(m_audio);

    m_delivery = new QWidget;
    auto* delivery = new QVBoxLayout(m_delivery);
    delivery->setContentsMargins(0, 0, 0, 0);
    delivery->setSpacing(16);
    delivery->addWidget(hairlineRule());
    m_webCopy = new ExportSwitchRow(QStringLiteral("Create web-optimized copy"), 14);
    m_webCopy->setDetail(QStringLiteral(
        "Keeps your full-quality export, then saves a second MP4 sized for the web (smaller, fast-start). Not the "
        "same as Fast/Web export \u2014 this doesn\u2019t re-render the timeline."));
    connect(m_webCopy, &QAbstractButton::toggled, m_model, &ExportSheetModel::setCreateOptimizedCopy);
    delivery->addWidget(m_webCopy);
    stack->addWidget(m_delivery);

    m_error = ExportSheetStyle::textLabel(QString(), 12, VelotrineTheme::danger());
    m_error->setObjectName(QStringLiteral("exportError"));
    m_error->setWordWrap(true);
    stack->addWidget(m_error);
    stack->addStretch(1);
    return m_sections;
}

QWidget* ExportSheet::buildFooter()
{
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    m_chips = new QWidget;
    auto* chips = new QHBoxLayout(m_chips);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(12);
    m_sizeChip = footerChip(chips, Lucide::Icon::monitor);
    m_qualityChip = footerChip(chips, Lucide::Icon::slidersHorizontal);
    m_fileChip = footerChip(chips, Lucide::Icon::file);
    row->addWidget(m_chips);
    row->addStretch(1);
    row->addSpacing(8);
    auto* cancel = new VelotrineSecondaryButton(QStringLiteral("Cancel"));
    connect(cancel, &QAbstractButton::clicked, this, &ExportSheet::reject);
    row->addWidget(cancel);
    m_cancel = cancel;
    auto* exportButton = new ExportButton;
    connect(exportButton, &QAbstractButton::clicked, this, [this] {
        if (!m_model->canExport())
            return;
        emit exportRequested();
        m_run->chooseAndExport();
    });
    row->addWidget(exportButton);
    m_export = exportButton;
    return footer;
}

void ExportSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_pausePlayback)
        m_pausePlayback();
    m_model->sheetAppeared();
}

void ExportSheet::showResultFace()
{
    if (!m_model->didSucceed() || !m_model->outputPath() || m_resultFace)
        return;
    m_resultFace = new ExportResultView(*m_model, m_players, m_graphicsPreviews);
    connect(m_resultFace, &ExportResultView::closeRequested, this, &QDialog::accept);
    m_faces->addWidget(m_resultFace);
    m_faces->setCurrentWidget(m_resultFace);
    setFixedSize(SheetFit::fittedSize(kResultSize, parentWidget()));
}

bool ExportSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_settingsFace && event->type() == QEvent::Resize)
        m_overlay->setGeometry(m_settingsFace->rect());
    return QDialog::eventFilter(watched, event);
}

void ExportSheet::keyPressEvent(QKeyEvent* event)
{
    // Done is the result's default button, Export the settings' (a press while it is disabled
    // does nothing). Return in a text field only submits it: the name is cleaned, a side kept.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_resultFace && m_faces->currentWidget() == m_resultFace) {
        accept();
        return;
    }
    if (enter && m_faces->currentWidget() == m_settingsFace) {
        if (!qobject_cast<QLineEdit*>(focusWidget()))
            m_export->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ExportSheet::done(int result)
{
    if (m_resultFace)
        m_resultFace->releasePlayer();
    QDialog::done(result);
}

void ExportSheet::refresh()
{
    const ExportSettings& settings = m_model->settings();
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
    const bool videoOptions = ExportFormatChoice::showsVideoOptions(settings);
    m_videoOptions->setVisible(videoOptions);
    m_audio->setVisible(videoOptions && ExportFormatChoice::isMovieContainer(settings));
    m_delivery->setVisible(videoOptions && ExportFormatChoice::showsDeliveryOptimizeOption(settings));
    {
        const QSignalBlocker blocker(m_webCopy);
        m_webCopy->setChecked(m_model->createOptimizedCopy());
    }
    m_webCopy->setEnabled(!busy);
    m_error->setVisible(m_model->errorText().has_value());
    m_error->setText(m_model->errorText().value_or(QString()));
    m_sections->setEnabled(!busy);

    m_sizeChip->setText(ExportSheetTexts::sizeChip(m_model->outputPixelSize()));
    m_qualityChip->setText(ExportSheetTexts::qualityChip(settings, m_model->project().timeline.duration().seconds));
    m_fileChip->setText(ExportSheetTexts::fileChip(settings));
    m_chips->setVisible(!busy);
    m_export->setTitle(ExportSheetTexts::exportButtonTitle(settings));
    m_export->setBusy(busy);
    m_export->setEnabled(m_model->canExport());
    m_cancel->setEnabled(!busy);
    m_close->setEnabled(!busy);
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

#include "moc_ExportSheet.cpp"
