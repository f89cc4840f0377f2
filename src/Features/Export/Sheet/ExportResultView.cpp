#include "Features/Export/Sheet/ExportResultView.h"

#include "App/DesignSystem/HairlineRule.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/LucideImage.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/UI/VelotrineTheme.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Export/Sheet/ExportCloseButton.h"
#include "Features/Export/Sheet/ExportResultCard.h"
#include "Features/Export/Sheet/ExportResultPlayerView.h"
#include "Features/Export/Sheet/ExportSheetModel.h"
#include "Features/Export/Sheet/ExportSheetStyle.h"
#include "Features/Export/Sheet/ExportSizePreset.h"
#include "Features/Export/Sheet/ExportStillPreview.h"
#include "Features/Export/Sheet/WhiteSpinner.h"
#include "Platform/Desktop/DesktopActions.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/FFmpegPreviewMediaPlayer.h"
#include "Platform/Media/PreviewPlayerItem.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velotrine {

namespace {

QPushButton* labelledButton(const QString& title, Lucide::Icon icon)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    auto* button = new QPushButton(title);
    button->setStyleSheet(
        QStringLiteral("QPushButton { padding: 5px 10px; border-radius: 6px; border: 1px solid %1;"
                       " background: %2; color: %3; } QPushButton:pressed { background: %4; }")
            .arg(palette.hairline.name(QColor::HexArgb), palette.elevated.name(QColor::HexArgb),
                palette.primaryLabel.name(QColor::HexArgb), palette.controlFill.name(QColor::HexArgb)));
    button->setIcon(LucideImage::make(icon, 14, 2));
    button->setIconSize(QSize(14, 14));
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

ExportResultView::ExportResultView(
    ExportSheetModel& model, PlayerFactory players, GraphicsPreviewFactory graphics, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_players(std::move(players))
    , m_graphics(graphics ? std::move(graphics) : ExportGraphicsPreviews::installed())
    , m_path(model.outputPath().value_or(QString()))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(hairlineRule());
    column->addWidget(buildPreview(), 1);
    column->addWidget(hairlineRule());
    column->addWidget(buildButtons());
}

ExportResultView::~ExportResultView() { releasePlayer(); }

ExportResultView::Kind ExportResultView::kind(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    const auto in = [&](std::initializer_list<const char*> list) {
        for (const char* item : list)
            if (ext == QLatin1String(item))
                return true;
        return false;
    };
    if (in({ "mp4", "mov", "m4v" }))
        return Kind::movie;
    if (in({ "png", "jpg", "jpeg", "avif", "webp" }))
        return Kind::still;
    if (in({ "svg", "json", "lottie", "gif" }))
        return Kind::webGraphic;
    return Kind::savedFile;
}

std::optional<QString> ExportResultView::openButtonTitle(const QString& path)
{
    if (kind(path) == Kind::movie)
        return std::nullopt;
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("svg"))
        return QStringLiteral("Open in Browser");
    if (ext == QLatin1String("json"))
        return QStringLiteral("Open JSON");
    return QStringLiteral("Open File");
}

QString ExportResultView::savedFileTitle(const QString& path)
{
    return QFileInfo(path).suffix().toLower() == QLatin1String("fcpxml") ? QStringLiteral("Final Cut XML saved")
                                                                         : QStringLiteral("File saved");
}

QString ExportResultView::savedFileDetail(const QString& path)
{
    return QFileInfo(path).suffix().toLower() == QLatin1String("fcpxml")
        ? QStringLiteral("Import this file into a video editor that reads FCPXML.")
        : QFileInfo(path).fileName();
}

QWidget* ExportResultView::buildHeader()
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(22, 16, 22, 16);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(
        ExportSheetStyle::textLabel(QStringLiteral("Export complete"), 22, palette.primaryLabel, QFont::Bold));
    titles->addWidget(ExportSheetStyle::textLabel(QFileInfo(m_path).fileName(), 12, palette.secondaryLabel));
    if (m_model.optimizedOutputPath() && m_model.optimizedByteCount())
        titles->addWidget(ExportSheetStyle::textLabel(QFileInfo(*m_model.optimizedOutputPath()).fileName()
                + QStringLiteral(" \u00B7 ") + ExportSizeRules::formatByteCount(*m_model.optimizedByteCount()),
            11, palette.controlAccent, QFont::Medium));
    // A failed web copy: the export stands, but the user has to learn the copy is missing.
    if (const auto& error = m_model.errorText()) {
        QLabel* problem = ExportSheetStyle::textLabel(*error, 11, VelotrineTheme::danger(), QFont::Medium);
        problem->setObjectName(QStringLiteral("resultError"));
        problem->setWordWrap(true);
        titles->addWidget(problem);
    }
    row->addLayout(titles, 1);
    auto* close = new ExportCloseButton(28);
    connect(close, &QAbstractButton::clicked, this, &ExportResultView::closeRequested);
    row->addWidget(close, 0, Qt::AlignTop);
    return header;
}

