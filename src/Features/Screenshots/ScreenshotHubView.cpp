#include "Features/Screenshots/ScreenshotHubView.h"

#include "App/DesignSystem/ActivitySpinner.h"
#include "App/DesignSystem/HairlineRule.h"
#include "App/DesignSystem/IconTitleButtons.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "App/DesignSystem/LibraryCenteredGrid.h"
#include "App/DesignSystem/LibraryPageHeader.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/RecordingSettingsStore.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Screenshots/ScreenshotEditorView.h"
#include "Features/Screenshots/ScreenshotElidedLine.h"
#include "Features/Screenshots/ScreenshotSourceCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velotrine {

namespace {

enum ListPage { kLoadingPage = 0, kMessagePage = 1, kGridPage = 2 };

QString hintOf(ScreenshotHubView::Source source)
{
    return source == ScreenshotHubView::Source::displays
        ? QStringLiteral("Choose a display, including a second monitor.")
        : QStringLiteral("Choose a window from the live preview, then capture.");
}

} // namespace

ScreenshotHubView::ScreenshotHubView(Services services, RecordingSettingsStore* recordingSettings, QWidget* parent)
    : QWidget(parent)
    , m_controller(std::move(services.controller))
    , m_displayStore(std::move(services.displays))
    , m_windowStore(std::move(services.windows))
    , m_editorDefaults(services.editorDefaults)
    , m_recordingSettings(recordingSettings)
{
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new LibraryPageHeader(QStringLiteral("Screenshots"), {}, this);
    m_take = IconTitleButtons::prominent(QStringLiteral("Take a Screenshot"), Lucide::Icon::crop, nullptr, header);
    m_take->setToolTip(QStringLiteral("Draw a crop on any display, then Confirm — same picker as the record bar."));
    connect(m_take, &QAbstractButton::clicked, this, [this] { m_controller.captureRegionInteractive(); });
    m_spinner = new ActivitySpinner(16, header);
    m_spinner->setVisible(false);
    header->addAction(m_take);
    header->addAction(m_spinner);
    column->addWidget(header);
    column->addWidget(hairlineRule(this));

    m_pages = new QStackedWidget(this);
    m_picker = makePickerPage();
    m_pages->addWidget(m_picker);
    column->addWidget(m_pages, 1);

    connect(&m_controller, &ScreenshotController::isCapturingChanged, this, &ScreenshotHubView::showCapturing);
    connect(&m_controller, &ScreenshotController::isPickingChanged, this, &ScreenshotHubView::showCapturing);
    connect(&m_controller, &ScreenshotController::lastImageChanged, this, &ScreenshotHubView::showImage);
    connect(&m_controller, &ScreenshotController::statusMessageChanged, this, &ScreenshotHubView::showStatus);
    connect(&m_displayStore, &DisplayPreviewStore::displaysChanged, this, &ScreenshotHubView::showDisplays);
    connect(&m_displayStore, &DisplayPreviewStore::loadingChanged, this, &ScreenshotHubView::showDisplays);
    connect(&m_displayStore, &DisplayPreviewStore::lastErrorChanged, this, &ScreenshotHubView::showDisplays);
    connect(&m_displayStore, &DisplayPreviewStore::thumbnailsChanged, this, &ScreenshotHubView::showDisplayThumbnails);
    connect(&m_windowStore, &WindowPreviewStore::itemsChanged, this, &ScreenshotHubView::showWindows);
    connect(&m_windowStore, &WindowPreviewStore::loadingChanged, this, &ScreenshotHubView::showWindows);
    connect(&m_windowStore, &WindowPreviewStore::errorMessageChanged, this, &ScreenshotHubView::showWindows);
    connect(
        &VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, &ScreenshotHubView::applyPalette);

    applyPalette();
    showDisplays();
    showWindows();
    showCapturing();
    showStatus();
}

ScreenshotHubView::~ScreenshotHubView() = default;

