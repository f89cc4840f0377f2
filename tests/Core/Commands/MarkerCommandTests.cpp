#include "Core/Commands/AddMarkerCommand.h"
#include "Core/Commands/DeleteMarkersCommand.h"
#include "Core/Commands/ModifyMarkerCommand.h"

#include "EditHarness.h"

#include <limits>

namespace velotrine {
namespace {

using test::clipId;

TimelineMarker marker(int n, double time, const char* label = "Marker")
{
    TimelineMarker m;
    m.id = clipId(700 + n);
    m.time = MediaTime(time);
    m.label = QString::fromLatin1(label);
    return m;
}

QStringList labels(const VelotrineProject& project)
{
    QStringList result;
    for (const TimelineMarker& m : project.timeline.markers)
        result.append(m.label);
    return result;
}

VelotrineProject markedProject(QList<TimelineMarker> markers)
{
    VelotrineProject project = test::projectWith({ test::numberedScreenClip(1, 0, 10) });
    project.timeline.markers = std::move(markers);
    return project;
}

TEST(AddMarkerCommand, timeAndRangeBounds)
{
    struct Row {
        double time;
        std::optional<double> end;
        std::optional<QString> failure;
    };
    const QString invalidTime = QStringLiteral("Marker time is invalid");
    const QString endBefore = QStringLiteral("Marker range end is before start");
    const Row rows[] = {
        { -0.0005, std::nullopt, std::nullopt },
        { -0.002, std::nullopt, invalidTime },
        { std::numeric_limits<double>::quiet_NaN(), std::nullopt, invalidTime },
        { 3, 2.9995, std::nullopt },
        { 3, 2.998, endBefore },
    };
    for (const Row& row : rows) {
        TimelineMarker m = marker(1, row.time);
        if (row.end)
            m.endTime = MediaTime(*row.end);
        EXPECT_EQ(test::validationFailure(AddMarkerCommand(m), markedProject({})), row.failure) << row.time;
    }
}

TEST(AddMarkerCommand, keepsTheListSorted_andUndoBringsBackAMarkerItReplaced)
{
    test::EditHarness harness(markedProject({ marker(1, 2, "A"), marker(2, 5, "B") }));
    ASSERT_EQ(harness.perform(std::make_shared<AddMarkerCommand>(marker(3, 3, "C"))), std::nullopt);
    EXPECT_EQ(labels(harness.project()), (QStringList { "A", "C", "B" }));
    ASSERT_EQ(harness.perform(std::make_shared<AddMarkerCommand>(marker(1, 6, "A2"))), std::nullopt);
    EXPECT_EQ(labels(harness.project()), (QStringList { "C", "B", "A2" }));
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(labels(harness.project()), (QStringList { "A", "C", "B" }));
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(labels(harness.project()), (QStringList { "A", "B" }));
}

TEST(ModifyMarkerCommand, resortsOnAMove_andUndoAppendsAMarkerDeletedMeanwhile)
{
    test::EditHarness harness(markedProject({ marker(1, 2, "A"), marker(2, 5, "B") }));
    ASSERT_EQ(harness.perform(std::make_shared<ModifyMarkerCommand>(marker(1, 7, "A"))), std::nullopt);
    EXPECT_EQ(labels(harness.project()), (QStringList { "B", "A" }));
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(labels(harness.project()), (QStringList { "A", "B" }));
    EXPECT_EQ(harness.perform(std::make_shared<ModifyMarkerCommand>(marker(9, 1))), QStringLiteral("Marker not found"));

    VelotrineProject project = markedProject({ marker(1, 2, "A"), marker(2, 5, "B") });
    ModifyMarkerCommand modify(marker(2, 1, "B"));
    modify.execute(project);
    project.timeline.markers.removeIf([](const TimelineMarker& m) { return m.id == clipId(702); });
    modify.undo(project);
    EXPECT_EQ(labels(project), (QStringList { "A", "B" }));
}

TEST(DeleteMarkersCommand, deletesTheNamedMarkers_andUndoSortsThemBackByTime)
{
    test::EditHarness harness(markedProject({ marker(1, 2, "A"), marker(3, 3, "C"), marker(2, 5, "B") }));
    ASSERT_EQ(
        harness.perform(std::make_shared<DeleteMarkersCommand>(QList<QUuid> { clipId(701), clipId(702), clipId(9) })),
        std::nullopt);
    EXPECT_EQ(labels(harness.project()), (QStringList { "C" }));
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(labels(harness.project()), (QStringList { "A", "C", "B" }));
    EXPECT_EQ(harness.perform(std::make_shared<DeleteMarkersCommand>(QList<QUuid> { clipId(9) })),
        QStringLiteral("No markers to delete"));

    test::EditHarness tie(markedProject({ marker(1, 4, "gone"), marker(2, 4, "stays") }));
    ASSERT_EQ(tie.perform(std::make_shared<DeleteMarkersCommand>(QList<QUuid> { clipId(701) })), std::nullopt);
    ASSERT_EQ(tie.undo(), std::nullopt);
    EXPECT_EQ(labels(tie.project()), (QStringList { "stays", "gone" }));
}

} // namespace
} // namespace velotrine
