#include "Features/Editor/Actions/CanvasBackgroundActions.h"

#include "App/AppState.h"
#include "App/UserErrorText.h"
#include "Core/Commands/ImportMediaCommand.h"
#include "Core/Commands/SetCanvasCommand.h"
#include "Core/Media/MediaContentMatch.h"
#include "Core/Media/MediaImport.h"
#include "Core/Media/PackagePathClaims.h"
#include "Core/Utilities/ConcurrentRun.h"
#include "Features/Editor/Actions/LateResultGuard.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Platform/Desktop/DesktopWallpaper.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Services/DropAssetLibrary.h"

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <exception>

namespace velotrine {

CanvasBackgroundActions::CanvasBackgroundActions(
    EditorController& controller, std::shared_ptr<const MediaProbe> probe, WallpaperLookup wallpaper)
    : m_controller(controller)
    , m_probe(probe ? std::move(probe) : std::make_shared<FFmpegMediaProbe>())
    , m_wallpaper(
          wallpaper ? std::move(wallpaper) : WallpaperLookup([] { return DesktopWallpaper::currentImagePath(); }))
{
}

CanvasBackgroundActions::~CanvasBackgroundActions() = default;

DesktopActions::FileRequest CanvasBackgroundActions::backgroundFileRequest(CanvasSettings::BackgroundKind kind)
{
    DesktopActions::FileRequest request;
    request.prompt = QStringLiteral("Choose");
    if (kind == CanvasSettings::BackgroundKind::image) {
        request.title = QStringLiteral("Choose Background Image");
        request.suffixes = { QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
            QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("webp"), QStringLiteral("gif"),
            QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("bmp"), QStringLiteral("svg") };
    } else {
        request.title = QStringLiteral("Choose Background Video");
        request.suffixes
            = { QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("m4v"), QStringLiteral("avi") };
    }
    request.message = request.title;
    return request;
}

CanvasSettings CanvasBackgroundActions::withBackgroundMedia(
    CanvasSettings canvas, const QUuid& mediaID, MediaImportService::Kind kind)
{
    if (kind == MediaImportService::Kind::video) {
        canvas.backgroundKind = CanvasSettings::BackgroundKind::video;
        canvas.backgroundVideoLoop = true;
    } else if (canvas.backgroundKind != CanvasSettings::BackgroundKind::wallpaper) {
        canvas.backgroundKind = CanvasSettings::BackgroundKind::image;
    }
    canvas.backgroundMediaID = mediaID;
    return canvas;
}

void CanvasBackgroundActions::pickCanvasBackgroundMedia(CanvasSettings::BackgroundKind kind)
{
    const AppState& app = m_controller.app();
    if (!app.currentPackageURL() || !app.currentProject())
        return;
    DesktopActions::FileRequest request = backgroundFileRequest(kind);
    try {
        request.startDirectory = DropAssetLibrary::shared().directory(DropAssetLibrary::Kind::backgrounds);
    } catch (const std::exception&) {
        // The chooser keeps its own folder.
    }
    const std::optional<QString> chosen = DesktopActions::instance().chooseFile(request);
    if (!chosen)
        return;
    importCanvasBackground(*chosen,
        kind == CanvasSettings::BackgroundKind::image ? MediaImportService::Kind::image
                                                      : MediaImportService::Kind::video);
}

void CanvasBackgroundActions::importCanvasBackground(const QString& file, MediaImportService::Kind expectedKind)
{
    AppState& app = m_controller.app();
    const std::optional<QString> package = app.currentPackageURL();
    if (!package || !app.currentProject())
        return;
    // Decided from the name, as the import decides it: a mismatch is refused before any copy.
    if (MediaImportService::classify(file) != expectedKind) {
        app.setErrorMessage(
            QString::fromLatin1(expectedKind == MediaImportService::Kind::video ? kPickVideoText : kPickImageText));
        return;
    }
    m_controller.beginMediaTask();
    runImport(file, expectedKind, *package, app.openProjectGeneration());
}

QCoro::Task<> CanvasBackgroundActions::runImport(
    QString file, MediaImportService::Kind expectedKind, QString package, std::uint64_t generation)
{
    const std::weak_ptr<int> life = m_life;
    const std::shared_ptr<PackagePathClaims> claims = m_controller.app().mediaPathClaims();
    const PackagePathClaims::Token claim = claims->open();
    const std::shared_ptr<const MediaProbe> probe = m_probe;
    QFuture<MediaImportService::PreparedItem> copying
        = runKeepingErrors(nullptr, [file, package, probe, claims, claim] {
              return DropAssetLibrary::importBackground(
                  file, package, [&](const QStringList& files, const QString& into) {
                      return MediaImportService::importFilesNow(
                          files, into, *probe, [&](const QString& relative) { claims->add(claim, package, relative); });
                  });
          });
    MediaImportService::PreparedItem item;
    std::optional<QString> failure;
    try {
        item = co_await copying;
    } catch (const std::exception& error) {
        failure = userErrorText(error);
    } catch (...) {
        failure = QStringLiteral("Could not import media");
    }
    const auto finish = [&](bool removeCopies) {
        if (removeCopies)
            LateResultGuard::removeCopiedFiles(package, claims->paths(claim));
        claims->close(claim);
        if (!life.expired())
            m_controller.endMediaTask();
    };
    if (life.expired() || !LateResultGuard::isStillOpen(m_controller.app(), package, generation)) {
        finish(true);
        co_return;
    }
    AppState& app = m_controller.app();
    if (failure) {
        app.setErrorMessage(*failure);
        finish(true);
        co_return;
    }
    if (item.kind != expectedKind) {
        app.setErrorMessage(
            QString::fromLatin1(expectedKind == MediaImportService::Kind::video ? kPickVideoText : kPickImageText));
        finish(true);
        co_return;
    }
    if (!app.perform(std::make_shared<ImportMediaCommand>(
            package, QList<MediaReference> { item.media }, QList<TimelineClip> {}))) {
        finish(true);
        co_return;
    }
    // The canvas as it stands now: edits made while the file copied are kept.
    app.perform(std::make_shared<SetCanvasCommand>(
        withBackgroundMedia(app.currentProject()->canvas, item.media.id, item.kind)));
    finish(false);
}

void CanvasBackgroundActions::useCurrentDesktopWallpaper()
{
    const AppState& app = m_controller.app();
    const std::optional<QString> package = app.currentPackageURL();
    if (!package || !app.currentProject())
        return;
    runWallpaperLookup(*package, app.openProjectGeneration());
}

QCoro::Task<> CanvasBackgroundActions::runWallpaperLookup(QString package, std::uint64_t generation)
{
    const std::weak_ptr<int> life = m_life;
    const WallpaperLookup lookup = m_wallpaper;
    QFuture<std::optional<QString>> asking = runKeepingErrors(nullptr, [lookup] { return lookup(); });
    std::optional<QString> wallpaper;
    try {
        wallpaper = co_await asking;
    } catch (const std::exception&) {
        // Unreadable: as if the desktop had none.
    }
    if (life.expired() || !LateResultGuard::isStillOpen(m_controller.app(), package, generation))
        co_return;
    // A slideshow's description or a picture nothing here paints is no image background.
    if (!wallpaper || MediaImportService::classify(*wallpaper) != MediaImportService::Kind::image) {
        m_controller.app().setErrorMessage(QString::fromLatin1(kNoWallpaperText));
        co_return;
    }
    // The same wallpaper asked for again is the copy already in the package.
    const QList<MediaReference> media = m_controller.app().currentProject()->media;
    QFuture<std::optional<QUuid>> matching = runKeepingErrors(nullptr,
        [media, package, file = *wallpaper] { return MediaContentMatch::entryWithSameContent(media, package, file); });
    std::optional<QUuid> copy;
    try {
        copy = co_await matching;
    } catch (const std::exception&) {
        // Unreadable: imported as a new file.
    }
    if (life.expired() || !LateResultGuard::isStillOpen(m_controller.app(), package, generation))
        co_return;
    AppState& app = m_controller.app();
    const QList<MediaReference>& now = app.currentProject()->media;
    if (copy && std::any_of(now.begin(), now.end(), [&](const MediaReference& entry) { return entry.id == *copy; })) {
        app.perform(std::make_shared<SetCanvasCommand>(
            withBackgroundMedia(app.currentProject()->canvas, *copy, MediaImportService::Kind::image)));
        app.advancePreviewRevision();
        co_return;
    }
    importCanvasBackground(*wallpaper, MediaImportService::Kind::image);
}

} // namespace velotrine
