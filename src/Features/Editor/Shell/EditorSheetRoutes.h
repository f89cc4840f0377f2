#pragma once

#include "Core/Models/MediaReference.h"
#include "Core/Models/TimelineClip.h"

#include <QRectF>
#include <QUuid>

#include <optional>
#include <utility>

namespace velotrine {

class EditorController;
struct ExportSettings;

// What the editor's sheets open on and what they hand back: the export sheet, the paste and
// rename sheets, the crop editors, the voiceover take and the full-screen preview. Each opens
// by a flag of the editor's state (the sheet host presents it) and ends through the
// controller's state and AppState::perform. Main thread.
class EditorSheetRoutes {
public:
    // `controller` outlives the routes.
    explicit EditorSheetRoutes(EditorController& controller);

    // Pauses, then raises the export sheet (the toolbar's Export and the menu's).
    void openExport();
    void commitExportSettings(const ExportSettings& settings);
    void placedVoiceover(const QUuid& clipID);
    void pasteFromSheet();
    void saveMarkerRename();
    // Shows the preview alone on a full screen (showFullscreenPreview is set first; the
    // preview's closing clears it, and clearing it closes the preview).
    void presentFullscreenPreview();
    void openCropEditor();
    void openLayerCrop(const TimelineClip& clip);
    void applyLayerCrop(const TimelineClip& edited);
    void applyRecordingCrop(const QRectF& rect, double cropPixelAspect);
    // Canvas width over max(height, 1).
    double canvasAspect() const;
    // The open project's media item the clip plays, if any: by id, else by the trimmed
    // label against the file name in any case.
    std::optional<MediaReference> resolveMedia(const TimelineClip& clip) const;
    // The clip and media a layer route shows, when both exist and the package admits the
    // media's path.
    std::optional<std::pair<TimelineClip, MediaReference>> layerCropSubject(const QUuid& clipID) const;

private:
    EditorController& m_controller;
};

} // namespace velotrine
