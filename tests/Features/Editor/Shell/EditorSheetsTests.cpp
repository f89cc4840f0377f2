#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "App/EditorNotifications.h"
#include "Features/Editor/Inspector/PasteClipPropertiesSheet.h"
#include "Features/Editor/Inspector/RenameBookmarkSheet.h"
#include "Features/Editor/Shell/CropSheetUnavailable.h"
#include "Features/Editor/Shell/EditorSheetHost.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Features/Export/Sheet/ExportSheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

// The running program's sheets, noting what each was handed.
class NotingSheetFactory final : public EditorSheetFactory {
public:
    struct Notes {
        int pasteTargets = -1;
        std::optional<double> canvasAspect;
        int layerSheets = 0;
        std::optional<ExportSheetModel::Inputs> exportInputs;
    };

    NotingSheetFactory(Notes* notes, AppState& app)
        : m_notes(notes)
        , m_real(app, {})
    {
    }

    QDialog* exportSheet(ExportSheetModel::Inputs inputs, QWidget* parent) override
    {
        m_notes->exportInputs = inputs;
        return m_real.exportSheet(std::move(inputs), parent);
    }
    QDialog* voiceoverSheet(
        const EditorSession& session, std::function<void(const QUuid&)> placed, QWidget* parent) override
    {
        return m_real.voiceoverSheet(session, std::move(placed), parent);
    }
    QDialog* pasteClipPropertiesSheet(ClipPropertyChannels channels, int targets,
        std::function<void(ClipPropertyChannels)> set, std::function<void()> paste, std::function<void()> cancel,
        QWidget* parent) override
    {
        m_notes->pasteTargets = targets;
        return m_real.pasteClipPropertiesSheet(
            channels, targets, std::move(set), std::move(paste), std::move(cancel), parent);
    }
    QDialog* renameBookmarkSheet(const QString& draft, std::function<void(const QString&)> set,
        std::function<void()> cancel, std::function<void()> save, QWidget* parent) override
    {
        return m_real.renameBookmarkSheet(draft, std::move(set), std::move(cancel), std::move(save), parent);
    }
    QDialog* cropEditorSheet(const QString& package, const VelotrineProject& project, double playhead,
        std::function<void(const QRectF&, double)> apply, std::function<void()> cancel, QWidget* parent) override
    {
        return m_real.cropEditorSheet(package, project, playhead, std::move(apply), std::move(cancel), parent);
    }
    QDialog* layerCropEditorSheet(const QString& package, const MediaReference& media, const TimelineClip& clip,
        double playhead, double aspect, std::function<void(const TimelineClip&)> apply, std::function<void()> cancel,
        QWidget* parent) override
    {
        ++m_notes->layerSheets;
        m_notes->canvasAspect = aspect;
        return m_real.layerCropEditorSheet(
            package, media, clip, playhead, aspect, std::move(apply), std::move(cancel), parent);
    }

private:
    Notes* m_notes;
    DefaultEditorSheetFactory m_real;
};

struct SheetEditor {
    explicit SheetEditor(VelotrineProject project)
        : editor(std::move(project), false)
    {
        editor.makeSheets = [this] { return std::make_unique<NotingSheetFactory>(&notes, editor.app()); };
        editor.makeView();
    }
    EditorSheetHost& sheets() { return *editor.view->sheets(); }

    NotingSheetFactory::Notes notes;
    EditorFixture editor;
};

QStringList labelsOf(QWidget* widget)
{
    QStringList texts;
    for (QLabel* label : widget->findChildren<QLabel*>())
        texts.append(label->text());
    return texts;
}

QAbstractButton* buttonOf(QWidget* widget, const QString& title)
{
    for (QAbstractButton* button : widget->findChildren<QAbstractButton*>())
        if (button->text() == title)
            return button;
    return nullptr;
}

// Copies the properties of a layer at `x` on the canvas, 0.4 of it wide.
void copyPropertiesAt(EditorFixture& editor, double x)
{
    TimelineClip source = editor.app().currentProject()->timeline.clips.first();
    source.transform.x = x;
    source.transform.width = 0.4;
    emit editor.timelineEvents().clipPropertiesCopied(source);
}

