#include "Core/Models/VelotrineProject.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Support/TestSupport.h"
#include "Support/ToolRun.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

constexpr QFileDevice::Permissions kEveryone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

TEST(MediaReadFailureTool, aFileThatCannotBeReadOrIsDamaged_saysSo_neverMissingOrUndecodable)
{
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), kEveryone);
    const QString locked = dir.filePath("locked.mp3");
    const QString inside = dir.filePath("closed/inside.mp3");
    const QString broken = dir.filePath("broken.m4a");
    test::writeFileBytes(locked, test::makeMp3Tone(0.5));
    test::writeFileBytes(inside, test::makeMp3Tone(0.5));
    test::writeFileBytes(broken, QByteArray(20000, '\x5a'));
    QFile::setPermissions(locked, {});
    QFile::setPermissions(
        dir.filePath("closed"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString package = dir.filePath("Demo.zephyrcut");
    QDir().mkpath(package);
    ProjectPackageStore::writeProjectAtomically(VelotrineProject(), package);
    for (const QString& folder : { package, package + "/project.json" })
        QFile::setPermissions(folder, kEveryone);
    const QString picture = dir.filePath("frame.png");

    const QString denied = QStringLiteral(" cannot be read: permission denied");
    const struct {
        QStringList arguments;
        QString error;
    } cases[] = {
        { { "grab-frame", locked, "0", picture }, QStringLiteral("\u201clocked.mp3\u201d") + denied + "." },
        { { "grab-frame", inside, "0", picture }, QStringLiteral("\u201cinside.mp3\u201d") + denied + "." },
        { { "grab-frame", broken, "0", picture },
            QStringLiteral("\u201cbroken.m4a\u201d is damaged and cannot be read as sound or picture.") },
        { { "import", package, inside }, QStringLiteral("\u201cinside.mp3\u201d") + denied },
        { { "import", package, dir.filePath("closed") }, QStringLiteral("\u201cclosed\u201d") + denied },
    };
    for (const auto& test : cases) {
        const test::ToolRun run = test::runToolWithoutPrivileges(test.arguments);
        EXPECT_EQ(run.exitCode, 1) << test.arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.errorText.contains(test.error)) << run.errorText.toStdString();
        EXPECT_FALSE(run.errorText.contains("Missing media file")) << run.errorText.toStdString();
        EXPECT_FALSE(run.errorText.contains("No supported media files found")) << run.errorText.toStdString();
        EXPECT_FALSE(run.errorText.contains("could not be decoded")) << run.errorText.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(picture));
}

} // namespace
} // namespace velotrine
