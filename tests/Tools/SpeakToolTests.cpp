#include "Support/TestSupport.h"
#include "Support/ToolRun.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(SpeakTool, speaksIntoThePackage_andReportsFailuresWithTheirMessage)
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Demo.zephyrcut"));
    QDir().mkpath(package);

    const test::ToolRun spoken
        = test::runTool({ "speak", package, "Open the settings window.", "--voice", "flite/rms" });
    ASSERT_EQ(spoken.exitCode, 0) << spoken.errorText.toStdString();
    const QRegularExpressionMatch line
        = QRegularExpression("^(Audio/Generated/tts-mac-[0-9A-F-]{36}\\.m4a)\\t([0-9.]+)\\n$").match(spoken.output);
    ASSERT_TRUE(line.hasMatch()) << spoken.output.toStdString();
    EXPECT_TRUE(QFileInfo(package + "/" + line.captured(1)).isFile());
    EXPECT_GT(line.captured(2).toDouble(), 0.5);

    const struct {
        QStringList arguments;
        int exitCode;
        QString error;
    } failures[] = {
        { { "speak", package, "   " }, 1, "Enter a script first.\n" },
        { { "speak", package, "Hello", "--voice", "nobody" }, 1,
            QStringLiteral("That system voice isn\u2019t available on this computer.\n") },
        { { "speak", package }, 2, "usage: velotrine-tool speak PACKAGE TEXT [--voice ID]\n" },
    };
    for (const auto& test : failures) {
        const test::ToolRun run = test::runTool(test.arguments);
        EXPECT_EQ(run.exitCode, test.exitCode) << test.arguments.join(' ').toStdString();
        // The last line: Qt may warn about the environment before it.
        EXPECT_TRUE(run.errorText.endsWith(test.error)) << run.errorText.toStdString();
    }
}

TEST(SpeakTool, aRunOfDots_speaksOrFailsWithAMessage_neverAborts)
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Demo.zephyrcut"));
    QDir().mkpath(package);
    const test::ToolRun run = test::runTool({ "speak", package, QString(400, u'.'), "--voice", "flite/slt" });
    EXPECT_TRUE(
        run.exitCode == 0 || (run.exitCode == 1 && run.errorText.endsWith("System speech produced no audio.\n")))
        << run.exitCode << ": " << run.errorText.toStdString();
}

} // namespace
} // namespace velotrine
