#include "Features/Editor/Shell/EditorSheetHost.h"

#include "App/AppState.h"
#include "Features/Editor/MediaBin/MediaBinController.h"
#include "Features/Editor/MediaBin/NewMediaFolderDialog.h"
#include "Features/Editor/Shell/CropSheetUnavailable.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/Editor/Shell/EditorSheetFactory.h"

#include <QDialog>

namespace velotrine {

EditorSheetHost::EditorSheetHost(EditorController& controller, EditorSheetFactory& factory, QWidget* window)
    : QObject(window)
    , m_controller(controller)
    , m_factory(factory)
    , m_window(window)
{
    connect(&controller, &EditorController::stateChanged, this, &EditorSheetHost::sync);
}

void EditorSheetHost::present(
    QPointer<QDialog>& slot, bool wanted, const std::function<QDialog*()>& make, std::function<void()> dismissed)
{
    if (!wanted) {
        if (QDialog* open = slot) {
            slot.clear();
            open->close();
        }
        return;
    }
    if (slot)
        return;
    QDialog* sheet = make();
    if (!sheet)
        return;
    slot = sheet;
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QDialog>* const watched = &slot;
    connect(sheet, &QDialog::finished, this, [watched, sheet, dismissed = std::move(dismissed)] {
        // Closed by the user (not replaced or closed by the state): the state follows.
        if (*watched != sheet)
            return;
        watched->clear();
        dismissed();
    });
    sheet->open();
}

void EditorSheetHost::sync()
{
    const EditorState& state = m_controller.state();
    EditorController& c = m_controller;
    AppState& app = c.app();

    present(
        m_export, state.showExport && app.currentProject() && app.currentPackageURL(),
        [&] {
            ExportSheetModel::Inputs inputs;
            inputs.project = *app.currentProject();
            inputs.packageURL = *app.currentPackageURL();
            if (const auto range = state.activePlaybackRange())
                inputs.playAreaRange = MediaRange { MediaTime(range->first), MediaTime(range->second) };
            inputs.stillFrameTime = state.playhead;
            inputs.selectedLayerIDs = state.selection.clipIDs();
            QPointer<EditorController> self(&c);
            inputs.onSettingsCommitted = [self](const ExportSettings& settings) {
                if (self)
                    self->sheets().commitExportSettings(settings);
            };
            inputs.editorSettings = &app.editorSettings();
            return m_factory.exportSheet(std::move(inputs), m_window);
        },
        [ec = &c] { ec->mutate([](EditorState& s) { s.showExport = false; }); });

    present(
        m_voiceover, state.showGenerateVoiceover,
        [&] {
            QPointer<EditorController> self(&c);
            return m_factory.voiceoverSheet(
                c.session(),
                [self](const QUuid& clip) {
                    if (self)
                        self->sheets().placedVoiceover(clip);
                },
                m_window);
        },
        [ec = &c] { ec->mutate([](EditorState& s) { s.showGenerateVoiceover = false; }); });

    present(
        m_paste, state.showPastePropertiesSheet,
        [&] {
            const int targets = state.selection.clipIDs().isEmpty() ? 1 : int(state.selection.clipIDs().size());
            EditorController* ec = &c;
            return m_factory.pasteClipPropertiesSheet(
                state.pastePropertyChannels, targets,
                [ec](ClipPropertyChannels channels) {
                    ec->mutate([channels](EditorState& s) { s.pastePropertyChannels = channels; });
                },
                [ec] { ec->sheets().pasteFromSheet(); },
                [ec] { ec->mutate([](EditorState& s) { s.showPastePropertiesSheet = false; }); }, m_window);
        },
        [ec = &c] { ec->mutate([](EditorState& s) { s.showPastePropertiesSheet = false; }); });

    // A route of another identity is another editor: the old one goes first.
    const QString routeID = state.cropSheet ? state.cropSheet->id() : QString();
    if (m_crop && routeID != m_cropRouteID)
        present(m_crop, false, {}, {});
    m_cropRouteID = routeID;
    present(
        m_crop, state.cropSheet.has_value(), [this] { return makeCropSheet(); },
        [ec = &c] { ec->mutate([](EditorState& s) { s.cropSheet.reset(); }); });

    present(
        m_rename, state.renamingMarkerID.has_value(),
        [&] {
            EditorController* ec = &c;
            return m_factory.renameBookmarkSheet(
                state.markerRenameDraft,
                [ec](const QString& draft) { ec->mutate([draft](EditorState& s) { s.markerRenameDraft = draft; }); },
                [ec] { ec->mutate([](EditorState& s) { s.renamingMarkerID.reset(); }); },
                [ec] { ec->sheets().saveMarkerRename(); }, m_window);
        },
        [ec = &c] { ec->mutate([](EditorState& s) { s.renamingMarkerID.reset(); }); });

    present(
        m_newMediaFolder, state.showNewMediaFolderAlert,
        [&] {
            EditorController* ec = &c;
            return new NewMediaFolderDialog(
                state.mediaBinFolderPath, state.newMediaFolderName,
                [ec](const QString& name) { ec->mutate([name](EditorState& s) { s.newMediaFolderName = name; }); },
                [ec](const QString& name) { ec->mediaBin().createFolder(name); }, m_window);
        },
        [ec = &c] { ec->mutate([](EditorState& s) { s.showNewMediaFolderAlert = false; }); });
}

QDialog* EditorSheetHost::makeCropSheet()
{
    EditorController* ec = &m_controller;
    const CropSheetRoute route = *m_controller.state().cropSheet;
    const AppState& app = m_controller.app();
    auto close = [ec] { ec->mutate([](EditorState& s) { s.cropSheet.reset(); }); };
    const double playhead = m_controller.state().playhead;
    if (route.kind == CropSheetRoute::Kind::canvas) {
        if (app.currentProject() && app.currentPackageURL())
            return m_factory.cropEditorSheet(
                *app.currentPackageURL(), *app.currentProject(), playhead,
                [ec](const QRectF& rect, double aspect) { ec->sheets().applyRecordingCrop(rect, aspect); }, close,
                m_window);
    } else if (const auto subject = m_controller.sheets().layerCropSubject(route.clipID)) {
        return m_factory.layerCropEditorSheet(
            *app.currentPackageURL(), subject->second, subject->first, playhead, m_controller.sheets().canvasAspect(),
            [ec](const TimelineClip& edited) { ec->sheets().applyLayerCrop(edited); }, close, m_window);
    }
    return new CropSheetUnavailable(close, m_window);
}

} // namespace velotrine

#include "moc_EditorSheetHost.cpp"
