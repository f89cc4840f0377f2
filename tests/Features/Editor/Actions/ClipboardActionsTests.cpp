#include "Core/Commands/CommandStack.h"
#include "Features/Editor/Actions/ClipboardActions.h"

#include "Features/Editor/Shell/EditorShellFixture.h"

#include <QClipboard>
#include <QGuiApplication>

namespace velotrine::test {

namespace {

// The editor's test project with a clip inside the inner group, so the group 'Intro' has
// a grandchild.
struct ClipboardProject {
    EditorProjectIDs ids;
    QUuid grandchild = QUuid::createUuid();
    VelotrineProject project;

    ClipboardProject()
        : project(editorProject(ids))
    {
        TimelineClip grand = makeClip(grandchild, TrackKind::overlays, ClipKind::image, 6, 2);
        grand.parentID = ids.innerGroup;
        project.timeline.clips.append(grand);
    }
};

QSet<QUuid> clipboardClipIDs(const EditorState& state)
{
    QSet<QUuid> ids;
    if (state.timelineClipboard)
        for (const TimelineClip& clip : state.timelineClipboard->clips)
            ids.insert(clip.id);
    return ids;
}

QSet<QUuid> clipIDsOf(const AppState& app)
{
    QSet<QUuid> ids;
    for (const TimelineClip& clip : app.currentProject()->timeline.clips)
        ids.insert(clip.id);
    return ids;
}

} // namespace

TEST(ClipboardActions, copy_widensAGroupToItsDescendants_replacesTheClipboard_andNothingSelectedLeavesIt)
{
    ClipboardProject made;
    EditorFixture fixture(made.project, false);
    ClipboardActions clipboard(fixture.controller());
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));

    fixture.controller().mutate([&](EditorState& s) { s.selection.selectClips({ made.ids.group }); });
    clipboard.copyTimelineSelection();
    EXPECT_EQ(clipboardClipIDs(fixture.state()),
        (QSet<QUuid> { made.ids.group, made.ids.child, made.ids.innerGroup, made.grandchild }));

    fixture.controller().mutate([&](EditorState& s) {
        s.selection.selectClips({});
        s.selection.selectZooms({ made.ids.manualZoom });
    });
    clipboard.copyTimelineSelection();
    ASSERT_TRUE(fixture.state().timelineClipboard.has_value());
    EXPECT_TRUE(fixture.state().timelineClipboard->clips.isEmpty());
    ASSERT_EQ(fixture.state().timelineClipboard->zooms.size(), 1);
    EXPECT_EQ(fixture.state().timelineClipboard->zooms.first().id, made.ids.manualZoom);

    const std::optional<TimelineClipboard> before = fixture.state().timelineClipboard;
    fixture.controller().mutate([&](EditorState& s) { s.selection.selectZooms({}); });
    clipboard.copyTimelineSelection();
    EXPECT_EQ(fixture.state().timelineClipboard, before);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_TRUE(fixture.app().commandStack().undoStack().isEmpty());
}

TEST(ClipboardActions, pastingTwice_insertsTwoSets_eachSelectedAndFocused_andThePlayheadStays)
{
    ClipboardProject made;
    EditorFixture fixture(made.project, false);
    ClipboardActions clipboard(fixture.controller());
    fixture.controller().mutate([&](EditorState& s) {
        s.selection.selectClips({ made.ids.mic, made.ids.overlay });
        s.selection.selectZooms({ made.ids.manualZoom });
        s.isPlaying = true;
    });
    fixture.controller().setPlayhead(7.5);
    clipboard.copyTimelineSelection();

    QSet<QUuid> seen = clipIDsOf(fixture.app());
    const qsizetype clipsBefore = seen.size();
    for (int paste = 1; paste <= 2; ++paste) {
        SCOPED_TRACE(paste);
        clipboard.pasteTimelineClipboard();
        const EditorState& state = fixture.state();
        const QSet<QUuid> now = clipIDsOf(fixture.app());
        EXPECT_EQ(now.size(), clipsBefore + 2 * paste);
        const QSet<QUuid> added = now - seen;
        EXPECT_EQ(state.selection.clipIDs(), added) << "the newest set is selected";
        seen = now;
        ASSERT_TRUE(state.selection.focusedClipID().has_value());
        EXPECT_TRUE(added.contains(*state.selection.focusedClipID()));
        ASSERT_EQ(state.selection.zoomIDs().size(), 1);
        EXPECT_EQ(state.selection.focusedZoomID(), *state.selection.zoomIDs().cbegin());
        EXPECT_NE(*state.selection.focusedZoomID(), made.ids.manualZoom);
        EXPECT_DOUBLE_EQ(state.playhead, 7.5);
        EXPECT_FALSE(state.isPlaying);
        EXPECT_TRUE(state.editorFocused);
    }
    EXPECT_EQ(fixture.app().commandStack().undoStack().size(), 2);
    // The first added clip is focused: the copy of the earlier clip in timeline order.
    const TimelineDocument& timeline = fixture.app().currentProject()->timeline;
    const TimelineDocument::ClipIndex index = timeline.clipIndex();
    const TimelineClip& focused = timeline.clips.at(index.value(*fixture.state().selection.focusedClipID()));
    EXPECT_DOUBLE_EQ(focused.start.seconds, 2) << "the overlay's copy: it comes before the microphone's";
}

