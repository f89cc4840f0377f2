// The window's actions on the session's floor alone: an installed executor, standing in for the
// editor's verbs above the floor, runs every entry and decides its gate and its title.
#include "Features/EditorSession/EditorActionExecutor.h"
#include "Features/EditorSession/EditorWindowActions.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace velotrine {
namespace {

using ID = EditorActionID;
using Gate = EditorActionGate;

struct RecordingExecutor final : EditorActionExecutor {
    QList<ID> runs;
    QList<EditorActionTrigger::Source> sources;
    std::set<Gate> closed;
    std::set<ID> active;
    bool keyUnused = false; // a key's run that had nothing to do

    void run(ID id, EditorActionTrigger& trigger) override
    {
        runs.append(id);
        sources.append(trigger.source);
        if (trigger.fromKey() && keyUnused)
            trigger.used = false;
    }
    bool isOpen(Gate gate) const override { return !closed.count(gate); }
    bool isActive(ID id) const override { return active.count(id); }
};

struct Installed {
    EditorWindowActions actions;
    RecordingExecutor* executor = nullptr; // owned by the actions

    Installed()
    {
        auto made = std::make_unique<RecordingExecutor>();
        executor = made.get();
        actions.install(std::move(made));
    }
};

TEST(WindowActionsExecutor, everyEntryRunsThroughTheInstalledExecutorOnce_fromItsActionOrByID)
{
    Installed window;
    QList<ID> fromActions;
    QObject::connect(&window.actions, &EditorWindowActions::entryRan, [&](ID id, EditorActionTrigger::Source source) {
        if (source == EditorActionTrigger::Source::action)
            fromActions.append(id);
    });
    QList<ID> all;
    for (const EditorActionEntry& entry : EditorActionCatalog::entries()) {
        all.append(entry.id);
        window.actions.action(entry.id)->trigger();
    }
    EXPECT_EQ(window.executor->runs, all);
    EXPECT_EQ(fromActions, all);

    window.executor->runs.clear();
    window.executor->keyUnused = true;
    EditorActionTrigger key;
    key.source = EditorActionTrigger::Source::key;
    // A key's run that had nothing to do says so, and the key passes on.
    EXPECT_FALSE(window.actions.run(ID::stepOutOfModes, key));
    EXPECT_TRUE(window.actions.run(ID::split, {}));
    EXPECT_EQ(window.executor->runs, (QList<ID> { ID::stepOutOfModes, ID::split }));
}

TEST(WindowActionsExecutor, refreshEnablesByTheExecutorsGates_andTitlesAnEntryUnderWay)
{
    Installed window;
    window.executor->closed = { Gate::clipboard, Gate::groupable };
    window.executor->active = { ID::togglePlayback };
    window.actions.refresh();
    for (const EditorActionEntry& entry : EditorActionCatalog::entries()) {
        const bool open = entry.gate != Gate::clipboard && entry.gate != Gate::groupable;
        EXPECT_EQ(window.actions.action(entry.id)->isEnabled(), open) << entry.title.toStdString();
    }
    EXPECT_EQ(window.actions.action(ID::togglePlayback)->text(), QStringLiteral("Pause"));
    EXPECT_EQ(window.actions.action(ID::toggleVoiceoverRecord)->text(), QStringLiteral("Record Voiceover"));

    window.executor->active = { ID::toggleVoiceoverRecord };
    window.actions.refresh();
    EXPECT_EQ(window.actions.action(ID::togglePlayback)->text(), QStringLiteral("Play"));
    EXPECT_EQ(window.actions.action(ID::toggleVoiceoverRecord)->text(), QStringLiteral("Stop Voiceover"));

    // An item of an open context menu stays enabled whatever its gate, until the menu goes.
    auto menu = std::make_unique<QMenu>();
    window.actions.plug(*menu, ID::pasteClipboard, EditorActionMenu::clipContext);
    window.actions.refresh();
    EXPECT_TRUE(window.actions.action(ID::pasteClipboard)->isEnabled());
    menu.reset();
    EXPECT_FALSE(window.actions.action(ID::pasteClipboard)->isEnabled());
}

TEST(WindowActionsExecutor, withoutAnExecutorEveryActionIsEnabledAndRunsNothing)
{
    EditorWindowActions actions;
    EXPECT_FALSE(actions.hasExecutor());
    int ran = 0;
    QObject::connect(&actions, &EditorWindowActions::entryRan, [&] { ++ran; });
    actions.refresh();
    for (const EditorActionEntry& entry : EditorActionCatalog::entries())
        EXPECT_TRUE(actions.action(entry.id)->isEnabled()) << entry.title.toStdString();
    EXPECT_FALSE(actions.run(ID::split, {}));
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(actions.action(ID::togglePlayback)->text(), QStringLiteral("Play"));
}

} // namespace
} // namespace velotrine
