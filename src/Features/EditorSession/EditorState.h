#pragma once

#include "App/DesignSystem/Inspector/InspectorBulkExpandToken.h"
#include "Core/Commands/ClipPropertiesSnapshot.h"
#include "Core/Commands/ClipPropertyChannels.h"
#include "Core/Commands/TimelineClipboard.h"
#include "Core/Models/LayerKeyframe.h"
#include "Core/Models/MediaReference.h"
#include "Core/Models/PathPoint.h"
#include "Core/Models/ShapePathBoolean.h"
#include "Core/Models/TimelineClip.h"
#include "Features/EditorSession/EditorEditSurface.h"
#include "Features/EditorSession/EditorLeftPanel.h"
#include "Features/EditorSession/EditorSelection.h"

#include <QList>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

// Which crop editor the crop sheet shows: the layer crop of one clip, or the recording's.
struct CropSheetRoute {
    enum class Kind { layer, canvas };

    Kind kind = Kind::canvas;
    QUuid clipID; // layer only

    static CropSheetRoute layer(const QUuid& clip) { return { Kind::layer, clip }; }
    static CropSheetRoute canvas() { return {}; }

    // "layer-" and the clip's upper-case UUID, or "canvas": a new identity is a new editor.
    QString id() const;
    bool operator==(const CropSheetRoute&) const = default;
};

// Everything the editor keeps that is not part of the saved project. One value per showing
// of the editor: a new editor starts from these initial values. Main thread.
struct EditorState {
    enum class MediaBinFilter { all, video, audio, image };

    // Selection and focus.
    EditorSelection selection;
    std::optional<TimelineClip> keyframeEditBaseline;
    EditorEditSurface editSurface = EditorEditSurface::timeline;
    bool editorFocused = false;

    // Playback and play area.
    double playhead = 0; // seconds
    bool isPlaying = false;
    bool playbackLoop = false;
    std::optional<double> playRangeStart;
    std::optional<double> playRangeEnd;
    bool isSettingPlayArea = false;

    // Timeline view.
    double timelineZoom = 60; // points per second
    std::optional<double> zoomLaneHoverSeconds;
    bool addingZoom = false;
    QList<QUuid> compoundEditStack; // outermost first

    // Canvas tools.
    CanvasEditTool canvasTool = CanvasEditTool::select;
    bool rotateAutoEngaged = false;
    QString lastShapeKindRaw = QStringLiteral("rectangle");
    ShapeBooleanOp toolbarCombineOp = ShapeBooleanOp::union_;
    QList<PathPoint> penDraftPoints;
    std::optional<int> selectedPathPointIndex;
    std::optional<QUuid> editingCanvasTextID;
    double previewViewScale = 1;
    QSizeF previewViewOffset { 0, 0 }; // QSizeF() would be (-1, -1)
    bool showFullscreenPreview = false;

    // Panels and inspector.
    bool showLeft = true;
    bool showRight = true;
    std::optional<EditorLeftPanel> expandedPanel = EditorLeftPanel::project;
    std::optional<InspectorBulkExpandToken> inspectorBulkExpand;
    bool inspectorSectionsCollapsed = false;

    // Project panel.
    bool editingTitle = false;
    QString draftTitle;
    bool confirmDeleteProject = false;
    bool titleFieldFocused = false;

    // Text focus.
    bool textContentFocused = false;
    bool mediaSearchFocused = false;

    // Sheets, dialogs and bookmarks.
    bool showExport = false;
    bool showGenerateVoiceover = false;
    bool showPastePropertiesSheet = false;
    ClipPropertyChannels pastePropertyChannels { ClipPropertyChannels::kAllLayout };
    std::optional<CropSheetRoute> cropSheet;
    std::optional<QUuid> renamingMarkerID;
    QString markerRenameDraft;

    // Media bin.
    QString mediaSearch;
    MediaBinFilter mediaFilter = MediaBinFilter::all;
    std::optional<QString> mediaBinFolderPath;
    QSet<QString> mediaBinExtraFolders;
    QSet<QUuid> selectedMediaIDs;
    std::optional<QUuid> mediaSelectionAnchorID;
    std::optional<QUuid> mediaPreviewFocusID;
    double mediaPreviewScrubTime = 0;
    std::optional<MediaReference> pendingDeleteMedia;
    bool mediaBinDropTargeted = false;
    bool isImportingMedia = false;
    bool showNewMediaFolderAlert = false;
    QString newMediaFolderName;

    // Clipboards.
    std::optional<TimelineClipboard> timelineClipboard;
    std::optional<ClipPropertiesSnapshot> clipPropertiesClipboard;

    // The open compound group, the last of the stack.
    std::optional<QUuid> editingCompoundID() const;
    // The selection's own answers (EditorSelection.h).
    bool nothingSelectedForDelete() const { return selection.nothingSelectedForDelete(); }
    bool hasTimelineSelection() const { return selection.hasTimelineSelection(); }
    // One of the editor's own text flags is set (the typing gate's half that it owns).
    bool hasTextFocus() const;
    // The play area when both ends are set more than 0.08 s apart, lower end first.
    std::optional<std::pair<double, double>> activePlaybackRange() const;

    static constexpr double kMinimumPlayArea = 0.08;
};

} // namespace velotrine
