#pragma once

#include "Core/Media/MediaImportService.h"
#include "Core/Models/CanvasSettings.h"
#include "Platform/Desktop/DesktopActions.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace velotrine {

class EditorController;
class MediaProbe;

// The canvas background taken from a file: one the user picks, one of the drop-in library's
// Backgrounds folder, or the desktop's wallpaper. The file is copied into the package on the
// pool and, once copied, registered ("ImportMedia") and made the background ("SetCanvas") as
// two undo steps. Main thread.
//
// Unlike a plain copy of the canvas taken at the start, the background is set on the canvas
// as it stands when the copy is done, changing only its kind, media and video loop: canvas
// edits made meanwhile stay. A copy that ends after another project opened changes nothing
// and is removed, and a file of the wrong kind is refused before anything is copied.
class CanvasBackgroundActions {
public:
    // Looks the wallpaper up; called on the pool, as it may wait on programs.
    using WallpaperLookup = std::function<std::optional<QString>()>;

    static constexpr const char* kPickImageText = "Pick an image file for the canvas background.";
    static constexpr const char* kPickVideoText = "Pick a video file for the canvas background.";
    static constexpr const char* kNoWallpaperText = "The current desktop wallpaper is not available as an image file.";

    // None probes with FFmpeg and asks the desktop (DesktopWallpaper) for its wallpaper.
    explicit CanvasBackgroundActions(
        EditorController& controller, std::shared_ptr<const MediaProbe> probe = {}, WallpaperLookup wallpaper = {});
    ~CanvasBackgroundActions();

    // Asks for an image (`image`) or a video (any other kind), starting in the Backgrounds
    // folder, and imports what was chosen. Nothing without an open project.
    void pickCanvasBackgroundMedia(CanvasSettings::BackgroundKind kind);
    // Copies the file in and makes it the background; a file of another kind than
    // `expectedKind` shows why and copies nothing.
    void importCanvasBackground(const QString& file, MediaImportService::Kind expectedKind);
    // The wallpaper's image file as an image background, or a message when there is none.
    void useCurrentDesktopWallpaper();

    // The chooser the pick shows (without its start folder).
    static DesktopActions::FileRequest backgroundFileRequest(CanvasSettings::BackgroundKind kind);
    // The canvas with the new background media: a video loops and sets the kind to video; an
    // image keeps a wallpaper kind, else sets image, and leaves the loop flag alone.
    static CanvasSettings withBackgroundMedia(
        CanvasSettings canvas, const QUuid& mediaID, MediaImportService::Kind kind);

private:
    QCoro::Task<> runImport(
        QString file, MediaImportService::Kind expectedKind, QString package, std::uint64_t generation);
    QCoro::Task<> runWallpaperLookup(QString package, std::uint64_t generation);

    EditorController& m_controller;
    std::shared_ptr<const MediaProbe> m_probe;
    WallpaperLookup m_wallpaper;
    // Held by nothing else: the flows hold it weakly to learn, after a wait, that this is gone.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};

} // namespace velotrine
