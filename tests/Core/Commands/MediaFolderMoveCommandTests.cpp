#include "Core/Commands/MoveProjectMediaCommand.h"

#include "EditHarness.h"
#include "TestPackage.h"

namespace velotrine {
namespace {

using test::clipId;
using test::mediaEntry;

using test::mediaId;

VelotrineProject withMedia(QList<MediaReference> media)
{
    VelotrineProject project = test::projectWith({});
    project.media = std::move(media);
    return project;
}

TEST(MoveProjectMediaCommand, sanitizedFolder)
{
    const std::pair<std::optional<QString>, std::optional<QString>> rows[] = {
        { std::nullopt, std::nullopt },
        { QStringLiteral(" Takes / . / .. / Best "), QStringLiteral("Takes/Best") },
        { QStringLiteral("///"), std::nullopt },
        { QStringLiteral(" . / .. "), std::nullopt },
        { QStringLiteral("Imported/Takes/"), QStringLiteral("Imported/Takes") },
    };
    for (const auto& [folder, expected] : rows)
        EXPECT_EQ(MoveProjectMediaCommand::sanitizedFolder(folder), expected) << folder.value_or("none").toStdString();
}

TEST(MoveProjectMediaCommand, movesAnImportedFileIntoABinFolder)
{
    struct Row {
        QString path;
        std::optional<QString> folder;
        QString expected;
    };
    const Row rows[] = {
        { QStringLiteral("Media/Imported/clip.mov"), QStringLiteral("Imported/Takes"),
            QStringLiteral("Media/Imported/Takes/clip.mov") },
        { QStringLiteral("Audio/Imported/voice.m4a"), QStringLiteral("Imported/Takes"),
            QStringLiteral("Audio/Imported/Takes/voice.m4a") },
        { QStringLiteral("Media/Imported/Old/clip.mov"), std::nullopt, QStringLiteral("Media/Imported/clip.mov") },
        { QStringLiteral("Media/Imported/Old/clip.mov"), QStringLiteral("Imported"),
            QStringLiteral("Media/Imported/clip.mov") },
        { QStringLiteral("Media/Imported/Old/clip.mov"), QStringLiteral("///"),
            QStringLiteral("Media/Imported/clip.mov") },
        { QStringLiteral("Media/Imported/Old/clip.mov"), QStringLiteral(" . / .. "),
            QStringLiteral("Media/Imported/clip.mov") },
        { QStringLiteral("Media/Imported/clip.mov"), QStringLiteral("Takes"),
            QStringLiteral("Media/Imported/Takes/clip.mov") },
        { QStringLiteral("Media/Imported/Takes/clip.mov"), QStringLiteral("Imported/Takes"),
            QStringLiteral("Media/Imported/Takes/clip-2.mov") },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path.toStdString() + " to " + row.folder.value_or("none").toStdString());
        test::TestPackage package;
        package.write(row.path, "clip");
        const VelotrineProject project = withMedia({ mediaEntry(mediaId(1), row.path) });
        test::EditHarness harness(project);
        ASSERT_EQ(harness.perform(std::make_shared<MoveProjectMediaCommand>(package.path(), mediaId(1), row.folder)),
            std::nullopt);
        EXPECT_EQ(harness.project().media[0].relativePath, row.expected);
        EXPECT_EQ(package.read(row.expected), "clip");
        ASSERT_EQ(harness.undo(), std::nullopt);
        EXPECT_EQ(harness.project().media, project.media);
        EXPECT_EQ(package.read(row.path), "clip");
    }
}

TEST(MoveProjectMediaCommand, clashesCountOnFromTheFilesOwnStem_andTheListIsResorted)
{
    test::TestPackage package;
    package.write(QStringLiteral("Media/Imported/clip.mov"), "1");
    package.write(QStringLiteral("Media/Imported/x/clip.mov"), "2");
    package.write(QStringLiteral("Media/Imported/y/clip.mov"), "3");
    package.write(QStringLiteral("Media/Imported/notes"), "4");
    package.write(QStringLiteral("Media/Imported/z/notes"), "5");
    test::EditHarness harness(withMedia({ mediaEntry(mediaId(1), QStringLiteral("Media/Imported/a.mov")),
        mediaEntry(mediaId(2), QStringLiteral("Media/Imported/x/clip.mov")),
        mediaEntry(mediaId(3), QStringLiteral("Media/Imported/y/clip.mov")),
        mediaEntry(mediaId(4), QStringLiteral("Media/Imported/z/notes")) }));
    for (int n : { 2, 3, 4 })
        ASSERT_EQ(harness.perform(std::make_shared<MoveProjectMediaCommand>(package.path(), mediaId(n), std::nullopt)),
            std::nullopt);
    QStringList paths;
    for (const MediaReference& media : harness.project().media)
        paths.append(media.relativePath);
    EXPECT_EQ(paths,
        (QStringList { "Media/Imported/a.mov", "Media/Imported/clip-2.mov", "Media/Imported/clip-3.mov",
            "Media/Imported/notes-2" }));
    EXPECT_EQ(package.read(QStringLiteral("Media/Imported/clip-3.mov")), "3");
}

TEST(MoveProjectMediaCommand, failures)
{
    test::TestPackage package;
    package.write(QStringLiteral("Media/screen.mov"));
    package.write(QStringLiteral("Audio/Generated/voice.m4a"));
    package.write(QStringLiteral("Media/Imported/clip.mov"));
    test::EditHarness harness(withMedia({ mediaEntry(mediaId(1), QStringLiteral("Media/screen.mov")),
        mediaEntry(mediaId(2), QStringLiteral("Audio/Generated/voice.m4a")),
        mediaEntry(mediaId(3), QStringLiteral("Media/Imported/clip.mov")) }));
    const QString generated = QStringLiteral("Generated files stay in the Generated folder");
    EXPECT_EQ(harness.perform(std::make_shared<MoveProjectMediaCommand>(package.path(), mediaId(1), std::nullopt)),
        generated);
    EXPECT_EQ(harness.perform(std::make_shared<MoveProjectMediaCommand>(package.path(), mediaId(2), std::nullopt)),
        generated);
    EXPECT_EQ(harness.perform(std::make_shared<MoveProjectMediaCommand>(package.path(), mediaId(9), std::nullopt)),
        QStringLiteral("Media not found"));

    ASSERT_EQ(
        harness.perform(std::make_shared<MoveProjectMediaCommand>(package.path(), mediaId(3), QStringLiteral("Takes"))),
        std::nullopt);
    QFile::remove(package.absolute(QStringLiteral("Media/Imported/Takes/clip.mov")));
    EXPECT_EQ(harness.undo(), QStringLiteral("Media file missing on disk"));
}

TEST(MoveProjectMediaCommand, undoAfterAnotherFileTookThePlaceKeepsBoth)
{
    test::TestPackage package;
    package.write(QStringLiteral("Media/Imported/clip.mov"), "mine");
    test::EditHarness harness(withMedia({ mediaEntry(mediaId(1), QStringLiteral("Media/Imported/clip.mov")) }));
    ASSERT_EQ(
        harness.perform(std::make_shared<MoveProjectMediaCommand>(package.path(), mediaId(1), QStringLiteral("Takes"))),
        std::nullopt);
    package.write(QStringLiteral("Media/Imported/clip.mov"), "other");
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.project().media[0].relativePath, QStringLiteral("Media/Imported/clip-2.mov"));
    EXPECT_EQ(package.read(QStringLiteral("Media/Imported/clip-2.mov")), "mine");
    EXPECT_EQ(package.read(QStringLiteral("Media/Imported/clip.mov")), "other");
}

} // namespace
} // namespace velotrine
