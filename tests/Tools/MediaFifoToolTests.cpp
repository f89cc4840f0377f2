#include "Core/Persistence/ProjectPackageStore.h"
#include "Support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velotrine {
namespace {

// A FIFO opened for reading waits for a writer forever: media is opened only as a regular file,
// without blocking, so each command ends with an error instead (a hang fails the tool run).
TEST(MediaFifoTool, importAndGrabFrameRefuseAFifoInsteadOfWaiting)
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Fifo.zephyrcut"));
    for (const QString& folder : ProjectPackageStore::packageFolders())
        QDir(package).mkpath(folder);
    const QString outside = dir.filePath(QStringLiteral("pipe.mov"));
    const QString inside = QDir(package).filePath(QStringLiteral("x.mov"));
    for (const QString& fifo : { outside, inside }) {
        SCOPED_TRACE(fifo.toStdString());
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const test::ToolRun imported = test::runTool({ QStringLiteral("import"), package, fifo });
        EXPECT_EQ(imported.exitCode, 1) << imported.errorText.toStdString();
        const test::ToolRun grabbed = test::runTool(
            { QStringLiteral("grab-frame"), fifo, QStringLiteral("0"), dir.filePath(QStringLiteral("f.png")) });
        EXPECT_EQ(grabbed.exitCode, 1) << grabbed.errorText.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("f.png"))));
    }
}

} // namespace
} // namespace velotrine
