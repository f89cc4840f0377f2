#include "App/EditorNotifications.h"
#include "Core/Commands/CommandStack.h"
#include "Core/EditorSettingsStore.h"
#include "Features/Editor/Actions/KeyframeActions.h"

#include "Features/Editor/Shell/EditorShellFixture.h"

#include <QSignalSpy>

namespace velotrine::test {

namespace {

// A renamed rectangle at 2–6 s and a title at 0–10 s, keyframed at the given local times.
struct KeyframeProject {
    QUuid shape = QUuid::createUuid();
    QUuid title = QUuid::createUuid();
    QList<QUuid> keys; // of the shape, in time order
    VelotrineProject project = titledProject(QStringLiteral("Keys"));

    explicit KeyframeProject(const QList<double>& times = {})
    {
        TimelineClip box = makeClip(shape, TrackKind::overlays, ClipKind::shape, 2, 4);
        box.label = QStringLiteral("My box");
        box.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
        for (const double time : times) {
            LayerKeyframe key;
            key.id = QUuid::createUuid();
            key.time = time;
            key.transform.x = 0.1 + time / 10;
            keys.append(key.id);
            box.keyframes.append(key);
        }
        project.timeline.clips = { box, makeClip(title, TrackKind::overlays, ClipKind::title, 0, 10, 1) };
    }
};

const TimelineClip& keyframedClip(AppState& app, const QUuid& id)
{
    const TimelineDocument& timeline = app.currentProject()->timeline;
    return timeline.clips.at(timeline.clipIndex().value(id));
}

const LayerKeyframe* keyOf(const TimelineClip& clip, const QUuid& id)
{
    for (const LayerKeyframe& key : clip.keyframes)
        if (key.id == id)
            return &key;
    return nullptr;
}

// The actions over an editor whose posted tasks wait, with Shift steered by the test.
struct KeyframeFixture {
    explicit KeyframeFixture(const KeyframeProject& made)
        : fixture(made.project, false)
        , keyframes(fixture.controller())
    {
        fixture.holdPosts = true;
        keyframes.setModifierQuery([this] { return shift ? Qt::ShiftModifier : Qt::NoModifier; });
    }

    AppState& app() { return fixture.app(); }
    qsizetype steps() { return fixture.app().commandStack().undoStack().size(); }