TEST(EditorSheets, theExportCommitReplacesTheSettingsOutsideTheHistory_andRestartsTheAutosave)
{
    EditorProjectIDs ids;
    SheetEditor s(editorProject(ids));
    EditorFixture& editor = s.editor;
    editor.controller().mutate([&](EditorState& st) {
        st.playRangeStart = 5;
        st.playRangeEnd = 2;
        st.selection.selectClips({ ids.screen });
    });
    editor.controller().setPlayhead(3.5);
    editor.controller().sheets().openExport();
    ASSERT_TRUE(s.notes.exportInputs);
    EXPECT_EQ(s.notes.exportInputs->playAreaRange->start.seconds, 2);
    EXPECT_EQ(s.notes.exportInputs->playAreaRange->end.seconds, 5);
    EXPECT_EQ(s.notes.exportInputs->stillFrameTime, 3.5);
    EXPECT_EQ(s.notes.exportInputs->selectedLayerIDs, QSet<QUuid> { ids.screen });

    editor.app().stopAutosave();
    ExportSettings settings = editor.app().currentProject()->exportSettings;
    settings.width = 1280;
    s.notes.exportInputs->onSettingsCommitted(settings);
    EXPECT_EQ(editor.app().currentProject()->exportSettings, settings);
    EXPECT_FALSE(editor.app().commandStack().canUndo());
    EXPECT_TRUE(editor.app().isAutosavePending());
}

TEST(EditorSheets, pastingPropertiesCountsOneTargetWithNothingSelected)
{
    EditorProjectIDs ids;
    SheetEditor s(editorProject(ids));
    EditorFixture& editor = s.editor;
    copyPropertiesAt(editor, 0.2);
    editor.controller().mutate([&](EditorState& st) {
        st.selection.focusClip(ids.overlay);
        st.showPastePropertiesSheet = true;
    });
    EXPECT_EQ(s.notes.pasteTargets, 1);
    QTest::mouseClick(buttonOf(s.sheets().pasteSheet(), QStringLiteral("Paste")), Qt::LeftButton);
    EXPECT_FALSE(editor.state().showPastePropertiesSheet);
    EXPECT_DOUBLE_EQ(editor.clip(ids.overlay)->transform.x, 0.2) << "the layout pasted on the focused clip";
    QApplication::processEvents();
    EXPECT_FALSE(s.sheets().pasteSheet());

    editor.controller().mutate([&](EditorState& st) {
        st.selection.selectClips({ ids.screen, ids.mic });
        st.showPastePropertiesSheet = true;
    });
    EXPECT_EQ(s.notes.pasteTargets, 2);
}

TEST(EditorSheets, cropRoutesHaveTheirOwnIdentity_andEachIdentityItsOwnSheet)
{
    const QUuid id = QUuid::fromString(QStringLiteral("{6f1c2a4e-0b7d-4c1e-9a3f-2d5e8b7c9a10}"));
    EXPECT_EQ(CropSheetRoute::layer(id).id(), QStringLiteral("layer-6F1C2A4E-0B7D-4C1E-9A3F-2D5E8B7C9A10"));
    EXPECT_EQ(CropSheetRoute::canvas().id(), QStringLiteral("canvas"));

    EditorProjectIDs ids;
    VelotrineProject project = editorProject(ids);
    project.canvas.height = 0;
    project.timeline.clips[1].mediaID = ids.media;
    SheetEditor s(project);
    EditorFixture& editor = s.editor;
    editor.controller().sheets().openLayerCrop(editor.app().currentProject()->timeline.clips[0]);
    QPointer<QDialog> first = s.sheets().cropSheet();
    ASSERT_TRUE(first);
    EXPECT_EQ(s.notes.canvasAspect, 1920.0);
    editor.controller().sheets().openLayerCrop(editor.app().currentProject()->timeline.clips[1]);
    QApplication::processEvents();
    EXPECT_TRUE(s.sheets().cropSheet());
    EXPECT_NE(s.sheets().cropSheet(), first.data());
    EXPECT_FALSE(first);
    EXPECT_EQ(s.notes.layerSheets, 2);
    EXPECT_EQ(editor.state().cropSheet, CropSheetRoute::layer(ids.overlay));

    // Applying records the edited clip, advances the preview and closes.
    const std::uint64_t revision = editor.app().previewRevision();
    QTest::mouseClick(buttonOf(s.sheets().cropSheet(), QStringLiteral("Apply Crop")), Qt::LeftButton);
    EXPECT_FALSE(editor.state().cropSheet);
    EXPECT_EQ(editor.app().previewRevision(), revision + 1);
}

