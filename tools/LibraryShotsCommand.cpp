#include "tools/LibraryShotsCommand.h"

#include "App/AppState.h"
#include "App/DesignSystem/ThinScrollbars.h"
#include "App/DesignSystem/VelotrineAppearance.h"
#include "App/ProjectCoverServiceAdapter.h"
#include "Core/Media/AssetLibraryCatalog.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Library/AssetLibraryView.h"
#include "Features/Library/LibrarySidebar.h"
#include "Features/Library/LibraryView.h"
#include "Features/Library/LibraryViewState.h"
#include "Features/Library/NewProjectSheet.h"
#include "Features/MediaPreviews/MediaBinPreviewCache.h"
#include "Features/MediaPreviews/MediaLibraryPreviewPanel.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Services/AssetLibraryStore.h"
#include "Services/ProjectPackageStoreServices.h"
#include "Services/ProjectsLocationStore.h"
#include "tools/ScreenshotEditorShots.h"
#include "tools/WidgetPng.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QLoggingCategory>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace velotrine::tool {

namespace {

bool saveShot(QWidget* widget, const QString& path, QTextStream& out, QTextStream& err)
{
    return saveWidgetPng(*widget, path, out, err, 50);
}

QImage coverPicture(int index)
{
    static const QColor kColours[][2] = {
        { QColor(0x3B, 0x82, 0xF6), QColor(0x8B, 0x5C, 0xF6) },
        { QColor(0x10, 0xB9, 0x81), QColor(0x06, 0x5F, 0x46) },
        { QColor(0xF5, 0x9E, 0x0B), QColor(0xEF, 0x44, 0x44) },
        { QColor(0x64, 0x74, 0x8B), QColor(0x1E, 0x29, 0x3B) },
        { QColor(0xEC, 0x48, 0x99), QColor(0x7C, 0x3A, 0xED) },
    };
    const auto& colours = kColours[index % std::size(kColours)];
    QImage image(960, 540, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, image.width(), image.height());
    gradient.setColorAt(0, colours[0]);
    gradient.setColorAt(1, colours[1]);
    painter.fillRect(image.rect(), gradient);
    // A window on the screen, as a recording's first frame shows one.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawRoundedRect(QRectF(160, 90, 640, 360), 18, 18);
    painter.setBrush(QColor(0, 0, 0, 40));
    for (int line = 0; line < 5; ++line)
        painter.drawRoundedRect(QRectF(200, 150 + line * 52, 560 - line * 70, 22), 8, 8);
    return image;
}

void writeProject(const QString& folder, const QString& title, double seconds, int daysAgo, int cover)
{
    const QString package = QDir(folder).filePath(title + QStringLiteral(".zephyrcut"));
    QDir().mkpath(package);
    VelotrineProject project = VelotrineProject::newBlank(title, 1920, 1080, 0);
    project.metadata.modifiedAt = QDateTime::currentDateTime().addDays(-daysAgo).addSecs(-3600 * daysAgo);
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = ClipKind::screenVideo;
    clip.track = TrackKind::screen;
    clip.duration = MediaTime(seconds);
    project.timeline.clips = { clip };
    ProjectPackageStore::writeProjectAtomically(project, package);
    // Some bytes of media, so the cards show sizes of their own.
    QFile media(QDir(package).filePath(QStringLiteral("Media/screen.bin")));
    QDir().mkpath(QDir(package).filePath(QStringLiteral("Media")));
    if (media.open(QIODevice::WriteOnly))
        media.write(QByteArray(int(seconds * 40000), '\0'));
    if (cover >= 0) {
        QDir().mkpath(QDir(package).filePath(QStringLiteral("Thumbnails")));
        coverPicture(cover).save(QDir(package).filePath(QStringLiteral("Thumbnails/cover.jpg")), "JPEG", 82);
    }
}

void writeBroken(const QString& folder)
{
    const QString bad = QDir(folder).filePath(QStringLiteral("Notes draft.zephyrcut"));
    QDir().mkpath(bad);
    QFile json(QDir(bad).filePath(QStringLiteral("project.json")));
    if (json.open(QIODevice::WriteOnly))
        json.write("this is not a project");
    const QString newer = QDir(folder).filePath(QStringLiteral("From a newer version.zephyrcut"));
    QDir().mkpath(newer);
    QFile future(QDir(newer).filePath(QStringLiteral("project.json")));
    if (future.open(QIODevice::WriteOnly))
        future.write(R"({"schemaVersion": 3, "metadata": {"title": "Later"}})");
}

// Asks for the focused video's frame at the panel's scrub position, as a scrub would.
void previewCacheScrub(AssetLibraryView& view, MediaLibraryPreviewPanel& preview)
{
    if (preview.media())
        view.previewCache().ensureScrubFrame(*preview.media(), preview.root(), preview.scrubTime());
}

// A generated file for a fixture asset, by its suffix, so its tile and preview show real media.
void writeFixtureMedia(const QString& file, double seconds)
{
    const QString suffix = QFileInfo(file).suffix();
    try {
        if (suffix == QLatin1String("wav") || suffix == QLatin1String("mp4")) {
            TestPatternOptions options;
            options.durationSeconds = std::min(seconds, 3.0);
            options.hasVideo = suffix == QLatin1String("mp4");
            options.size = QSize(640, 360);
            options.audio = options.hasVideo ? TestPatternAudio::aac : TestPatternAudio::pcm;
            // A beat, so the waveform has a shape.
            options.toneEnvelope = [](double t) { return std::exp(-6 * std::fmod(t, 0.5)); };
            writeTestPattern(file, options);
            return;
        }
    } catch (const std::exception&) {
        // The asset keeps an unreadable file; its tile shows the kind icon.
    }
    if (suffix == QLatin1String("png")) {
        coverPicture(2).scaled(640, 420).save(file, "PNG");
        return;
    }
    QFile bytes(file);
    if (!bytes.open(QIODevice::WriteOnly))
        return;
    bytes.write(suffix == QLatin1String("svg")
            ? "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'><circle cx='32' cy='32' r='26' "
              "fill='#8B5CF6'/></svg>"
            : "x");
}

// A small asset library: a sound effect, a music bed, a video, a logo and a photo.
std::unique_ptr<AssetLibraryStore> fixtureAssets(const QString& root)
{
    const struct {
        const char* name;
        AssetLibraryCategory category;
        const char* path;
        std::optional<double> seconds;
    } entries[] = {
        { "Big kick", AssetLibraryCategory::sfx, "Files/SFX/kick-01.wav", 1.26 },
        { "Drum loop", AssetLibraryCategory::music, "Files/Music/drum-loop.wav", 8 },
        { "Intro", AssetLibraryCategory::video, "Files/Video/intro.mp4", 12.5 },
        { "Logo", AssetLibraryCategory::graphics, "Files/Graphics/logo.svg", 3 },
        { "Beach photo", AssetLibraryCategory::image, "Files/Images/beach.png", std::nullopt },
    };
    QList<AssetLibraryItem> items;
    for (const auto& entry : entries) {
        AssetLibraryItem item;
        item.id = QUuid::createUuid();
        item.displayName = QString::fromLatin1(entry.name);
        item.category = entry.category;
        item.relativePath = QString::fromLatin1(entry.path);
        if (entry.seconds)
            item.duration = MediaTime(*entry.seconds);
        item.createdAt = QDateTime::currentDateTimeUtc().addSecs(-items.size());
        const QString file = QDir(root).filePath(item.relativePath);
        QDir().mkpath(QFileInfo(file).path());
        writeFixtureMedia(file, entry.seconds.value_or(1));
        items.append(item);
    }
    QDir().mkpath(root);
    QFile catalogue(QDir(root).filePath(QStringLiteral("catalog.json")));
    if (catalogue.open(QIODevice::WriteOnly))
        catalogue.write(AssetLibraryCatalog::encode(items));
    catalogue.close();
    return std::make_unique<AssetLibraryStore>(root, AssetLibraryStore::Probe {});
}

// The library over one projects folder, shot on each of its pages.
bool shootFolder(
    const QString& folder, const QString& name, bool everyPage, const QDir& out, QTextStream& lines, QTextStream& err)
{
    QTemporaryDir scratch;
    UserDefaults defaults(scratch.filePath(QStringLiteral("defaults.json")));
    ProjectPackageStore::Services storeServices = defaultProjectPackageStoreServices();
    storeServices.projectsDirectory = [folder] { return folder; };
    AppState::Services services;
    services.defaults = &defaults;
    services.packageStore = std::make_shared<ProjectPackageStore>(std::move(storeServices));
    services.covers = std::make_shared<ProjectCoverServiceAdapter>();
    services.setProjectsDisplayPath = [](const QString& path) { ProjectsLocationStore::shared().setDisplayPath(path); };
    AppState state(std::move(services));
    QCoro::waitFor(state.refreshLibrary());
    const std::unique_ptr<AssetLibraryStore> assets = fixtureAssets(scratch.filePath(QStringLiteral("AssetLibrary")));
    LibraryView::Pages pages;
    pages.assets = [&assets](AppState&, QWidget* parent) -> QWidget* {
        return new AssetLibraryView(*assets, AssetLibraryView::Style::page, {}, parent);
    };

    for (const auto& [mode, palette] :
        { std::pair { AppearanceMode::light, "light" }, std::pair { AppearanceMode::dark, "dark" } }) {
        VelotrineAppearance::applyMode(mode);
        LibraryView view(state, pages);
        view.resize(1480, 920);
        view.show();
        // Covers are read on their own threads.
        settleEvents(800);
        const QString suffix = QStringLiteral("-%1.png").arg(QLatin1String(palette));
        if (!saveShot(&view, out.filePath(name + suffix), lines, err))
            return false;
        if (!everyPage)
            continue;
        for (const auto& [nav, page] :
            { std::pair { LibraryNav::assets, "assets" }, std::pair { LibraryNav::screenshots, "screenshots" } }) {
            view.viewState().setSelectedNav(nav);
            if (nav == LibraryNav::assets)
                settleEvents(1500); // the tiles load on the page's own preview cache
            if (!saveShot(
                    &view, out.filePath(QStringLiteral("library-%1").arg(QLatin1String(page)) + suffix), lines, err))
                return false;
        }
        // The editor sidebar's Assets panel, 280 wide, with a focused asset.
        AssetLibraryView panel(*assets, AssetLibraryView::Style::panel, [](const AssetLibraryItem&) {});
        panel.resize(280, 520);
        panel.show();
        panel.viewState().focusAssetPreview(assets->items().at(1));
        // Tiles and the preview load on the cache's workers.
        settleEvents(1500);
        if (!saveShot(&panel, out.filePath(QStringLiteral("assets-panel") + suffix), lines, err))
            return false;
        // A video focused and scrubbed: its frame, the bottom waveform and the playhead.
        panel.viewState().focusAssetPreview(assets->items().at(2));
        settleEvents(300);
        panel.viewState().setPreviewScrubTime(1.5);
        if (MediaLibraryPreviewPanel* preview = panel.mediaPreview())
            previewCacheScrub(panel, *preview);
        settleEvents(1500);
        if (!saveShot(&panel, out.filePath(QStringLiteral("assets-panel-video") + suffix), lines, err))
            return false;
    }
    return true;
}

} // namespace

