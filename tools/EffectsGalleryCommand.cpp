#include "tools/EffectsGalleryCommand.h"

#include "App/AppState.h"
#include "App/DesignSystem/ThinScrollbars.h"
#include "App/DesignSystem/VelotrineAppearance.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/SavedPresets.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Editor/Effects/EffectsLibraryPanel.h"
#include "Features/Editor/Effects/PresetTile.h"
#include "Features/Editor/Effects/PreviewRenderQueue.h"
#include "tools/WidgetPng.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace velotrine::tool {

namespace {

constexpr int kGalleryHeight = 940;

QList<SavedCaptionStyle> gallerySavedStyles()
{
    QList<SavedCaptionStyle> styles;
    const std::pair<const char*, qint64> entries[] = { { "Lower third", 2 }, { "Big & bold", 1 }, { "Karaoke", 0 } };
    for (const auto& [name, lines] : entries) {
        SavedCaptionStyle saved;
        saved.id = QUuid::createUuid();
        saved.name = QString::fromUtf8(name);
        saved.style = TextClipStyle::subtitleDefault(QStringLiteral("Subtitle"));
        saved.style.maxLines = lines;
        if (lines == 1) {
            saved.style.colorHex = QStringLiteral("#FFD23F");
            saved.style.strokeWidth = 4;
        }
        if (lines == 0)
            saved.style.wordEmphasis = TextClipStyle::WordEmphasis::karaoke;
        saved.createdAt = QDateTime::currentDateTimeUtc();
        styles << saved;
    }
    return styles;
}

// The visible tiles drawn at their exact size (or the wait given up after a few seconds).
void waitForPictures(EffectsLibraryPanel& panel)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 8000) {
        settleEvents(20);
        bool done = PreviewRenderQueue::instance().pendingCount() == 0;
        for (PresetTile* tile : panel.tiles(panel.category())) {
            if (!tile->visibleRegion().isEmpty() && !tile->showsExactPicture() && !tile->shownPicture().isNull())
                done = false;
        }
        if (done && clock.elapsed() > 200)
            return;
    }
}

bool shootPanel(AppState& state, EffectsLibraryPanel::Options options, const QString& stem, int width,
    bool everyCategory, const QDir& dir, QTextStream& out, QTextStream& err)
{
    QWidget sidebar;
    sidebar.setAutoFillBackground(true);
    QPalette colours = sidebar.palette();
    colours.setColor(QPalette::Window, VelotrineChromeContext::palette().elevated);
    sidebar.setPalette(colours);
    auto* column = new QVBoxLayout(&sidebar);
    column->setContentsMargins(0, 0, 0, 0);
    auto* panel = new EffectsLibraryPanel(state, {}, std::move(options), &sidebar);
    column->addWidget(panel);
    sidebar.resize(width, kGalleryHeight);
    sidebar.show();
    const QList<std::pair<EffectsLibraryCategory, QString>> categories = everyCategory
        ? QList<std::pair<EffectsLibraryCategory, QString>> { { EffectsLibraryCategory::text, QStringLiteral("text") },
              { EffectsLibraryCategory::captions, QStringLiteral("captions") },
              { EffectsLibraryCategory::media, QStringLiteral("media") } }
        : QList<std::pair<EffectsLibraryCategory, QString>> { { EffectsLibraryCategory::media,
            QStringLiteral("media-plate") } };
    for (const auto& [category, name] : categories) {
        panel->setCategory(category);
        waitForPictures(*panel);
        if (!saveWidgetPng(
                sidebar, dir.filePath(QStringLiteral("%1-%2-%3.png").arg(stem).arg(width).arg(name)), out, err, 50))
            return false;
    }
    return true;
}

} // namespace

int runEffectsGallery(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const PictureFolder folder = openPictureFolder(arguments, "effects-gallery", err);
    if (folder.exitCode != 0)
        return folder.exitCode;
    ThinScrollbars::install();
    QTemporaryDir scratch;
    UserDefaults defaults(scratch.filePath(QStringLiteral("defaults.json")));
    const QString projects = scratch.filePath(QStringLiteral("Projects"));
    QDir().mkpath(projects);
    ProjectPackageStore::Services storeServices;
    storeServices.projectsDirectory = [projects] { return projects; };
    AppState::Services services;
    services.defaults = &defaults;
    services.packageStore = std::make_shared<ProjectPackageStore>(std::move(storeServices));
    AppState state(std::move(services));
    state.editorSettings().setSavedCaptionStyles(gallerySavedStyles());

    for (const auto& [mode, palette] :
        { std::pair { AppearanceMode::light, "light" }, std::pair { AppearanceMode::dark, "dark" } }) {
        VelotrineAppearance::applyMode(mode);
        const QString stem = QStringLiteral("effects-") + QString::fromLatin1(palette);
        for (const int width : { 220, 240, 480 }) {
            if (!shootPanel(state, EffectsLibraryPanel::Options::standard(), stem, width, true, folder.dir, out, err)
                || !shootPanel(state, EffectsLibraryPanel::Options {}, stem, width, false, folder.dir, out, err))
                return 1;
        }
    }
    return 0;
}

} // namespace velotrine::tool
