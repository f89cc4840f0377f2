#include "Features/Editor/Actions/CompoundActions.h"

#include "Features/Editor/Shell/EditorShellFixture.h"

namespace velotrine::test {

namespace {

const QUuid kScreen = QUuid::createUuid();
const QUuid kTitle = QUuid::createUuid();
const QUuid kImage = QUuid::createUuid();
const QUuid kGroup = QUuid::createUuid();
const QUuid kInside = QUuid::createUuid();
const QUuid kLink = QUuid::createUuid();

// A screen clip, two visual layers at the top level and a group holding one layer, which
// kept the link id it had before it was grouped.
VelotrineProject layeredProject()
{
    VelotrineProject project = titledProject(QStringLiteral("Layers"));
    project.timeline.clips.append(
        makeClip(kScreen, TrackKind::screen, ClipKind::screenVideo, 0, 20, 0, QUuid::createUuid()));
    project.timeline.clips.append(makeClip(kTitle, TrackKind::captions, ClipKind::title, 1, 4));
    project.timeline.clips.append(makeClip(kImage, TrackKind::images, ClipKind::image, 2, 4, 0, QUuid::createUuid()));
    TimelineClip group = makeClip(kGroup, TrackKind::overlays, ClipKind::group, 6, 6);
    project.timeline.clips.append(group);
    TimelineClip inside = makeClip(kInside, TrackKind::images, ClipKind::image, 7, 2, 0, QUuid::createUuid());
    inside.parentID = kGroup;
    inside.linkGroupID = kLink;
    project.timeline.clips.append(inside);
    return project;
}

const TimelineClip* clipOf(AppState& app, const QUuid& id)
{
    for (const TimelineClip& clip : app.currentProject()->timeline.clips)
        if (clip.id == id)
            return &clip;
    return nullptr;
}

} // namespace

TEST(CompoundActions, groupingTwoLayers_makesOneGroupAndSelectsIt_ungroupingSelectsItsChildren)
{
    EditorFixture fixture(layeredProject(), false);
    CompoundActions actions(fixture.controller());
    fixture.controller().mutate([](EditorState& s) { s.selection.selectClips({ kTitle }); });
    EXPECT_FALSE(actions.canGroupSelectedLayers()) << "one layer is no group";
    fixture.controller().mutate([](EditorState& s) { s.selection.selectClips({ kTitle, kImage }); });
    ASSERT_TRUE(actions.canGroupSelectedLayers());
    actions.groupSelectedLayers();
    ASSERT_EQ(fixture.state().selection.clipIDs().size(), 1);
    const QUuid group = *fixture.state().selection.clipIDs().begin();
    ASSERT_NE(clipOf(fixture.app(), group), nullptr);
    EXPECT_EQ(clipOf(fixture.app(), group)->kind, ClipKind::group);
    EXPECT_EQ(clipOf(fixture.app(), kTitle)->parentID, group);
    EXPECT_EQ(clipOf(fixture.app(), kImage)->parentID, group);

    ASSERT_TRUE(actions.canUngroupSelectedLayers());
    actions.ungroupSelectedLayers();
    EXPECT_EQ(fixture.state().selection.clipIDs(), (QSet<QUuid> { kTitle, kImage }));
    EXPECT_EQ(clipOf(fixture.app(), group), nullptr);
    EXPECT_FALSE(clipOf(fixture.app(), kTitle)->parentID.has_value());
}

TEST(CompoundActions, linkingSelectsTheWholeLink_andUnlinkingActsOnlyOnTopLevelLinks)
{
    EditorFixture fixture(layeredProject(), false);
    CompoundActions actions(fixture.controller());
    // A clip inside a compound with an old link id is not linked: Unlink has nothing to do.
    fixture.controller().mutate([](EditorState& s) { s.selection.selectClips({ kInside }); });
    EXPECT_FALSE(actions.canUnlinkSelectedClips());
    const VelotrineProject before = *fixture.app().currentProject();
    actions.unlinkSelectedClips();
    EXPECT_EQ(fixture.app().currentProject()->timeline.clips, before.timeline.clips);
    EXPECT_EQ(clipOf(fixture.app(), kInside)->linkGroupID, kLink);

    fixture.controller().mutate([](EditorState& s) { s.selection.selectClips({ kTitle, kImage }); });
    ASSERT_TRUE(actions.canLinkSelectedClips());
    actions.linkSelectedClips();
    const std::optional<QUuid> link = clipOf(fixture.app(), kTitle)->linkGroupID;
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(clipOf(fixture.app(), kImage)->linkGroupID, link);
    EXPECT_EQ(fixture.state().selection.clipIDs(), (QSet<QUuid> { kTitle, kImage }));

    fixture.controller().mutate([](EditorState& s) { s.selection.selectClips({ kTitle }); });
    ASSERT_TRUE(actions.canUnlinkSelectedClips());
    actions.unlinkSelectedClips();
    EXPECT_FALSE(clipOf(fixture.app(), kTitle)->linkGroupID.has_value());
}

TEST(CompoundActions, aNewClipJoinsTheOpenRoom_noEarlierThanItsGroup)
{
    struct Case {
        const char* name;
        bool roomOpen;
        double start;
        std::optional<QUuid> parent;
        double startAfter;
    };
    const Case cases[] = {
        { "before the group's start", true, 2, kGroup, 6 },
        { "inside the group's span", true, 8, kGroup, 8 },
        { "no room open", false, 2, std::nullopt, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VelotrineProject project = layeredProject();
        const QUuid added = QUuid::createUuid();
        project.timeline.clips.append(makeClip(added, TrackKind::broll, ClipKind::broll, c.start, 1));
        EditorFixture fixture(project, false);
        CompoundActions actions(fixture.controller());
        if (c.roomOpen)
            fixture.controller().mutate([](EditorState& s) { s.compoundEditStack = { kGroup }; });
        actions.attachNewClipToOpenCompound(added);
        ASSERT_NE(clipOf(fixture.app(), added), nullptr);
        EXPECT_EQ(clipOf(fixture.app(), added)->parentID, c.parent);
        EXPECT_DOUBLE_EQ(clipOf(fixture.app(), added)->start.seconds, c.startAfter);
    }
}

} // namespace velotrine::test
