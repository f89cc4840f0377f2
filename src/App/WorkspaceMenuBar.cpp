#include "App/WorkspaceMenuBar.h"

#include "App/AppState.h"
#include "App/EditorCommandHub.h"
#include "App/ProductIdentity.h"
#include "Core/EditorSettingsStore.h"
#include "Core/RecordingSettingsStore.h"

#include <QAction>
#include <QMenu>

namespace velotrine {

namespace {

using Bridge = EditorCommandBridge;
using Gate = std::function<bool(const Bridge&)>;

// The disabling conditions: S is "shortcuts paused", the others add one flag to it.
bool shortcutsPaused(const Bridge& bridge) { return !bridge.shortcutsEnabled; }
Gate pausedOr(bool Bridge::*flag)
{
    return [flag](const Bridge& bridge) { return !bridge.shortcutsEnabled || !(bridge.*flag); };
}

QList<QKeySequence> keys(std::initializer_list<QKeyCombination> combinations)
{
    QList<QKeySequence> sequences;
    for (const QKeyCombination combination : combinations)
        sequences.append(QKeySequence(combination));
    return sequences;
}

// Titles are the system's own; "&" would mark a mnemonic.
QString menuText(const QString& title)
{
    QString text = title;
    return text.replace(u'&', QStringLiteral("&&"));
}

} // namespace

struct WorkspaceMenuBar::EditorItem {
    QString title; // empty: a separator
    QList<QKeySequence> shortcuts;
    QString help;
    Gate disabledWhen; // empty: never disabled
    Member member = nullptr;
};

WorkspaceMenuBar::WorkspaceMenuBar(AppState& state, EditorCommandHub& hub, Services services, QWidget* parent)
    : QMenuBar(parent)
    , m_state(state)
    , m_hub(hub)
    , m_services(std::move(services))
{
    setNativeMenuBar(false);
    const auto call = [](const std::function<void()>& function) {
        return [function] {
            if (function)
                function();
        };
    };
    const auto addItem = [this](QMenu* menu, const QString& title, QKeySequence shortcut, auto slot) {
        QAction* action = menu->addAction(menuText(title));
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
    addEditorAction(file, tr("Export…"), &Bridge::exportProject)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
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
    m_includeItem = addItem(recording, tr("Include Zephyrcut in Recording"), QKeySequence(), [this](bool checked) {
        RecordingConfiguration configuration = m_state.recordingSettings().configuration();
        configuration.includeAppInCapture = checked;
        m_state.recordingSettings().setConfiguration(configuration);
        m_state.recordingSettings().persist();
        // X11 has no sharing type for the floating panels to set.
    });
    m_includeItem->setCheckable(true);
    recording->addSeparator();
    m_voiceoverItem = addEditorAction(recording, tr("Record Voiceover"), &Bridge::toggleVoiceoverRecord);
    m_voiceoverItem->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R));
    m_voiceoverItem->setToolTip(tr("Record narration onto the Mic track at the playhead"));

    QMenu* playback = addMenu(tr("Playback"));
    m_playItem = addEditorAction(playback, tr("Play"), &Bridge::togglePlayback);
    addEditorItems(playback,
        {
            { tr("Stop"), keys({ Qt::CTRL | Qt::Key_Period }), {}, shortcutsPaused, &Bridge::stopPlayback },
            {},
            { tr("Step Backward 1s"), keys({ QKeyCombination(Qt::Key_J) }), {}, shortcutsPaused,
                &Bridge::stepBackward },
            { tr("Step Forward 1s"), keys({ QKeyCombination(Qt::Key_L) }), {}, shortcutsPaused, &Bridge::stepForward },
            { tr("Pause (K)"), {}, {}, shortcutsPaused, &Bridge::stopPlayback },
            {},
            { tr("Go to Start"), keys({ Qt::CTRL | Qt::Key_Left }), {}, {}, &Bridge::jumpStart },
            { tr("Go to End"), keys({ Qt::CTRL | Qt::Key_Right }), {}, {}, &Bridge::jumpEnd },
            {},
            { tr("Loop Playback"), keys({ Qt::CTRL | Qt::Key_L }), {}, shortcutsPaused, &Bridge::toggleLoop },
        });

