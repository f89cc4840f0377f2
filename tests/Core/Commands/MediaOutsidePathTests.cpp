// Entries whose paths lead out of the package, as a crafted project file could hold them: no
// media command may move, rename or delete a file outside the package.
#include "Core/Commands/ImportMediaCommand.h"
#include "Core/Commands/MoveProjectMediaCommand.h"
#include "Core/Commands/RegisterExtractedAudioCommand.h"
#include "Core/Commands/RemoveProjectMediaCommand.h"

#include "EditHarness.h"
#include "Support/TestSupport.h"
#include "TestPackage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace velotrine {
namespace {

using test::clipId;
using test::mediaEntry;

using test::mediaId;

TEST(MediaCommands, neverTouchAFileOutsideThePackage)
{
    QTemporaryDir outer;
    ASSERT_TRUE(outer.isValid());
    const QString package = outer.filePath(QStringLiteral("project.velotrine"));
    const QString outside = outer.filePath(QStringLiteral("x.mov"));
    const QString linked = outer.filePath(QStringLiteral("linked.mov"));
    test::writeFileBytes(outside, "outside");
    test::writeFileBytes(linked, "linked");
    test::writeFileBytes(package + QStringLiteral("/Media/screen.mov"), "screen");
    QDir().mkpath(package + QStringLiteral("/Media/Imported"));
    ASSERT_TRUE(QFile::link(linked, package + QStringLiteral("/Media/Imported/l.mov")));

    const QString paths[]
        = { QStringLiteral("Media/Imported/../../../x.mov"), outside, QStringLiteral("Media/Imported/l.mov") };
    struct Step {
        const char* name;
        std::function<std::shared_ptr<EditorCommand>(const QString& path)> make;
        bool undo;
        std::optional<QString> failure;
    };
    const Step steps[] = {
        { "import and undo",
            [&](const QString& path) {
                return std::make_shared<ImportMediaCommand>(
                    package, QList<MediaReference> { mediaEntry(mediaId(5), path) }, QList<TimelineClip> {});
            },
            true, std::nullopt },
        { "remove and undo",
            [&](const QString&) {
                return std::make_shared<RemoveProjectMediaCommand>(package, QList<QUuid> { mediaId(1) });
            },
            true, std::nullopt },
        { "move to a folder",
            [&](const QString&) {
                return std::make_shared<MoveProjectMediaCommand>(package, mediaId(1), QStringLiteral("Takes"));
            },
            false, QStringLiteral("Media file missing on disk") },
        { "fold as a legacy extraction and undo",
            [&](const QString&) {
                return std::make_shared<RegisterExtractedAudioCommand>(package,
                    mediaEntry(mediaId(9), QStringLiteral("Audio/Generated/a_audio.m4a")), QList<QUuid> { mediaId(1) },
                    QList<TimelineClip> {});
            },
            true, std::nullopt },
    };
    for (const QString& path : paths) {
        for (const Step& step : steps) {
            SCOPED_TRACE(path.toStdString() + ": " + step.name);
            VelotrineProject project = test::projectWith({});
            project.media = { mediaEntry(mediaId(1), path) };
            test::EditHarness harness(project);
            EXPECT_EQ(harness.perform(step.make(path)), step.failure);
            if (step.undo && !step.failure) {
                EXPECT_EQ(harness.undo(), std::nullopt);
            }
            EXPECT_EQ(test::readFileBytes(outside), "outside");
            EXPECT_EQ(test::readFileBytes(linked), "linked");
            EXPECT_EQ(QFileInfo(package + QStringLiteral("/Media/Imported/l.mov")).symLinkTarget(), linked);
            EXPECT_TRUE(QDir(package + QStringLiteral("/Media/.trash"))
                            .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        }
    }
}

TEST(MediaCommands, aLinkToAFileInsideThePackageMovesAsTheLink)
{
    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    test::writeFileBytes(package.filePath(QStringLiteral("Media/screen.mov")), "screen");
    const QString link = package.filePath(QStringLiteral("Media/Imported/in.mov"));
    QDir().mkpath(QFileInfo(link).absolutePath());
    ASSERT_TRUE(QFile::link(QStringLiteral("../screen.mov"), link));
    VelotrineProject project = test::projectWith({});
    project.media = { mediaEntry(mediaId(1), QStringLiteral("Media/Imported/in.mov")) };
    test::EditHarness harness(project);
    const auto command = std::make_shared<RemoveProjectMediaCommand>(package.path(), QList<QUuid> { mediaId(1) });
    ASSERT_EQ(harness.perform(command), std::nullopt);
    const QString trashed = command->trashedPaths().value(mediaId(1));
    EXPECT_TRUE(QFileInfo(trashed).isSymLink());
    EXPECT_FALSE(QFileInfo(package.filePath(QStringLiteral("Media/screen.mov"))).isSymLink());
    EXPECT_EQ(test::readFileBytes(package.filePath(QStringLiteral("Media/screen.mov"))), "screen");
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

} // namespace
} // namespace velotrine
