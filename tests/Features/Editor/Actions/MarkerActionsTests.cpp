#include "Core/Commands/CommandStack.h"
#include "Features/Editor/Actions/MarkerActions.h"

#include "Features/Editor/Shell/EditorShellFixture.h"

namespace velotrine::test {

namespace {

VelotrineProject projectWithMarkers(const QList<double>& times)
{
    VelotrineProject project = titledProject(QStringLiteral("Bookmarks"));
    project.timeline.clips.append(
        makeClip(QUuid::createUuid(), TrackKind::screen, ClipKind::screenVideo, 0, 20, 0, QUuid::createUuid()));
    for (const double time : times) {
        TimelineMarker marker;
        marker.id = QUuid::createUuid();
        marker.time = MediaTime(time);
        project.timeline.markers.append(marker);
    }
    return project;
}

const TimelineMarker* markerByID(AppState& app, const QUuid& id)
{
    for (const TimelineMarker& marker : app.currentProject()->timeline.markers)
        if (marker.id == id)
            return &marker;
    return nullptr;
}

struct AddCase {
    const char* name;
    int existing;
    std::optional<double> areaStart;
    std::optional<double> areaEnd;
    double playhead;
    const char* label;
    const char* colour;
    double time;
    std::optional<double> end;
    double playheadAfter;
};

} // namespace

TEST(MarkerActions, anAdd_numbersAfterTheBookmarksPresent_coloursInTurn_andTakesARangeOnlyFromALongEnoughPlayArea)
{
    const AddCase cases[] = {
        { "the first", 0, std::nullopt, std::nullopt, 3, "Chapter 1", "#3B82F6", 3, std::nullopt, 3 },
        { "after eight the colours start again", 8, std::nullopt, std::nullopt, 3, "Chapter 9", "#3B82F6", 3,
            std::nullopt, 3 },
        { "a play area with four present", 4, 2.0, 8.0, 5, "Section 5", "#8B5CF6", 2, 8.0, 2 },
        // Too short to play as an area, long enough for a range.
        { "4.00 to 4.06", 0, 4.0, 4.06, 7, "Section 1", "#3B82F6", 4, 4.06, 4 },
        { "4.00 to 4.04 is a point at the playhead", 1, 4.0, 4.04, 7, "Chapter 2", "#EF4444", 7, std::nullopt, 7 },
        { "ends the wrong way round", 0, 8.0, 2.0, 7, "Chapter 1", "#3B82F6", 7, std::nullopt, 7 },
        { "one end only", 0, 2.0, std::nullopt, 7, "Chapter 1", "#3B82F6", 7, std::nullopt, 7 },
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        QList<double> times;
        for (int i = 0; i < c.existing; ++i)
            times.append(10 + i);
        EditorFixture fixture(projectWithMarkers(times), false);
        MarkerActions markers(fixture.controller());
        const QUuid clip = fixture.app().currentProject()->timeline.clips.first().id;
        fixture.controller().mutate([&](EditorState& s) {
            s.playRangeStart = c.areaStart;
            s.playRangeEnd = c.areaEnd;
            s.isPlaying = true;
            s.selection.selectClips({ clip });
        });
        fixture.controller().setPlayhead(c.playhead);
        if (c.areaStart || c.areaEnd)
            markers.addRangeMarkerFromPlayArea();
        else
            markers.addMarkerAtPlayhead();

        const EditorState& state = fixture.state();
        ASSERT_EQ(state.selection.markerIDs().size(), 1);
        ASSERT_EQ(state.selection.focusedMarkerID(), *state.selection.markerIDs().cbegin());
        const TimelineMarker* added = markerByID(fixture.app(), *state.selection.focusedMarkerID());
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->label, QString::fromUtf8(c.label));
        EXPECT_EQ(added->colorHex, QString::fromUtf8(c.colour));
        EXPECT_EQ(added->kind, TimelineMarker::Kind::chapter);
        EXPECT_DOUBLE_EQ(added->time.seconds, c.time);
        EXPECT_EQ(added->endTime.has_value(), c.end.has_value());
        if (c.end && added->endTime) {
            EXPECT_DOUBLE_EQ(added->endTime->seconds, *c.end);
        }
        EXPECT_DOUBLE_EQ(state.playhead, c.playheadAfter);
        EXPECT_FALSE(state.isPlaying);
        // A point bookmark takes the selection alone; a range leaves the clips selected.
        EXPECT_EQ(state.selection.clipIDs().isEmpty(), !c.end.has_value());
        EXPECT_EQ(fixture.app().commandStack().undoStack().size(), 1);
    }
}

