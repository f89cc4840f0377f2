#include "Core/Persistence/ProjectMigrator.h"

#include "PersistenceTestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using namespace test;

TimelineClip migratedClipOf(ClipKind kind, bool isMaskGroup)
{
    TimelineClip clip;
    clip.id = makeUuid();
    clip.kind = kind;
    clip.track = kind == ClipKind::shape ? TrackKind::overlays : TrackKind::screen;
    clip.clipsToBounds = true;
    clip.isMaskGroup = isMaskGroup;
    return clip;
}

// A group, a mask group and a shape, all clipping to their bounds.
VelotrineProject projectWithGroups(std::int64_t schemaVersion)
{
    VelotrineProject project = sampleProject();
    project.schemaVersion = schemaVersion;
    project.timeline.clips = { migratedClipOf(ClipKind::group, false), migratedClipOf(ClipKind::group, true),
        migratedClipOf(ClipKind::shape, false) };
    return project;
}

TEST(ProjectMigrator, olderSchemasStopPlainGroupsFromClipping)
{
    for (const std::int64_t version : { std::int64_t(1), std::int64_t(0), std::int64_t(-7) }) {
        VelotrineProject project = projectWithGroups(version);
        VelotrineProject expected = project;
        expected.schemaVersion = 2;
        expected.timeline.clips[0].clipsToBounds = false;
        ProjectMigrator::migrate(project);
        EXPECT_EQ(project, expected) << "schema " << version;
    }
}

TEST(ProjectMigrator, currentSchemaChangesNothing)
{
    VelotrineProject project = projectWithGroups(2);
    const VelotrineProject before = project;
    ProjectMigrator::migrate(project);
    EXPECT_EQ(project, before);
}

TEST(ProjectMigrator, newerSchemaIsRefusedAndLeftAlone)
{
    VelotrineProject project = projectWithGroups(3);
    const VelotrineProject before = project;
    try {
        ProjectMigrator::migrate(project);
        FAIL() << "schema 3 was accepted";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.kind(), VelotrineError::Kind::projectCorrupt);
        EXPECT_EQ(error.errorDescription(),
            QStringLiteral("Project could not be opened: This project requires a newer Zephyrcut (schema 3)."));
    }
    EXPECT_EQ(project, before);
}

} // namespace
} // namespace velotrine