TEST(ClipboardActions, duplicateWithNothingSelected_pastesTheEarlierClipboard)
{
    ClipboardProject made;
    EditorFixture fixture(made.project, false);
    ClipboardActions clipboard(fixture.controller());
    fixture.controller().mutate([&](EditorState& s) { s.selection.selectClips({ made.ids.mic }); });
    clipboard.copyTimelineSelection();
    fixture.controller().mutate([&](EditorState& s) { s.selection.selectClips({}); });
    const qsizetype before = fixture.app().currentProject()->timeline.clips.size();
    clipboard.duplicateTimelineSelection();
    EXPECT_EQ(fixture.app().currentProject()->timeline.clips.size(), before + 1);
    ASSERT_EQ(fixture.state().selection.clipIDs().size(), 1);
    const TimelineDocument& timeline = fixture.app().currentProject()->timeline;
    const TimelineClip& pasted
        = timeline.clips.at(timeline.clipIndex().value(*fixture.state().selection.focusedClipID()));
    EXPECT_EQ(pasted.kind, ClipKind::microphoneAudio);

    // With neither a selection nor a clipboard, nothing happens at all.
    EditorFixture empty(made.project, false);
    ClipboardActions none(empty.controller());
    none.duplicateTimelineSelection();
    EXPECT_TRUE(empty.app().commandStack().undoStack().isEmpty());
    EXPECT_FALSE(empty.state().timelineClipboard.has_value());
}

namespace {

struct PropertiesCase {
    const char* name;
    std::function<void(EditorState&, const EditorProjectIDs&)> setup;
    std::function<std::optional<QList<QUuid>>(const EditorProjectIDs&)> targets;
    QList<int> receivers; // 0 the overlay, 1 the microphone, 2 the title child
    const char* notice = nullptr;
};

} // namespace

TEST(ClipboardActions, aPropertiesPaste_goesToTheListElseTheSelectionElseTheFocus)
{
    const PropertiesCase cases[] = {
        { "the clip menu's list ignores the selection",
            [](EditorState& s, const EditorProjectIDs& ids) { s.selection.selectClips({ ids.overlay }); },
            [](const EditorProjectIDs& ids) { return QList<QUuid> { ids.mic }; }, { 1 } },
        { "the sheet with a selection",
            [](EditorState& s, const EditorProjectIDs& ids) {
                s.selection.selectClips({ ids.overlay, ids.child }, ids.mic);
            },
            [](auto&) { return std::nullopt; }, { 0, 2 } },
        { "the sheet with nothing selected reaches the focused clip",
            [](EditorState& s, const EditorProjectIDs& ids) { s.selection.focusClip(ids.mic); },
            [](auto&) { return std::nullopt; }, { 1 } },
        { "an empty list reaches the focused clip, not the selection",
            [](EditorState& s, const EditorProjectIDs& ids) { s.selection.selectClips({ ids.overlay }, ids.mic); },
            [](auto&) { return QList<QUuid> {}; }, { 1 } },
        { "nothing to reach", {}, [](auto&) { return std::nullopt; }, {} },
        { "a stale list", [](EditorState& s, const EditorProjectIDs& ids) { s.selection.selectClips({ ids.overlay }); },
            [](auto&) { return QList<QUuid> { QUuid::createUuid() }; }, {},
            "Edit could not be applied: No clips selected" },
    };
    for (const PropertiesCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorProjectIDs ids;
        EditorFixture fixture(editorProject(ids), false);
        ClipboardActions clipboard(fixture.controller());
        TimelineClip source;
        source.volume = 0.25;
        fixture.controller().mutate([&](EditorState& s) {
            s.clipPropertiesClipboard = ClipPropertiesSnapshot::of(source);
            if (c.setup)
                c.setup(s, ids);
        });
        const QSet<QUuid> selection = fixture.state().selection.clipIDs();
        clipboard.pasteClipProperties({ ClipPropertyChannels::volume }, c.targets(ids));
        const QUuid candidates[] = { ids.overlay, ids.mic, ids.child };
        const TimelineDocument& timeline = fixture.app().currentProject()->timeline;
        for (int i = 0; i < 3; ++i) {
            const double volume = timeline.clips.at(timeline.clipIndex().value(candidates[i])).volume;
            EXPECT_DOUBLE_EQ(volume, c.receivers.contains(i) ? 0.25 : 1.0) << i;
        }
        EXPECT_EQ(fixture.app().commandStack().undoStack().size(), c.receivers.isEmpty() ? 0 : 1);
        EXPECT_EQ(fixture.app().transientNotice(),
            c.notice ? std::optional<QString>(QString::fromUtf8(c.notice)) : std::nullopt);
        EXPECT_EQ(fixture.state().selection.clipIDs(), selection);
        EXPECT_TRUE(fixture.state().clipPropertiesClipboard.has_value());
    }
}

TEST(ClipboardActions, aPropertiesPaste_withNoChannelsOrNoClipboard_doesNothing)
{
    EditorProjectIDs ids;
    EditorFixture fixture(editorProject(ids), false);
    ClipboardActions clipboard(fixture.controller());
    clipboard.pasteClipProperties({ ClipPropertyChannels::volume }, QList<QUuid> { ids.mic });
    fixture.controller().mutate(
        [](EditorState& s) { s.clipPropertiesClipboard = ClipPropertiesSnapshot::of(TimelineClip {}); });
    clipboard.pasteClipProperties({}, QList<QUuid> { ids.mic });
    EXPECT_TRUE(fixture.app().commandStack().undoStack().isEmpty());
    EXPECT_FALSE(fixture.app().transientNotice().has_value());
}

} // namespace velotrine::test