TEST(EditorSheets, aLayerWhoseMediaPathLeavesThePackage_showsTheNoticeAndOpensNoEditor)
{
    EditorProjectIDs ids;
    VelotrineProject project = editorProject(ids);
    project.media[0].relativePath = QStringLiteral("../../outside.mov");
    SheetEditor s(project);
    EditorFixture& editor = s.editor;
    EXPECT_FALSE(editor.controller().sheets().layerCropSubject(ids.screen));
    editor.controller().sheets().openLayerCrop(editor.app().currentProject()->timeline.clips[0]);
    EXPECT_TRUE(qobject_cast<CropSheetUnavailable*>(s.sheets().cropSheet()));
    EXPECT_EQ(s.notes.layerSheets, 0);
}

TEST(EditorSheets, aRouteToAMissingClipShowsTheNotice_whoseCloseClearsTheRoute)
{
    EditorProjectIDs ids;
    SheetEditor s(editorProject(ids));
    EditorFixture& editor = s.editor;
    editor.controller().mutate([](EditorState& st) { st.cropSheet = CropSheetRoute::layer(QUuid::createUuid()); });
    QDialog* sheet = s.sheets().cropSheet();
    ASSERT_TRUE(qobject_cast<CropSheetUnavailable*>(sheet));
    EXPECT_TRUE(labelsOf(sheet).contains(QStringLiteral("Couldn’t open crop editor for this layer.")));
    QAbstractButton* close = buttonOf(sheet, QStringLiteral("Close"));
    ASSERT_TRUE(close);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(editor.state().cropSheet);
    EXPECT_EQ(s.notes.layerSheets, 0);

    // The crop editor request opens the selected layer, else the recording's.
    editor.controller().mutate([&](EditorState& st) { st.selection.selectClips({ ids.screen }); });
    editor.controller().setPlayhead(1);
    EditorNotifications::shared().openCropEditorRequested();
    EXPECT_EQ(editor.state().cropSheet, CropSheetRoute::layer(ids.screen));
    editor.controller().mutate([&](EditorState& st) {
        st.cropSheet.reset();
        st.selection.clearClips();
    });
    editor.controller().setPlayhead(12);
    editor.controller().sheets().openCropEditor();
    EXPECT_EQ(editor.state().cropSheet, CropSheetRoute::canvas());
}

