#include "Support/ToolRun.h"

#include "Support/TestPaths.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace velotrine::test {

ToolRun runTool(const QStringList& arguments)
{
    QProcess process;
    process.start(test::toolPath(), arguments);
    if (!process.waitForFinished(180000)) {
        ADD_FAILURE() << "velotrine-tool did not finish: " << arguments.join(u' ').toStdString();
        process.kill();
        process.waitForFinished();
        return {};
    }
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError()) };
}

} // namespace velotrine::test
