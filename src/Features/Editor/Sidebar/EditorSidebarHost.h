#pragma once

#include "Core/Media/AssetLibraryItem.h"
#include "Core/Models/MediaReference.h"
#include "Core/Models/TrackKind.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

class QWidget;

namespace velotrine {

class AssetLibraryStore;

// The editor's media import with placement, as the sidebar asks for it.
struct MediaPlacementRequest {
    QStringList files;
    bool placeOnTimeline = true;
    std::optional<TrackKind> track; // none: the import picks the track of the kind
    std::optional<int> layerIndex;
    double atSeconds = 0;
    std::optional<QUuid> compoundID; // the group open for editing, read when asked
    // Fractions of the canvas where the new layers are centred; none: the canvas centre.
    std::optional<double> canvasCenterX;
    std::optional<double> canvasCenterY;
    bool operator==(const MediaPlacementRequest&) const = default;
};

// What the editor gives its left sidebar: its state as getters, its actions as callbacks and
// the bodies of panels that other parts of the editor build. Every member may be empty: the
// sidebar then skips that step (no selection, no preview cache to flush) or shows a
// placeholder body. Called on the main thread.
struct EditorSidebarHost {
    std::function<double()> playheadSeconds;
    std::function<QSet<QUuid>()> selectedMediaIDs;
    // The media bin's open folder as it lists it now (after its search and kind filter).
    std::function<QList<MediaReference>()> mediaBinBrowseContents;
    // Clears the media and clip selections and the focused clip.
    std::function<void()> clearSelections;
    // The media bin's preview cache: invalidateAll().
    std::function<void()> invalidateMediaPreviews;
    std::function<void(const MediaPlacementRequest&)> importMediaFromFinder;
    std::function<std::optional<QUuid>()> editingCompoundID;
    std::function<QList<QUuid>()> selectedClipIDs;
    std::function<void(const QUuid& clipID)> selectNewlyCreatedClip;
    // Makes the clip the only selected one, never moving it into the group open for editing.
    std::function<void(const QUuid& clipID)> selectOnlyClip;
    std::function<void()> stopPlayback;
    std::function<void(bool focused)> setEditorFocused;
    // Brings the editor's window forward as the key window (a header click).
    std::function<void()> activateWindow;

    // The asset library; none: AssetLibraryStore::shared().
    AssetLibraryStore* assetStore = nullptr;
    // Panel bodies; an empty one gives the placeholder. Each is made when its panel opens.
    std::function<QWidget*(QWidget* parent)> makeMediaBin;
    std::function<QWidget*(QWidget* parent)> makeCaptionsPanel;
    std::function<QWidget*(std::function<void(const AssetLibraryItem&)> onAddToTimeline, QWidget* parent)>
        makeAssetsPanel;
    // The effects library, told of every change of the clip selection.
    std::function<QWidget*(QWidget* parent)> makeEffectsPanel;
};

} // namespace velotrine
