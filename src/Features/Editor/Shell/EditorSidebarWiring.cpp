#include "Features/Editor/Shell/EditorSidebarWiring.h"

#include "App/AppState.h"
#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/Captions/TranscriptCaptionsPanel.h"
#include "Features/Editor/Captions/TranscriptCaptionsPanelModel.h"
#include "Features/Editor/Effects/EffectsLibraryPanel.h"
#include "Features/Editor/MediaBin/MediaBinController.h"
#include "Features/Editor/MediaBin/MediaBinPanel.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/Editor/Sidebar/EditorLeftSidebar.h"
#include "Features/EditorSession/EditorActionCatalog.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/EditorWindowActions.h"
#include "Features/MediaPreviews/MediaBinPreviewCache.h"

#include "Platform/Capture/VoiceoverRecorder.h"
#include <QMessageBox>

#include <QWidget>

#include <memory>

namespace velotrine {

QWidget* makeEditorLeftSidebar(EditorController& controller, QWidget* parent, AssetLibraryStore* store)
{
    EditorController* const ec = &controller;
    EditorSidebarHost host;
    host.playheadSeconds = [ec] { return ec->state().playhead; };
    host.selectedMediaIDs = [ec] { return ec->state().selectedMediaIDs; };
    host.clearSelections = [ec] {
        ec->mutate([](EditorState& s) {
            s.selectedMediaIDs.clear();
            s.selection.clearClips();
        });
    };
    host.importMediaFromFinder = [ec](const MediaPlacementRequest& request) {
        ec->verbs().media().importMediaFromFinder(request.files, request.placeOnTimeline, request.track,
            request.layerIndex ? std::optional<std::int64_t>(*request.layerIndex) : std::nullopt, request.atSeconds,
            request.canvasCenterX, request.canvasCenterY);
    };
    host.editingCompoundID = [ec] { return ec->state().editingCompoundID(); };
    host.selectedClipIDs = [ec] {
        const QSet<QUuid>& ids = ec->state().selection.clipIDs();
        return QList<QUuid>(ids.cbegin(), ids.cend());
    };
    host.selectNewlyCreatedClip = [ec](const QUuid& id) { ec->selectNewlyCreatedClip(id); };
    host.selectOnlyClip = [ec](const QUuid& id) { ec->selectOnlyClip(id); };
    host.makeEffectsPanel = [ec](QWidget* parent) -> QWidget* {
        EffectsLibraryActions::Inputs inputs;
        inputs.playheadSeconds = [ec] { return ec->state().playhead; };
        inputs.selectedClipIDs = [ec] { return ec->state().selection.clipIDs(); };
        inputs.onSelectClip = [ec](const QUuid& id) { ec->selectOnlyClip(id); };
        auto* panel = new EffectsLibraryPanel(ec->app(), std::move(inputs), parent);
        // Only a change of the selection's value: the state changes for many other reasons.
        auto seen = std::make_shared<QSet<QUuid>>(ec->state().selection.clipIDs());
        QObject::connect(ec, &EditorController::stateChanged, panel, [ec, panel, seen] {
            if (*seen == ec->state().selection.clipIDs())
                return;
            *seen = ec->state().selection.clipIDs();
            panel->syncCategoryFromSelection();
        });
        return panel;
    };
    host.stopPlayback = [ec] { ec->verbs().transport().pausePlaybackNow(); };
    host.setEditorFocused = [ec](bool focused) {
        ec->mutate([focused](EditorState& s) { s.editorFocused = focused; });
        if (focused)
            emit ec->focusRequested();
    };
    host.activateWindow = [ec, parent] { ec->playbackHooks().activateWindow(parent ? parent->window() : nullptr); };

    host.mediaBinBrowseContents = [ec] { return ec->mediaBin().browse().files; };
    host.invalidateMediaPreviews = [ec] { ec->mediaBin().cache().invalidateAll(); };
    host.makeMediaBin = [ec](QWidget* parent) -> QWidget* {
        QPointer<EditorLeftSidebar> sidebar = qobject_cast<EditorLeftSidebar*>(parent);
        return new MediaBinPanel(
            ec->mediaBin(),
            [sidebar](const MediaReference& media) {
                if (sidebar)
                    sidebar->setPendingDeleteMedia(media);
            },
            parent);
    };
    host.makeCaptionsPanel = [ec](QWidget* parent) -> QWidget* {
        return new TranscriptCaptionsPanel(
            new TranscriptCaptionsPanelModel(ec->app(), *ec, ec->transcriptionRun()), parent);
    };
    host.assetStore = store;
    auto* sidebar = new EditorLeftSidebar(controller.app(), std::move(host), parent);
    sidebar->setExpandedPanel(controller.state().expandedPanel);
    QObject::connect(sidebar, &EditorLeftSidebar::expandedPanelChanged, &controller, [ec, sidebar] {
        if (ec->state().expandedPanel != sidebar->expandedPanel())
            ec->mutate([open = sidebar->expandedPanel()](EditorState& s) { s.expandedPanel = open; });
    });
    // Only a change of the state's value moves the sidebar: a panel being built (the media bin
    // runs its first steps then) changes other state before the sidebar has reported its own.
    auto seen = std::make_shared<std::optional<EditorLeftPanel>>(controller.state().expandedPanel);
    QObject::connect(&controller, &EditorController::stateChanged, sidebar, [ec, sidebar, seen] {
        if (*seen == ec->state().expandedPanel)
            return;
        *seen = ec->state().expandedPanel;
        if (sidebar->expandedPanel() != *seen)
            sidebar->setExpandedPanel(*seen);
    });
    return sidebar;
}

} // namespace velotrine
