#include "App/WorkspaceMenuBar.h"

#include "App/AppRecordingHandOff.h"
#include "App/AppState.h"
#include "App/EditorCommandHub.h"
#include "App/ProductIdentity.h"
#include "Core/EditorSettingsStore.h"
#include "Core/RecordingSettingsStore.h"
#include "Features/EditorSession/EditorSession.h"

#include <QAction>
#include <QMenu>

namespace velotrine {

WorkspaceMenuBar::WorkspaceMenuBar(AppState& state, EditorCommandHub& hub, Services services, QWidget* parent)
    : QMenuBar(parent)
    , m_state(state)
    , m_hub(hub)
    , m_services(std::move(services))
    , m_standIns(new EditorWindowActions(this))
{
    setNativeMenuBar(false);
    const auto call = [](const std::function<void()>& function) {
        return [function] {
            if (function)
                function();
        };
    };
    using App = ApplicationActionID;
    const auto addItem = [this](QMenu* menu, const QString& title, auto slot) {
        QAction* action = menu->addAction(EditorWindowActions::menuText(title));
        action->setObjectName(title);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };

    QMenu* file = addMenu(tr("File"));
    file->setToolTipsVisible(true);
    addApplicationItem(file, App::newProject, [this] { m_state.setNewProjectPresented(true); });
    addEditorAction(file, EditorActionID::exportProject);
    file->addSeparator();
    addApplicationItem(file, App::settings, call(m_services.openSettings));
    file->addSeparator();
    addApplicationItem(file, App::quit, call(m_services.quit));

    QMenu* edit = addMenu(tr("Edit"));
    m_undoItem = addApplicationItem(edit, App::undo, [this] { m_state.undo(); });
    m_redoItem = addApplicationItem(edit, App::redo, [this] { m_state.redo(); });

    QMenu* recording = addMenu(tr("Recording"));
    recording->setToolTipsVisible(true);
    addApplicationItem(recording, App::record, [this] { m_state.recording().presentRecordingBar(); });
    addApplicationItem(recording, App::stopRecording, [this] { m_state.recording().stopActiveRecording(); });
    recording->addSeparator();
    m_includeItem = addItem(recording, tr("Include Zephyrcut in Recording"),
        [this](bool checked) { m_state.recordingSettings().setIncludeAppInCapture(checked); });
    m_includeItem->setCheckable(true);
    recording->addSeparator();
    addEditorAction(recording, EditorActionID::toggleVoiceoverRecord);

    using ID = EditorActionID;
    QMenu* playback = addMenu(tr("Playback"));
    addEditorItems(playback,
        { ID::togglePlayback, ID::stopPlayback, {}, ID::stepBackward, ID::stepForward, ID::pauseOnK, {}, ID::jumpStart,
            ID::jumpEnd, {}, ID::toggleLoop });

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
    addItem(help, tr("Zephyrcut Guide…"), call(m_services.openGuide));
    addApplicationItem(help, App::keyboardShortcuts, [this] { m_state.setKeyboardShortcutsPresented(true); });
    addItem(help, tr("Setup & Permissions…"), [this] {
        if (m_services.showSetupPanel)
            m_services.showSetupPanel(m_state.editorSettings().appearanceMode());
    });
    help->addSeparator();
    addItem(help, tr("Check for Updates…"), call(m_services.checkForUpdates));
    addItem(help, ProductIdentity::aboutTitle(), call(m_services.about));

    m_standIns->refresh();
    connect(&m_hub, &EditorCommandHub::changed, this, &WorkspaceMenuBar::plugWindowActions);
    connect(&m_state.commandStack(), &CommandStack::historyChanged, this, &WorkspaceMenuBar::refresh);
    connect(
        &m_state.recordingSettings(), &RecordingSettingsStore::configurationChanged, this, &WorkspaceMenuBar::refresh);
    plugWindowActions();
    refresh();
}

template <typename Slot> QAction* WorkspaceMenuBar::addApplicationItem(QMenu* menu, ApplicationActionID id, Slot slot)
{
    const ApplicationActionEntry& entry = ApplicationActionCatalog::entry(id);
    QAction* action = menu->addAction(EditorWindowActions::menuText(entry.title));
    action->setObjectName(entry.title);
    action->setShortcut(entry.shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void WorkspaceMenuBar::addEditorAction(QMenu* menu, EditorActionID id)
{
    menu->addAction(m_standIns->action(id));
    m_editorSlots.append({ menu, id });
}

EditorWindowActions& WorkspaceMenuBar::editorActions() const
{
    return m_pluggedActions ? *m_pluggedActions : *m_standIns;
}

void WorkspaceMenuBar::plugWindowActions()
{
    EditorSession* session = m_hub.sessionOf(window());
    EditorWindowActions* next = session ? &session->actions() : nullptr;
    if (session == m_plugged && next == m_pluggedActions.data())
        return;
    // A stand-in stays in its place, hidden (and with it its key) while a session's action
    // stands before it, so a session that goes leaves the menus whole.
    for (const EditorSlot& slot : m_editorSlots) {
        QAction* standIn = m_standIns->action(slot.id);
        if (m_pluggedActions)
            slot.menu->removeAction(m_pluggedActions->action(slot.id));
        if (next)
            slot.menu->insertAction(standIn, next->action(slot.id));
        standIn->setVisible(!next);
    }
    m_plugged = session;
    m_pluggedActions = next;
    if (!next)
        return;
    next->refresh();
    // The session's actions went without a withdrawal: the stand-ins come back.
    connect(next, &QObject::destroyed, this, [this] {
        for (const EditorSlot& slot : m_editorSlots)
            m_standIns->action(slot.id)->setVisible(true);
        m_plugged = nullptr;
    });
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
    m_undoItem->setEnabled(m_state.commandStack().canUndo());
    m_redoItem->setEnabled(m_state.commandStack().canRedo());
    m_includeItem->setChecked(m_state.recordingSettings().configuration().includeAppInCapture);
}

QAction* WorkspaceMenuBar::item(const QString& title) const
{
    for (const QMenu* menu : findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (action->objectName() == title && action->isVisible())
                return action;
    return nullptr;
}

} // namespace velotrine

#include "moc_WorkspaceMenuBar.cpp"