QWidget* ScreenshotHubView::makePickerPage()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* controls = new QWidget(page);
    auto* block = new QVBoxLayout(controls);
    block->setContentsMargins(32, 28, 32, 20);
    block->setSpacing(18);
    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    row->addStretch(1);
    m_sourcePicker = new InspectorSegmentedPicker(QStringLiteral("Source"),
        { { QVariant(int(Source::displays)), QStringLiteral("Displays") },
            { QVariant(int(Source::windows)), QStringLiteral("Windows") } },
        controls);
    // The row's title stays hidden: the segments say what they choose.
    if (QLayoutItem* title = m_sourcePicker->layout()->itemAt(0); title && title->widget())
        title->widget()->hide();
    m_sourcePicker->setAccessibleName(QStringLiteral("Source"));
    m_sourcePicker->setMaximumWidth(280);
    m_sourcePicker->setMinimumWidth(200);
    connect(m_sourcePicker, &InspectorChoiceBar::picked, this,
        [this](const QVariant& value) { setSource(Source(value.toInt())); });
    row->addWidget(m_sourcePicker, 1);
    m_refresh = IconTitleButtons::secondary(QStringLiteral("Refresh"), Lucide::Icon::rotateCcw, controls);
    m_refresh->setToolTip(QStringLiteral("Refresh previews"));
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { refreshSources(); });
    row->addWidget(m_refresh);
    row->addStretch(1);
    block->addLayout(row);
    m_hint = plainLabel(hintOf(m_source), VelotrineTheme::systemFont(13, QFont::Normal), QColor(), controls);
    m_hint->setAlignment(Qt::AlignHCenter);
    m_hint->setWordWrap(true);
    block->addWidget(m_hint);
    m_status = new ScreenshotElidedLine(
        VelotrineTheme::systemFont(12, QFont::Normal), &VelotrinePalette::secondaryLabel, Qt::AlignHCenter, controls);
    block->addWidget(m_status);
    column->addWidget(controls);

    m_lists = new QStackedWidget(page);
    m_displayList = makeList(
        QStringLiteral("Looking for displays…"), m_displayLoadingLabel, m_displayMessage, m_displayGrid, 300, 32);
    m_windowList = makeList(
        QStringLiteral("Looking for windows…"), m_windowLoadingLabel, m_windowMessage, m_windowGrid, 240, 28);
    m_lists->addWidget(m_displayList);
    m_lists->addWidget(m_windowList);
    column->addWidget(m_lists, 1);
    m_sourcePicker->setSelection(QVariant(int(m_source)));
    return page;
}

QStackedWidget* ScreenshotHubView::makeList(const QString& loading, QLabel*& loadingLabel, QLabel*& message,
    LibraryCenteredGrid*& grid, qreal minCardWidth, qreal spacing)
{
    auto* list = new QStackedWidget(this);

    auto* loadingPage = new QWidget(list);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    loadingColumn->setContentsMargins(0, 40, 0, 40);
    loadingColumn->setSpacing(8);
    auto* spinner = new ActivitySpinner(16, loadingPage);
    loadingColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    loadingLabel = plainLabel(loading, VelotrineTheme::systemFont(13, QFont::Normal), QColor(), loadingPage);
    loadingLabel->setAlignment(Qt::AlignHCenter);
    loadingColumn->addWidget(loadingLabel);
    loadingColumn->addStretch(1);
    list->addWidget(loadingPage);

    auto* messagePage = new QWidget(list);
    auto* messageColumn = new QVBoxLayout(messagePage);
    messageColumn->setContentsMargins(24, 24, 24, 24);
    message = plainLabel(QString(), VelotrineTheme::systemFont(14, QFont::Normal), QColor(), messagePage);
    message->setAlignment(Qt::AlignHCenter);
    message->setWordWrap(true);
    messageColumn->addWidget(message);
    messageColumn->addStretch(1);
    list->addWidget(messagePage);

    grid = new LibraryCenteredGrid(minCardWidth, spacing, ScreenshotSourceCard::cardHeight(), list);
    list->addWidget(grid);
    return list;
}

QString ScreenshotHubView::displaySubtitle(const CaptureDisplayInfo& display)
{
    QString subtitle = QStringLiteral("%1×%2").arg(display.width).arg(display.height);
    if (display.isMain)
        subtitle += QStringLiteral(" · Main");
    return subtitle;
}

void ScreenshotHubView::setSource(Source source)
{
    if (source == m_source)
        return;
    m_source = source;
    m_sourcePicker->setSelection(QVariant(int(source)));
    m_hint->setText(hintOf(source));
    m_lists->setCurrentWidget(source == Source::displays ? m_displayList : m_windowList);
}

void ScreenshotHubView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_appeared)
        return;
    m_appeared = true;
    m_controller.setRecordingSettings(m_recordingSettings);
    refreshSources();
}

QCoro::Task<> ScreenshotHubView::refreshSources()
{
    const QPointer<ScreenshotHubView> self(this);
    QCoro::Task<> displays = m_displayStore.refresh();
    co_await displays;
    if (!self)
        co_return;
    const bool includeOwn = m_recordingSettings && m_recordingSettings->configuration().includeAppInCapture;
    QCoro::Task<> windows = m_windowStore.refresh(includeOwn);
    co_await windows;
}

void ScreenshotHubView::showDisplays()
{
    const QList<CaptureDisplayInfo>& displays = m_displayStore.displays();
    if (m_displayStore.isLoading() && displays.isEmpty()) {
        m_displayList->setCurrentIndex(kLoadingPage);
        return;
    }
    if (displays.isEmpty()) {
        m_displayMessage->setText(m_displayStore.lastError().value_or(
            QStringLiteral("No displays found. Check that Zephyrcut can capture the X11 display.")));
        m_displayList->setCurrentIndex(kMessagePage);
        return;
    }
    m_displayList->setCurrentIndex(kGridPage);
    m_displayGrid->setItems(int(displays.size()), [this](int index) -> QWidget* {
        const CaptureDisplayInfo display = m_displayStore.displays().value(index);
        auto* card = new ScreenshotSourceCard(
            display.name, displaySubtitle(display), m_displayStore.thumbnails().value(display.displayID));
        card->setEnabled(!m_controller.isCapturing());
        connect(
            card, &QAbstractButton::clicked, this, [this, id = display.displayID] { m_controller.captureDisplay(id); });
        return card;
    });
}

