#include "Core/Models/ProjectCover.h"
#include "Core/Models/ProjectMetadata.h"
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <iterator>

namespace velotrine {
namespace {

using test::canonicalJson;
using test::readFailure;
using test::readRecord;
using test::writtenJson;

constexpr const char* kMetadata = R"({"title": "Demo", "createdAt": "2026-01-31T09:05:00Z",
    "modifiedAt": "2026-02-01T10:00:00+01:00", "captureWidth": 1441, "captureHeight": 901})";

TEST(ProjectMetadata, readsEveryKeyAndWritesDatesInUtc)
{
    const auto metadata = readRecord<ProjectMetadata>(kMetadata);
    EXPECT_EQ(metadata.title, QStringLiteral("Demo"));
    EXPECT_EQ(metadata.createdAt, QDateTime(QDate(2026, 1, 31), QTime(9, 5, 0), Qt::UTC));
    EXPECT_EQ(metadata.modifiedAt, QDateTime(QDate(2026, 2, 1), QTime(9, 0, 0), Qt::UTC));
    EXPECT_EQ(metadata.captureWidth, 1441);
    EXPECT_EQ(metadata.captureHeight, 901);
    EXPECT_EQ(writtenJson(metadata), canonicalJson(R"({"title": "Demo", "createdAt": "2026-01-31T09:05:00Z",
                  "modifiedAt": "2026-02-01T09:00:00Z", "captureWidth": 1441, "captureHeight": 901})"));
    EXPECT_EQ(ProjectMetadata::fromJson(JsonReader(metadata.toJson())), metadata);
}

TEST(ProjectMetadata, failsWithoutAnyKeyOrWithADateWithoutZone)
{
    const char* broken[] = {
        R"({"createdAt": "2026-01-31T09:05:00Z", "modifiedAt": "2026-01-31T09:05:00Z", "captureWidth": 1, "captureHeight": 1})",
        R"({"title": "T", "modifiedAt": "2026-01-31T09:05:00Z", "captureWidth": 1, "captureHeight": 1})",
        R"({"title": "T", "createdAt": "2026-01-31T09:05:00Z", "captureWidth": 1, "captureHeight": 1})",
        R"({"title": "T", "createdAt": "2026-01-31T09:05:00Z", "modifiedAt": "2026-01-31T09:05:00Z", "captureHeight": 1})",
        R"({"title": "T", "createdAt": "2026-01-31T09:05:00Z", "modifiedAt": "2026-01-31T09:05:00Z", "captureWidth": 1})",
        R"({"title": "T", "createdAt": "2026-01-31T09:05:00", "modifiedAt": "2026-01-31T09:05:00Z", "captureWidth": 1, "captureHeight": 1})",
        R"({"title": "T", "createdAt": 791543100, "modifiedAt": "2026-01-31T09:05:00Z", "captureWidth": 1, "captureHeight": 1})",
        R"({"title": "T", "createdAt": "2026-01-31T09:05:00Z", "modifiedAt": "2026-01-31T09:05:00Z", "captureWidth": 1.5, "captureHeight": 1})",
    };
    for (const char* json : broken) {
        SCOPED_TRACE(json);
        EXPECT_TRUE(readFailure<ProjectMetadata>(json).has_value());
    }
    const auto zoneless = readFailure<ProjectMetadata>(broken[5]);
    ASSERT_TRUE(zoneless);
    EXPECT_EQ(zoneless->kind(), JsonError::Kind::dataCorrupted);
    EXPECT_EQ(zoneless->codingPath(), QStringLiteral("createdAt"));
}

TEST(ProjectMetadata, memberwiseValueWritesDatesThatReadBack)
{
    ProjectMetadata metadata;
    metadata.title = QStringLiteral("Imported");
    EXPECT_EQ(ProjectMetadata::fromJson(JsonReader(metadata.toJson())), metadata);
}

TEST(ProjectCover, roundTripsAndOmitsAnAbsentPath)
{
    test::expectRoundTrips<ProjectCover>({
        { R"({"source": "frame", "frameTime": 12.5})", R"({"source": "frame", "frameTime": 12.5})" },
        { R"({"source": "custom", "frameTime": 0, "customRelativePath": "Assets/cover.png"})",
            R"({"source": "custom", "frameTime": 0, "customRelativePath": "Assets/cover.png"})" },
        { R"({"source": "automatic", "frameTime": 3, "customRelativePath": null})",
            R"({"source": "automatic", "frameTime": 3})" },
        { R"({"frameTime": 3})", nullptr },
        { R"({"source": "frame"})", nullptr },
        { R"({"source": "Frame", "frameTime": 3})", nullptr },
        { R"({"source": "best", "frameTime": 3})", nullptr },
        { R"({"source": "frame", "frameTime": "3"})", nullptr },
        { R"({"source": "frame", "frameTime": 3, "customRelativePath": 7})", nullptr },
    });
    const ProjectCover fresh;
    EXPECT_EQ(fresh.source, ProjectCover::Source::automatic);
    EXPECT_EQ(fresh.frameTime, 0);
    EXPECT_FALSE(fresh.customRelativePath);
}

TEST(ProjectCover, sourceCasesKeepTheirOrderAndNames)
{
    const QStringList names = { QStringLiteral("automatic"), QStringLiteral("frame"), QStringLiteral("custom") };
    ASSERT_EQ(std::size(EnumNames<ProjectCover::Source>::cases), size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        EXPECT_EQ(enumName(EnumNames<ProjectCover::Source>::cases[i].value), names[i]);
        EXPECT_EQ(int(EnumNames<ProjectCover::Source>::cases[i].value), int(i));
    }
}

} // namespace
} // namespace velotrine