int runLibraryShots(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    std::optional<QString> projects;
    std::optional<QString> kept;
    if (arguments.size() == 3 && arguments[1] == QLatin1String("--projects"))
        projects = arguments[2];
    else if (arguments.size() == 3 && arguments[1] == QLatin1String("--keep-fixtures"))
        kept = arguments[2];
    else if (arguments.size() != 1) {
        err << "usage: velotrine-tool library-shots OUT_DIR [--projects DIR | --keep-fixtures DIR]\n";
        return 2;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        err << "library-shots needs a widget application\n";
        return 1;
    }
    const QDir dir(arguments.first());
    if (!QDir().mkpath(dir.path())) {
        err << "cannot make " << dir.path() << "\n";
        return 1;
    }
    // The scan's console lines about the fixture's broken packages are expected.
    QLoggingCategory::setFilterRules(QStringLiteral("com.quillhaven.Velotrine.AppState=false"));
    ThinScrollbars::install();

    QTemporaryDir scratch;
    const QDir fixtures(kept.value_or(scratch.path()));
    if (projects) {
        if (!shootFolder(*projects, QStringLiteral("library-projects"), true, dir, out, err))
            return 1;
    } else {
        const QString full = fixtures.filePath(QStringLiteral("Projects"));
        QDir().mkpath(full);
        const struct {
            const char* title;
            double seconds;
            int daysAgo;
            int cover;
        } rows[] = {
            { "Product tour", 184.4, 0, 0 },
            { "Onboarding walkthrough for new team members", 3725, 1, 1 },
            { "Bug report & login flow", 42, 2, 2 },
            { "Release notes 2.4", 611, 5, 3 },
            { "Quarterly review", 1290, 9, 4 },
            { "Untitled Project", 0, 12, -1 },
            { "Keyboard shortcuts", 95, 20, 0 },
        };
        const QString mixed = fixtures.filePath(QStringLiteral("Mixed"));
        for (const QString& folder : { full, mixed })
            for (const auto& row : rows)
                writeProject(folder, QString::fromUtf8(row.title), row.seconds, row.daysAgo, row.cover);
        writeBroken(mixed);
        const QString unreadable = fixtures.filePath(QStringLiteral("Unreadable"));
        QDir().mkpath(unreadable);
        writeBroken(unreadable);
        const QString empty = fixtures.filePath(QStringLiteral("Empty"));
        QDir().mkpath(empty);
        if (!shootFolder(full, QStringLiteral("library-projects"), true, dir, out, err)
            || !shootFolder(mixed, QStringLiteral("library-mixed"), false, dir, out, err)
            || !shootFolder(unreadable, QStringLiteral("library-unreadable"), false, dir, out, err)
            || !shootFolder(empty, QStringLiteral("library-empty"), false, dir, out, err))
            return 1;
    }

    for (const auto& [mode, palette] :
        { std::pair { AppearanceMode::light, "light" }, std::pair { AppearanceMode::dark, "dark" } }) {
        VelotrineAppearance::applyMode(mode);
        NewProjectSheet sheet([](const NewProjectRequest&) {});
        sheet.show();
        if (!saveShot(&sheet, dir.filePath(QStringLiteral("new-project-%1.png").arg(QLatin1String(palette))), out, err))
            return 1;
    }
    return shootScreenshotEditor(dir, out, err) ? 0 : 1;
}

} // namespace velotrine::tool