QWidget* ExportResultView::buildPreview()
{
    m_preview = new QWidget;
    m_preview->setAutoFillBackground(true);
    QPalette black = m_preview->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_preview->setPalette(black);
    auto* area = new QVBoxLayout(m_preview);
    switch (kind(m_path)) {
    case Kind::movie:
        area->setContentsMargins(0, 0, 0, 0);
        m_spinner = new WhiteSpinner;
        area->addWidget(m_spinner);
        break;
    case Kind::still:
        area->setContentsMargins(12, 12, 12, 12);
        area->addWidget(new ExportStillPreview(m_path));
        break;
    case Kind::webGraphic:
        area->setContentsMargins(12, 12, 12, 12);
        if (QWidget* graphic = m_graphics ? m_graphics(m_path) : nullptr)
            area->addWidget(graphic);
        else // a program without a web engine: a card says the file is there
            area->addWidget(new ExportResultCard(QStringLiteral("Preview unavailable"), QFileInfo(m_path).fileName()));
        break;
    case Kind::savedFile:
        area->setContentsMargins(32, 32, 32, 32);
        area->addWidget(new ExportResultCard(savedFileTitle(m_path), savedFileDetail(m_path)));
        break;
    }
    return m_preview;
}

QWidget* ExportResultView::buildButtons()
{
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(22, 14, 22, 14);
    row->setSpacing(12);
    QPushButton* reveal = labelledButton(QStringLiteral("Show in Folder"), Lucide::Icon::folder);
    connect(reveal, &QPushButton::clicked, this, [this] {
        QStringList files { m_path };
        if (const auto& copy = m_model.optimizedOutputPath())
            files.append(*copy);
        DesktopActions::instance().revealFiles(files);
    });
    row->addWidget(reveal);
    if (const auto& copy = m_model.optimizedOutputPath()) {
        QPushButton* web = labelledButton(QStringLiteral("Web copy"), Lucide::Icon::globe);
        connect(web, &QPushButton::clicked, this, [path = *copy] { DesktopActions::instance().revealFiles({ path }); });
        row->addWidget(web);
    }
    if (const auto title = openButtonTitle(m_path)) {
        QPushButton* open = labelledButton(*title, Lucide::Icon::globe);
        connect(open, &QPushButton::clicked, this, [this] { DesktopActions::instance().openFile(m_path); });
        row->addWidget(open);
    }
    QPushButton* folder = labelledButton(QStringLiteral("Open Folder"), Lucide::Icon::folderCog);
    connect(folder, &QPushButton::clicked, this,
        [this] { DesktopActions::instance().openFile(QFileInfo(m_path).absolutePath()); });
    row->addWidget(folder);
    row->addStretch(1);
    auto* done = new VelotrineSecondaryButton(QStringLiteral("Done"));
    connect(done, &QAbstractButton::clicked, this, &ExportResultView::closeRequested);
    row->addWidget(done);
    m_done = done;
    return bar;
}

void ExportResultView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // On a later turn, so the spinner shows while the player is made.
    QTimer::singleShot(0, this, &ExportResultView::startPreview);
}

void ExportResultView::startPreview()
{
    const QString path = m_model.optimizedOutputPath().value_or(m_path);
    if (kind(path) != Kind::movie || kind(m_path) != Kind::movie)
        return;
    std::optional<PreviewPlayerItem> item;
    try {
        item = PreviewPlayerItem::plainFile(path, FFmpegMediaProbe());
    } catch (const VelotrineError&) {
        // Moved or unreadable since it was written: the buttons still reach it.
        QWidget* card = new ExportResultCard(QStringLiteral("Preview unavailable"), QFileInfo(path).fileName());
        m_preview->layout()->replaceWidget(m_spinner, card);
        m_spinner->deleteLater();
        m_spinner = nullptr;
        return;
    }
    m_player = m_players ? m_players() : std::make_unique<FFmpegPreviewMediaPlayer>();
    m_player->replaceCurrentItem(std::move(item));
    m_player->setMuted(false);
    auto* view = new ExportResultPlayerView(*m_player);
    m_preview->layout()->replaceWidget(m_spinner, view);
    m_spinner->deleteLater();
    m_spinner = nullptr;
    m_player->playImmediately(1);
}

void ExportResultView::releasePlayer()
{
    if (!m_player)
        return;
    m_player->pause();
    // The view paints from the player: it goes first.
    for (auto* view : m_preview->findChildren<ExportResultPlayerView*>())
        delete view;
    m_player.reset();
}

} // namespace velotrine

#include "moc_ExportResultView.cpp"