TEST(MarkerActions, labelsCountBookmarks_notNames)
{
    EditorFixture fixture(projectWithMarkers({}), false);
    MarkerActions markers(fixture.controller());
    markers.addMarkerAtPlayhead();
    fixture.controller().setPlayhead(2);
    markers.addMarkerAtPlayhead();
    VelotrineProject project = *fixture.app().currentProject();
    project.timeline.markers.removeFirst();
    fixture.app().setProjectOutsideHistory(project);
    fixture.controller().setPlayhead(4);
    markers.addMarkerAtPlayhead();
    QStringList labels;
    for (const TimelineMarker& marker : fixture.app().currentProject()->timeline.markers)
        labels.append(marker.label);
    EXPECT_EQ(labels, (QStringList { QStringLiteral("Chapter 2"), QStringLiteral("Chapter 2") }));
}

TEST(MarkerActions, aRefusedAdd_showsItsNotice_selectsNothing_andRecordsNothing)
{
    EditorFixture fixture(projectWithMarkers({ 5 }), false);
    MarkerActions markers(fixture.controller());
    const QUuid kept = fixture.app().currentProject()->timeline.markers.first().id;
    fixture.controller().mutate([&](EditorState& s) {
        s.selection.selectMarkers({ kept });
        s.playRangeStart = -2;
        s.playRangeEnd = 3;
    });
    fixture.controller().setPlayhead(1);
    markers.addRangeMarkerFromPlayArea();
    EXPECT_EQ(fixture.app().transientNotice(), QStringLiteral("Edit could not be applied: Marker time is invalid"));
    EXPECT_EQ(fixture.state().selection.markerIDs(), QSet<QUuid> { kept });
    EXPECT_DOUBLE_EQ(fixture.state().playhead, 1);
    EXPECT_TRUE(fixture.app().commandStack().undoStack().isEmpty());
    EXPECT_EQ(fixture.app().currentProject()->timeline.markers.size(), 1);
}

namespace {

struct JumpCase {
    double playhead;
    int direction;
    double target;
};

} // namespace

TEST(MarkerActions, aJump_passesOverBookmarksAtThePlayhead_andWrapsAround)
{
    // Stored out of time order: the jump goes by time.
    const JumpCase cases[] = {
        { 5.01, +1, 9 },
        { 5.01, -1, 2 },
        { 10, +1, 2 },
        { 1, -1, 9 },
        { 9.015, +1, 2 },
        { 5, 0, 9 },
        { 2.01, -1, 9 },
    };
    for (const JumpCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.playhead << " " << c.direction);
        EditorFixture fixture(projectWithMarkers({ 9, 2, 5 }), false);
        MarkerActions markers(fixture.controller());
        const QUuid clip = fixture.app().currentProject()->timeline.clips.first().id;
        fixture.controller().mutate([&](EditorState& s) {
            s.isPlaying = true;
            s.selection.selectClips({ clip });
        });
        fixture.controller().setPlayhead(c.playhead);
        markers.jumpToAdjacentMarker(c.direction);
        const EditorState& state = fixture.state();
        EXPECT_DOUBLE_EQ(state.playhead, c.target);
        ASSERT_TRUE(state.selection.focusedMarkerID().has_value());
        EXPECT_DOUBLE_EQ(markerByID(fixture.app(), *state.selection.focusedMarkerID())->time.seconds, c.target);
        EXPECT_EQ(state.selection.markerIDs(), QSet<QUuid> { *state.selection.focusedMarkerID() });
        EXPECT_EQ(state.selection.clipIDs(), QSet<QUuid> { clip }) << "other selections stay";
        EXPECT_FALSE(state.isPlaying);
    }
}

TEST(MarkerActions, twoBookmarksAtOneTime_theNextJumpReachesTheOneStoredFirst)
{
    VelotrineProject project = projectWithMarkers({ 3, 3 });
    const QUuid first = project.timeline.markers.first().id;
    EXPECT_EQ(MarkerActions::adjacentMarker(project.timeline.markers, 1, +1), 0);
    EXPECT_FALSE(MarkerActions::adjacentMarker({}, 1, +1).has_value());
    EditorFixture fixture(project, false);
    MarkerActions markers(fixture.controller());
    markers.jumpToAdjacentMarker(+1);
    EXPECT_EQ(fixture.state().selection.focusedMarkerID(), first);
}

} // namespace velotrine::test
