#include "App/WorkspaceMenuBar.h"

#include "App/AppState.h"
#include "App/EditorCommandHub.h"
#include "App/ProductIdentity.h"
#include "Core/EditorSettingsStore.h"
#include "Core/RecordingSettingsStore.h"

#include <QAction>
#include <QMenu>

namespace velotrine {

WorkspaceMenuBar::WorkspaceMenuBar(AppState& state, EditorCommandHub& hub, Services services, QWidget* parent)
    : QMenuBar(parent)
    , m_state(state)
    , m_hub(hub)
    , m_services(std::move(services))
    , m_editorActions(new EditorWindowActions([this] { return m_hub.current(); }, this))
{
    setNativeMenuBar(false);
    const auto call = [](const std::function<void()>& function) {
        return [function] {
            if (function)
                function();
        };
    };
    const auto addItem = [this](QMenu* menu, const QString& title, QKeySequence shortcut, auto slot) {
        QAction* action = menu->addAction(EditorWindowActions::menuText(title));
        action->setObjectName(title);
        if (!shortcut.isEmpty())
            action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };

    QMenu* file = addMenu(tr("File"));
    file->setToolTipsVisible(true);
    addItem(
        file, tr("New Project…"), QKeySequence(Qt::CTRL | Qt::Key_N), [this] { m_state.setNewProjectPresented(true); });
    addEditorAction(file, EditorActionID::exportProject);
    file->addSeparator();
    addItem(file, tr("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma), call(m_services.openSettings));
    file->addSeparator();
    addItem(file, tr("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), call(m_services.quit));

    QMenu* edit = addMenu(tr("Edit"));
    m_undoItem = addItem(edit, tr("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { m_state.undo(); });
    m_redoItem = addItem(edit, tr("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { m_state.redo(); });

    QMenu* recording = addMenu(tr("Recording"));
    recording->setToolTipsVisible(true);
    addItem(recording, tr("Record"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
        [this] { m_state.presentRecordingBar(); });
    addItem(recording, tr("Stop Recording"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
        [this] { m_state.stopActiveRecording(); });
    recording->addSeparator();
    m_includeItem = addItem(recording, tr("Include Zephyrcut in Recording"), QKeySequence(),
        [this](bool checked) { m_state.recordingSettings().setIncludeAppInCapture(checked); });
    m_includeItem->setCheckable(true);
    recording->addSeparator();
    m_voiceoverItem = addEditorAction(recording, EditorActionID::toggleVoiceoverRecord);

    using ID = EditorActionID;
    QMenu* playback = addMenu(tr("Playback"));
    m_playItem = addEditorAction(playback, ID::togglePlayback);
    addEditorItems(playback,
        { ID::stopPlayback, {}, ID::stepBackward, ID::stepForward, ID::pauseOnK, {}, ID::jumpStart, ID::jumpEnd, {},
            ID::toggleLoop });

    QMenu* timeline = addMenu(tr("Timeline"));
    timeline->setToolTipsVisible(true);
    // The two separators after "Remove Gaps on Selection" are both shown.
    timeline->setSeparatorsCollapsible(false);
    addEditorItems(timeline,
        { ID::split, ID::deleteSelection, ID::rippleDelete, ID::deleteBeforePlayhead, ID::deleteAfterPlayhead,
            ID::magnetGaps, {}, {}, ID::nudgeSelectionBackward, ID::nudgeSelectionForward, ID::swapSelectionEarlier,
            ID::swapSelectionLater, {}, ID::addZoomAtPlayhead, ID::beginPlaceZoom, {}, ID::addMarkerAtPlayhead,
            ID::addRangeMarkerFromPlayArea, ID::jumpToPreviousMarker, ID::jumpToNextMarker, ID::freezeFrame,
            ID::extractAudio, ID::reverseClips, ID::flipHorizontal, ID::flipVertical, {}, ID::zoomIn, ID::zoomOut, {},
            ID::copySelection, ID::pasteClipboard, ID::duplicateSelection, {}, ID::groupSelection, ID::ungroupSelection,
            ID::linkSelection, ID::unlinkSelection });

    QMenu* help = addMenu(tr("Help"));
    help->setToolTipsVisible(true);
    addItem(help, tr("Zephyrcut Guide…"), QKeySequence(), call(m_services.openGuide));
    addItem(help, tr("Keyboard Shortcuts…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
        [this] { m_state.setKeyboardShortcutsPresented(true); });
    addItem(help, tr("Setup & Permissions…"), QKeySequence(), [this] {
        if (m_services.showSetupPanel)
            m_services.showSetupPanel(m_state.editorSettings().appearanceMode());
    });
    help->addSeparator();
    addItem(help, tr("Check for Updates…"), QKeySequence(), call(m_services.checkForUpdates));
    addItem(help, ProductIdentity::aboutTitle(), QKeySequence(), call(m_services.about));

    connect(&m_hub, &EditorCommandHub::changed, this, &WorkspaceMenuBar::refresh);
    connect(&m_state.commandStack(), &CommandStack::historyChanged, this, &WorkspaceMenuBar::refresh);
    connect(
        &m_state.recordingSettings(), &RecordingSettingsStore::configurationChanged, this, &WorkspaceMenuBar::refresh);
    refresh();
}

QAction* WorkspaceMenuBar::addEditorAction(QMenu* menu, EditorActionID id)
{
    QAction* action = m_editorActions->action(id);
    menu->addAction(action);
    return action;
}

void WorkspaceMenuBar::addEditorItems(QMenu* menu, const QList<EditorItem>& items)
{
    for (const EditorItem& item : items) {
        if (item)
            addEditorAction(menu, *item);
        else
            menu->addSeparator();
    }
}

void WorkspaceMenuBar::refresh()
{
    const std::optional<EditorCommandBridge> record = m_hub.current();
    m_editorActions->refresh(record);
    m_playItem->setText(record && record->isPlaying ? tr("Pause") : tr("Play"));
    m_voiceoverItem->setText(record && record->isRecordingVoiceover ? tr("Stop Voiceover") : tr("Record Voiceover"));
    m_undoItem->setEnabled(m_state.commandStack().canUndo());
    m_redoItem->setEnabled(m_state.commandStack().canRedo());
    m_includeItem->setChecked(m_state.recordingSettings().configuration().includeAppInCapture);
}

QAction* WorkspaceMenuBar::item(const QString& title) const
{
    for (QAction* action : findChildren<QAction*>())
        if (action->objectName() == title)
            return action;
    return nullptr;
}

} // namespace velotrine

#include "moc_WorkspaceMenuBar.cpp"