TEST(EditorSheets, aNewClipBecomesTheOnlySelection_markersAndKeyEventsStay)
{
    EditorProjectIDs ids;
    VelotrineProject project = editorProject(ids);
    // The take, placed at the top level while the group is open.
    const QUuid placed = QUuid::createUuid();
    project.timeline.clips.append(makeClip(placed, TrackKind::microphone, ClipKind::microphoneAudio, 5, 2, 1));
    EditorFixture editor(project);
    const QUuid key = QUuid::createUuid();
    editor.controller().mutate([&](EditorState& s) {
        s.compoundEditStack = { ids.group };
        s.selection.selectClips({ ids.screen, ids.mic });
        s.selection.selectZooms({ ids.autoZoom });
        s.selection.focusClip(ids.mic);
        s.selection.focusZoom(ids.autoZoom);
        s.selection.selectKeyframes({ QUuid::createUuid() });
        s.selection.selectTransition(ids.transitionA);
        s.selection.selectKeyDisplay(true);
        s.selection.setKeyframeAnchor(QUuid::createUuid());
        s.selection.selectMarkers({ ids.markerA });
        s.selection.focusMarker(ids.markerA);
        s.selection.selectKeyEvents({ key });
        s.selection.focusKeyEvent(key);
    });
    editor.controller().setPlayhead(7.25);
    editor.controller().sheets().placedVoiceover(placed);
    const EditorState& s = editor.state();
    EXPECT_EQ(editor.clip(placed)->parentID, ids.group) << "the take joins the open group";
    EXPECT_EQ(s.selection.clipIDs(), QSet<QUuid> { placed });
    EXPECT_EQ(s.selection.focusedClipID(), placed);
    EXPECT_TRUE(s.selection.zoomIDs().isEmpty());
    EXPECT_FALSE(s.selection.focusedZoomID());
    EXPECT_TRUE(s.selection.keyframeIDs().isEmpty());
    EXPECT_FALSE(s.selection.transitionID());
    EXPECT_FALSE(s.selection.keyDisplaySelected());
    EXPECT_FALSE(s.selection.keyframeAnchor());
    EXPECT_EQ(s.selection.markerIDs(), QSet<QUuid> { ids.markerA });
    EXPECT_EQ(s.selection.focusedMarkerID(), ids.markerA);
    EXPECT_EQ(s.selection.keyEventIDs(), QSet<QUuid> { key });
    EXPECT_EQ(s.selection.focusedKeyEventID(), key);
    EXPECT_EQ(editor.hooks->reanchors, QList<double> { 7.25 });
}

TEST(EditorSheets, renamingABookmarkToSpacesKeepsItsLabel_yetTheCommandRuns)
{
    struct Case {
        QString typed;
        QString label;
    };
    for (const Case& c : { Case { QStringLiteral("    "), QStringLiteral("Demo") },
             Case { QStringLiteral("  Chapter two "), QStringLiteral("Chapter two") } }) {
        EditorProjectIDs ids;
        SheetEditor s(editorProject(ids));
        EditorFixture& editor = s.editor;
        emit editor.timelineEvents().markerRenameRequested(ids.markerB);
        QDialog* sheet = s.sheets().renameSheet();
        ASSERT_TRUE(sheet);
        auto* field = sheet->findChild<QLineEdit*>();
        ASSERT_TRUE(field);
        EXPECT_EQ(field->text(), QStringLiteral("Demo"));
        field->clear();
        QTest::keyClicks(field, c.typed);
        QTest::mouseClick(buttonOf(sheet, QStringLiteral("Save")), Qt::LeftButton);
        EXPECT_FALSE(editor.state().renamingMarkerID);
        EXPECT_EQ(editor.app().currentProject()->timeline.markers[1].label, c.label);
        EXPECT_TRUE(editor.app().commandStack().canUndo());
        QApplication::processEvents();
        EXPECT_FALSE(s.sheets().renameSheet());
    }
}