    EditorFixture fixture;
    KeyframeActions keyframes;
    bool shift = false;
};

struct LandingCase {
    const char* name;
    double playhead;
    std::optional<double> local; // none: nothing is added
};

} // namespace

TEST(KeyframeActions, anAdd_landsWithinTheClipsReach_clampedToItsLength)
{
    const LandingCase cases[] = {
        { "0.015 s before the start", 1.985, 0.0 },
        { "0.03 s before", 1.97, std::nullopt },
        { "0.01 s after the end", 6.01, 4.0 },
        { "0.03 s after", 6.03, std::nullopt },
        { "inside", 3.5, 1.5 },
    };
    for (const LandingCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeyframeProject made;
        KeyframeFixture f(made);
        f.fixture.controller().mutate([&](EditorState& s) { s.selection.focusClip(made.shape); });
        f.fixture.controller().setPlayhead(c.playhead);
        f.keyframes.addKeyframeAtPlayhead();
        const TimelineClip& clip = keyframedClip(f.app(), made.shape);
        if (!c.local) {
            EXPECT_TRUE(clip.keyframes.isEmpty());
            EXPECT_EQ(f.steps(), 0);
            EXPECT_TRUE(f.fixture.state().selection.keyframeIDs().isEmpty());
            continue;
        }
        ASSERT_EQ(clip.keyframes.size(), 1);
        const LayerKeyframe& key = clip.keyframes.first();
        EXPECT_NEAR(key.time, *c.local, 1e-9);
        EXPECT_EQ(key.easing, ZoomEasing::easeInOut);
        EXPECT_EQ(key.bezier, (CubicBezierEasing { 0.42, 0, 0.58, 1 }));
        EXPECT_DOUBLE_EQ(key.pace, 1.0);
        EXPECT_EQ(clip.transform, key.transform);
        EXPECT_EQ(clip.label, QStringLiteral("Rectangle"));
        EXPECT_EQ(f.steps(), 1);
        EXPECT_EQ(f.app().commandStack().undoStack().last()->name(), QStringLiteral("ModifyClip"));
        const EditorState& state = f.fixture.state();
        EXPECT_EQ(state.selection.clipIDs(), QSet<QUuid> { made.shape });
        EXPECT_EQ(state.selection.keyframeIDs(), QSet<QUuid> { key.id });
        EXPECT_EQ(state.selection.keyframeAnchor(), key.id);
        EXPECT_TRUE(f.app().editorSettings().showTimelineAnimationPanel());
    }
}

TEST(KeyframeActions, anAddNearKeyframes_replacesThemAll_keepingTheFirstOnesIdAndMotion)
{
    KeyframeProject made({ 1.0, 1.05, 3.0 });
    made.project.timeline.clips[0].keyframes[0].easing = ZoomEasing::linear;
    made.project.timeline.clips[0].keyframes[0].bezier = { 0.1, 0.2, 0.3, 0.4 };
    made.project.timeline.clips[0].keyframes[0].pace = 2.5;
    made.project.timeline.clips[0].shapeStyle->blurRadius = 0.6;
    KeyframeFixture f(made);
    f.fixture.controller().mutate([&](EditorState& s) { s.selection.selectClips({ made.shape }); });
    f.fixture.controller().setPlayhead(2 + 1.03);
    f.keyframes.addKeyframeAtPlayhead();
    const TimelineClip& clip = keyframedClip(f.app(), made.shape);
    ASSERT_EQ(clip.keyframes.size(), 2) << "both keyframes within 0.04 s became one";
    const LayerKeyframe* kept = keyOf(clip, made.keys[0]);
    ASSERT_NE(kept, nullptr);
    EXPECT_NEAR(kept->time, 1.03, 1e-9);
    EXPECT_EQ(kept->easing, ZoomEasing::linear);
    EXPECT_EQ(kept->bezier, (CubicBezierEasing { 0.1, 0.2, 0.3, 0.4 }));
    EXPECT_DOUBLE_EQ(kept->pace, 2.5);
    EXPECT_EQ(keyOf(clip, made.keys[1]), nullptr);
    EXPECT_TRUE(kept->shapeStyle.has_value()) << "every keyframe carries its styles";
    EXPECT_TRUE(keyOf(clip, made.keys[2])->shapeStyle.has_value());
    EXPECT_EQ(clip.label, QStringLiteral("Blur"));
}

TEST(KeyframeActions, anAdd_asksTheTimelineToScrollToTheKey_oneTurnLater)
{
    KeyframeProject made;
    KeyframeFixture f(made);
    QSignalSpy scrolled(&EditorNotifications::shared(), &EditorNotifications::scrollToKeyframeRequested);
    f.fixture.controller().mutate([&](EditorState& s) { s.selection.focusClip(made.shape); });
    f.fixture.controller().setPlayhead(3);
    f.keyframes.addKeyframeAtPlayhead();
    const QUuid key = keyframedClip(f.app(), made.shape).keyframes.first().id;
    EXPECT_EQ(scrolled.count(), 0);
    // Something between the add and the next turn changes the keyframe selection.
    f.fixture.controller().mutate([](EditorState& s) { s.selection.clearKeyframes(); });
    f.fixture.runPosted();
    ASSERT_EQ(scrolled.count(), 1);
    EXPECT_EQ(scrolled.first().first().value<QUuid>(), key);
    EXPECT_EQ(f.fixture.state().selection.keyframeIDs(), QSet<QUuid> { key });
    EXPECT_EQ(f.fixture.state().selection.keyframeAnchor(), key);
}

namespace {

struct ClickCase {
    const char* name;
    bool shift;
    bool additive;
    int clicked; // index in time order
    QList<int> selectedAfter;
    int anchorAfter;
};

} // namespace

TEST(KeyframeActions, clicks_selectOneToggleOrExtendFromTheAnchor_andMoveThePlayhead)
{
    // Each starts with the 2nd keyframe selected as the anchor and the 4th selected too.
    const ClickCase cases[] = {
        { "a plain click", false, false, 4, { 4 }, 4 },
        { "Shift to the 5th", true, false, 4, { 1, 2, 3, 4 }, 1 },
        { "Shift to the 1st", true, false, 0, { 0, 1 }, 1 },
        { "Shift additive keeps the rest", true, true, 0, { 0, 1, 3 }, 1 },
        { "additive on a selected one removes it", false, true, 3, { 1 }, 3 },
        { "additive on another adds it", false, true, 2, { 1, 2, 3 }, 2 },
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored out of time order: ranges go by time.
        KeyframeProject made({ 0.5, 1.0, 1.5, 2.0, 2.5 });
        std::swap(made.project.timeline.clips[0].keyframes[0], made.project.timeline.clips[0].keyframes[4]);
        KeyframeFixture f(made);
        f.fixture.controller().mutate([&](EditorState& s) {
            s.selection.selectKeyframes({ made.keys[1], made.keys[3] }, made.keys[1]);
            s.selection.selectZooms({ QUuid::createUuid() });
            s.selection.selectKeyDisplay(true);
            s.isPlaying = true;
        });
        f.shift = c.shift;
        f.keyframes.selectKeyframe(made.shape, made.keys[c.clicked], c.additive);
        const EditorState& state = f.fixture.state();
        QSet<QUuid> expected;
        for (const int index : c.selectedAfter)
            expected.insert(made.keys[index]);
        EXPECT_EQ(state.selection.keyframeIDs(), expected);
        EXPECT_EQ(state.selection.keyframeAnchor(), made.keys[c.anchorAfter]);
        EXPECT_DOUBLE_EQ(state.playhead, 2 + 0.5 * (c.clicked + 1));
        EXPECT_FALSE(state.isPlaying);
        EXPECT_EQ(state.selection.clipIDs(), QSet<QUuid> { made.shape });
        EXPECT_TRUE(state.selection.zoomIDs().isEmpty());
        EXPECT_FALSE(state.selection.keyDisplaySelected());
    }
}

TEST(KeyframeActions, aShiftClickOnAnotherClipsKeyframe_isAPlainClick)
{
    KeyframeProject made({ 0.5, 1.0 });
    KeyframeFixture f(made);
    f.fixture.controller().mutate([&](EditorState& s) { s.selection.setKeyframeAnchor(QUuid::createUuid()); });
    f.shift = true;
    f.keyframes.selectKeyframe(made.shape, made.keys[1], false);
    EXPECT_EQ(f.fixture.state().selection.keyframeIDs(), QSet<QUuid> { made.keys[1] });
    EXPECT_EQ(f.fixture.state().selection.keyframeAnchor(), made.keys[1]);
}

TEST(KeyframeActions, liveRetimes_startFromTheClipBeforeTheDrag_andTheCommitIsOneStep)
{
    KeyframeProject made({ 1.0, 2.0 });
    KeyframeFixture f(made);
    for (const double step : { 0.1, 0.2, 0.3 })
        f.keyframes.liveKeyframeTimes(made.shape, { { made.keys[0], 1.0 + step } });
    EXPECT_NEAR(keyOf(keyframedClip(f.app(), made.shape), made.keys[0])->time, 1.3, 1e-9);
    EXPECT_EQ(f.steps(), 0) << "live steps record nothing";
    f.keyframes.commitKeyframeTimes(made.shape, { { made.keys[0], 1.3 } });
    EXPECT_EQ(f.steps(), 1);
    EXPECT_EQ(f.app().commandStack().undoStack().last()->name(), QStringLiteral("ModifyClip"));
    EXPECT_NEAR(keyOf(keyframedClip(f.app(), made.shape), made.keys[0])->time, 1.3, 1e-9);
    EXPECT_FALSE(f.fixture.state().keyframeEditBaseline.has_value());
    f.app().undo();
    EXPECT_NEAR(keyOf(keyframedClip(f.app(), made.shape), made.keys[0])->time, 1.0, 1e-9);
}

namespace {

struct CommitCase {
    const char* name;
    int key;
    double moved; // the keyframe's new time
    double landed;
    int steps;
};

} // namespace

TEST(KeyframeActions, aCommit_keepsKeysInTheClipAndApart_andAnUnchangedOneRecordsNothing)
{
    const CommitCase cases[] = {
        { "past the end", 0, 9, 4, 1 },
        { "the later onto the earlier", 1, 1, 1.04, 1 },
        { "unchanged", 0, 1, 1, 0 },
    };
    for (const CommitCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeyframeProject made({ 1.0, 2.0 });
        KeyframeFixture f(made);
        f.keyframes.commitKeyframeTimes(made.shape, { { made.keys[c.key], c.moved } });
        EXPECT_NEAR(keyOf(keyframedClip(f.app(), made.shape), made.keys[c.key])->time, c.landed, 1e-9);
        EXPECT_EQ(f.steps(), c.steps);
    }
}

TEST(KeyframeActions, aBaselineLeftByAnotherClipsDrag_isNotUsed_theDraggedClipIsRetimed)
{
    KeyframeProject made({ 1.0, 2.0 });
    LayerKeyframe titleKey;
    titleKey.id = QUuid::createUuid();
    titleKey.time = 3;
    made.project.timeline.clips[1].keyframes = { titleKey };
    KeyframeFixture f(made);
    // A drag of the shape that never ended.
    f.keyframes.liveKeyframeTimes(made.shape, { { made.keys[0], 1.5 } });
    ASSERT_TRUE(f.fixture.state().keyframeEditBaseline.has_value());

    f.keyframes.commitKeyframeTimes(made.title, { { titleKey.id, 5 } });
    EXPECT_NEAR(keyframedClip(f.app(), made.title).keyframes.first().time, 5, 1e-9);
    EXPECT_FALSE(f.fixture.state().keyframeEditBaseline.has_value());
    const auto& stack = f.app().commandStack().undoStack();
    ASSERT_FALSE(stack.isEmpty());
    EXPECT_EQ(stack.last()->name(), QStringLiteral("ModifyClip"));
    f.app().undo();
    EXPECT_NEAR(keyframedClip(f.app(), made.title).keyframes.first().time, 3, 1e-9) << "the step was the title's";
}

} // namespace velotrine::test