    QMenu* timeline = addMenu(tr("Timeline"));
    timeline->setToolTipsVisible(true);
    // The two separators after "Remove Gaps on Selection" are both shown.
    timeline->setSeparatorsCollapsible(false);
    const QString nudgeHelp = tr(
        "When clips or zooms are selected: move %1 by one frame. Shift = one second. Otherwise moves the playhead.");
    addEditorItems(timeline,
        {
            { tr("Split All at Playhead"), keys({ QKeyCombination(Qt::Key_B) }), {}, shortcutsPaused, &Bridge::split },
            { tr("Delete Selection"), keys({ QKeyCombination(Qt::Key_Backspace), QKeyCombination(Qt::Key_Delete) }), {},
                shortcutsPaused, &Bridge::deleteSelection },
            { tr("Ripple Delete"), keys({ Qt::SHIFT | Qt::Key_Backspace, Qt::SHIFT | Qt::Key_Delete }),
                tr("Always closes gaps on the selected clip’s track"), shortcutsPaused, &Bridge::rippleDelete },
            { tr("Trim Before Playhead (selection or all)"), keys({ QKeyCombination(Qt::Key_Q) }), {}, shortcutsPaused,
                &Bridge::deleteBeforePlayhead },
            { tr("Trim After Playhead (selection or all)"), keys({ QKeyCombination(Qt::Key_W) }), {}, shortcutsPaused,
                &Bridge::deleteAfterPlayhead },
            { tr("Remove Gaps on Selection"), keys({ Qt::CTRL | Qt::Key_M }),
                tr("Close empty gaps on the selected layer. With nothing selected, packs the main timeline."),
                shortcutsPaused, &Bridge::magnetGaps },
            {},
            {},
            { tr("Nudge Selection Earlier"), keys({ QKeyCombination(Qt::Key_Left) }), nudgeHelp.arg(tr("earlier")),
                pausedOr(&Bridge::hasTimelineSelection), &Bridge::nudgeSelectionBackward },
            { tr("Nudge Selection Later"), keys({ QKeyCombination(Qt::Key_Right) }), nudgeHelp.arg(tr("later")),
                pausedOr(&Bridge::hasTimelineSelection), &Bridge::nudgeSelectionForward },
            { tr("Swap with Previous Clip"), keys({ Qt::CTRL | Qt::SHIFT | Qt::Key_Left }),
                tr("Swap the selected clip with the previous clip on the same lane"),
                pausedOr(&Bridge::hasTimelineSelection), &Bridge::swapSelectionEarlier },
            { tr("Swap with Next Clip"), keys({ Qt::CTRL | Qt::SHIFT | Qt::Key_Right }),
                tr("Swap the selected clip with the next clip on the same lane"),
                pausedOr(&Bridge::hasTimelineSelection), &Bridge::swapSelectionLater },
            {},
            { tr("Add Zoom at Playhead"), keys({ QKeyCombination(Qt::Key_Z) }), {}, shortcutsPaused,
                &Bridge::addZoomAtPlayhead },
            { tr("Place Zoom on Preview…"), keys({ Qt::SHIFT | Qt::Key_Z }), {}, shortcutsPaused,
                &Bridge::beginPlaceZoom },
            {},
            { tr("Add Bookmark at Playhead"), keys({ QKeyCombination(Qt::Key_M) }), {}, shortcutsPaused,
                &Bridge::addMarkerAtPlayhead },
            { tr("Bookmark Play Area"), keys({ Qt::SHIFT | Qt::Key_M }), {}, shortcutsPaused,
                &Bridge::addRangeMarkerFromPlayArea },
            { tr("Previous Bookmark"), keys({ Qt::ALT | Qt::Key_Left }), {}, shortcutsPaused,
                &Bridge::jumpToPreviousMarker },
            { tr("Next Bookmark"), keys({ Qt::ALT | Qt::Key_Right }), {}, shortcutsPaused, &Bridge::jumpToNextMarker },
            { tr("Freeze Frame"), keys({ QKeyCombination(Qt::Key_F) }), {}, shortcutsPaused, &Bridge::freezeFrame },
            { tr("Extract Audio from Video"), keys({ Qt::CTRL | Qt::ALT | Qt::Key_E }),
                tr("Extract embedded audio from the selected video into an audio clip"), shortcutsPaused,
                &Bridge::extractAudio },
            { tr("Reverse Clip"), {}, {}, shortcutsPaused, &Bridge::reverseClips },
            { tr("Flip Horizontal"), keys({ Qt::SHIFT | Qt::Key_H }), {}, pausedOr(&Bridge::canFlipLayers),
                &Bridge::flipHorizontal },
            { tr("Flip Vertical"), keys({ Qt::SHIFT | Qt::Key_V }), {}, pausedOr(&Bridge::canFlipLayers),
                &Bridge::flipVertical },
            {},
            { tr("Zoom In"), keys({ QKeyCombination(Qt::Key_Equal) }), {}, shortcutsPaused, &Bridge::zoomIn },
            { tr("Zoom Out"), keys({ QKeyCombination(Qt::Key_Minus) }), {}, shortcutsPaused, &Bridge::zoomOut },
            {},
            { tr("Copy"), {}, {}, pausedOr(&Bridge::hasTimelineSelection), &Bridge::copySelection },
            { tr("Paste"), {}, {}, pausedOr(&Bridge::canPaste), &Bridge::pasteClipboard },
            { tr("Duplicate"), {}, {}, pausedOr(&Bridge::hasTimelineSelection), &Bridge::duplicateSelection },
            {},
            { tr("Compound Layers"), keys({ Qt::CTRL | Qt::Key_G }), {}, pausedOr(&Bridge::canGroupLayers),
                &Bridge::groupSelection },
            { tr("Uncompound"), keys({ Qt::CTRL | Qt::SHIFT | Qt::Key_G }), {}, pausedOr(&Bridge::canUngroupLayers),
                &Bridge::ungroupSelection },
            { tr("Link Clips"), keys({ Qt::CTRL | Qt::ALT | Qt::Key_L }),
                tr("Link selection so clips move and delete together"), pausedOr(&Bridge::canLinkClips),
                &Bridge::linkSelection },
            { tr("Unlink Clips"), keys({ Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_L }), {},
                pausedOr(&Bridge::canUnlinkClips), &Bridge::unlinkSelection },
        });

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

QAction* WorkspaceMenuBar::addEditorAction(QMenu* menu, const QString& title, Member member)
{
    QAction* action = menu->addAction(menuText(title));
    action->setObjectName(title);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, member] {
        // The record of the moment it is chosen: the editor may have changed since the menu opened.
        const std::optional<EditorCommandBridge> record = m_hub.current();
        if (record && (*record).*member)
            ((*record).*member)();
    });
    return action;
}

void WorkspaceMenuBar::addEditorItems(QMenu* menu, const QList<EditorItem>& items)
{
    for (const EditorItem& item : items) {
        if (item.title.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = addEditorAction(menu, item.title, item.member);
        action->setShortcuts(item.shortcuts);
        if (!item.help.isEmpty())
            action->setToolTip(item.help);
        if (item.disabledWhen)
            m_gatedItems.append({ action, item.disabledWhen });
    }
}

void WorkspaceMenuBar::refresh()
{
    const std::optional<EditorCommandBridge> record = m_hub.current();
    for (const auto& [action, disabledWhen] : m_gatedItems)
        action->setEnabled(!record || !disabledWhen(*record));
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