void ScreenshotHubView::showDisplayThumbnails()
{
    for (const auto& [index, widget] : m_displayGrid->liveCards())
        if (auto* card = qobject_cast<ScreenshotSourceCard*>(widget))
            card->setImage(m_displayStore.thumbnails().value(m_displayStore.displays().value(index).displayID));
}

void ScreenshotHubView::showWindows()
{
    const QList<WindowPreviewItem>& items = m_windowStore.items();
    if (m_windowStore.isLoading() && items.isEmpty()) {
        m_windowList->setCurrentIndex(kLoadingPage);
        m_shownWindowIDs.clear();
        return;
    }
    if (items.isEmpty()) {
        m_windowMessage->setText(
            m_windowStore.errorMessage().value_or(QStringLiteral("No windows found. Open an app, then refresh.")));
        m_windowList->setCurrentIndex(kMessagePage);
        m_shownWindowIDs.clear();
        return;
    }
    m_windowList->setCurrentIndex(kGridPage);
    QList<std::uint32_t> ids;
    for (const WindowPreviewItem& item : items)
        ids.append(item.id);
    if (ids == m_shownWindowIDs) {
        // Thumbnails arrive one by one: the cards stay, only their pictures change.
        for (const auto& [index, widget] : m_windowGrid->liveCards())
            if (auto* card = qobject_cast<ScreenshotSourceCard*>(widget))
                card->setImage(items.value(index).thumbnail);
        return;
    }
    m_shownWindowIDs = ids;
    m_windowGrid->setItems(int(items.size()), [this](int index) -> QWidget* {
        const WindowPreviewItem item = m_windowStore.items().value(index);
        auto* card = new ScreenshotSourceCard(item.title, item.appName, item.thumbnail);
        card->setEnabled(!m_controller.isCapturing());
        connect(card, &QAbstractButton::clicked, this,
            [this, id = item.id] { m_controller.captureWindow(id, m_windowStore); });
        return card;
    });
}

void ScreenshotHubView::showCapturing()
{
    const bool capturing = m_controller.isCapturing();
    m_take->setEnabled(!capturing && !m_controller.isPicking());
    m_spinner->setVisible(capturing);
    for (LibraryCenteredGrid* grid : { m_displayGrid, m_windowGrid })
        for (const auto& [index, card] : grid->liveCards())
            card->setEnabled(!capturing);
}

void ScreenshotHubView::showImage()
{
    const QImage& image = m_controller.lastImage();
    m_take->setVisible(image.isNull());
    if (image.isNull()) {
        m_pages->setCurrentWidget(m_picker);
        if (m_editor)
            m_editor->deleteLater();
        m_editor = nullptr;
        return;
    }
    if (m_editor) {
        // A crop: the editor and its marks stay.
        m_editor->setImage(image);
        return;
    }
    ScreenshotEditorView::Actions actions;
    actions.onCopy = [this](const QImage& composite) { m_controller.copyToPasteboard(composite); };
    actions.onSave = [this](const QImage& composite, ScreenshotExportFormat format, double quality) {
        return m_controller.saveToFile(composite, format, quality);
    };
    actions.onClearCapture = [this] { clearCapture(); };
    actions.writeImage = [this](const QImage& replaced) { m_controller.setLastImage(replaced); };
    m_editor = new ScreenshotEditorView(image, std::move(actions), m_editorDefaults, m_pages);
    m_editor->setStatusMessage(m_controller.statusMessage());
    m_pages->addWidget(m_editor);
    m_pages->setCurrentWidget(m_editor);
    m_editor->setFocus();
}

void ScreenshotHubView::clearCapture()
{
    m_controller.setLastImage({});
    m_controller.setStatusMessage(std::nullopt);
    refreshSources();
}

void ScreenshotHubView::showStatus()
{
    const std::optional<QString>& message = m_controller.statusMessage();
    m_status->setText(message.value_or(QString()));
    m_status->setVisible(message.has_value());
    if (m_editor)
        m_editor->setStatusMessage(message);
}

void ScreenshotHubView::applyPalette()
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPalette surface = this->palette();
    surface.setColor(QPalette::Window, palette.surface);
    setPalette(surface);
    setLabelColor(m_hint, palette.secondaryLabel);
    setLabelColor(m_displayLoadingLabel, palette.secondaryLabel);
    setLabelColor(m_windowLoadingLabel, palette.secondaryLabel);
    setLabelColor(m_displayMessage, VelotrineTheme::systemColor(VelotrineTheme::SystemColor::orange));
    setLabelColor(m_windowMessage, palette.secondaryLabel);
}

} // namespace velotrine

#include "moc_ScreenshotHubView.cpp"