// The paste sheet edits the editor's channels in place: the quick choices set the whole value,
// each switch one bit, and Paste is off while nothing is ticked.
TEST(EditorSheets, thePasteSheetTicksTheEditorsChannels_andPastesOnlyWithOneTicked)
{
    EditorProjectIDs ids;
    SheetEditor s(editorProject(ids));
    EditorFixture& editor = s.editor;
    copyPropertiesAt(editor, 0.2);
    editor.controller().mutate([&](EditorState& st) {
        st.selection.selectClips({ ids.screen, ids.mic, ids.overlay });
        st.showPastePropertiesSheet = true;
    });
    const auto steps = [&] { return editor.app().commandStack().undoStack().size(); };
    auto* sheet = qobject_cast<PasteClipPropertiesSheet*>(s.sheets().pasteSheet());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->countText(), QStringLiteral("3 clips"));
    EXPECT_EQ(PasteClipPropertiesSheet::countText(1), QStringLiteral("1 clip"));
    EXPECT_TRUE(sheet->toggle(QStringLiteral("Crop"))->isChecked());
    EXPECT_FALSE(sheet->toggle(QStringLiteral("Speed"))->isChecked());

    QTest::mouseClick(sheet->quickChoice(QStringLiteral("Clear")), Qt::LeftButton);
    EXPECT_EQ(editor.state().pastePropertyChannels.rawValue, 0);
    EXPECT_FALSE(sheet->pasteButton()->isEnabled());
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_EQ(steps(), 0);
    QTest::mouseClick(sheet->toggle(QStringLiteral("Speed")), Qt::LeftButton);
    EXPECT_EQ(editor.state().pastePropertyChannels.rawValue, int(ClipPropertyChannels::speed));
    EXPECT_TRUE(sheet->pasteButton()->isEnabled());
    QTest::mouseClick(sheet->quickChoice(QStringLiteral("Select All")), Qt::LeftButton);
    QTest::mouseClick(sheet->quickChoice(QStringLiteral("Layout Only")), Qt::LeftButton);
    EXPECT_EQ(editor.state().pastePropertyChannels.rawValue, ClipPropertyChannels::kAllLayout);
    EXPECT_FALSE(sheet->toggle(QStringLiteral("Text Style"))->isChecked());
    QTest::mouseClick(sheet->toggle(QStringLiteral("Position")), Qt::LeftButton);
    EXPECT_EQ(editor.state().pastePropertyChannels.rawValue, 62);

    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_EQ(steps(), 1);
    EXPECT_DOUBLE_EQ(editor.clip(ids.overlay)->transform.width, 0.4) << "the size pasted";
    EXPECT_DOUBLE_EQ(editor.clip(ids.overlay)->transform.x, 0.5) << "not the position";
    EXPECT_FALSE(editor.state().showPastePropertiesSheet);

    // The next showing offers the last choice; Escape closes without pasting.
    editor.controller().mutate([](EditorState& st) { st.showPastePropertiesSheet = true; });
    sheet = qobject_cast<PasteClipPropertiesSheet*>(s.sheets().pasteSheet());
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->toggle(QStringLiteral("Position"))->isChecked());
    EXPECT_TRUE(sheet->toggle(QStringLiteral("Size"))->isChecked());
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(editor.state().showPastePropertiesSheet);
    EXPECT_EQ(steps(), 1);
}

TEST(EditorSheets, theRenameSheetTypesIntoTheDraft_savesOnReturn_andCancelsOnEscape)
{
    EditorProjectIDs ids;
    SheetEditor s(editorProject(ids));
    EditorFixture& editor = s.editor;
    emit editor.timelineEvents().markerRenameRequested(ids.markerA);
    auto* sheet = qobject_cast<RenameBookmarkSheet*>(s.sheets().renameSheet());
    ASSERT_TRUE(sheet);
    sheet->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), sheet->field());
    EXPECT_EQ(sheet->field()->placeholderText(), QStringLiteral("Label"));
    sheet->field()->selectAll();
    QTest::keyClicks(sheet->field(), QStringLiteral("  Intro  "));
    EXPECT_EQ(editor.state().markerRenameDraft, QStringLiteral("  Intro  "));
    QTest::keyClick(sheet->field(), Qt::Key_Return);
    EXPECT_FALSE(editor.state().renamingMarkerID);
    EXPECT_EQ(editor.app().currentProject()->timeline.markers[0].label, QStringLiteral("Intro"));

    editor.app().undo();
    emit editor.timelineEvents().markerRenameRequested(ids.markerA);
    sheet = qobject_cast<RenameBookmarkSheet*>(s.sheets().renameSheet());
    ASSERT_TRUE(sheet);
    QTest::keyClicks(sheet->field(), QStringLiteral("x"));
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(editor.state().renamingMarkerID);
    EXPECT_EQ(editor.app().currentProject()->timeline.markers[0].label, QStringLiteral("Start"));
    EXPECT_TRUE(editor.app().commandStack().canRedo()); // no new command
}

} // namespace
} // namespace velotrine::test
