#include "Platform/Speech/FakeSpeechWorker.h"
#include "Support/ExecutableFile.h"
#include "Support/TestSupport.h"
#include "Support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/resource.h>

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

TEST(SpeakTool, runsOfPunctuation_areSpoken)
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Demo.zephyrcut"));
    QDir().mkpath(package);
    // Each of these once aborted flite: a long run of its punctuation, mixed or not.
    const QString runs[] = {
        QString(400, u'.'),
        QStringLiteral(".\"").repeated(200),
        QStringLiteral(".'").repeated(200),
        QStringLiteral(".`").repeated(200),
        QStringLiteral(".(").repeated(200),
        QStringLiteral(".[").repeated(200),
        QStringLiteral(".{").repeated(200),
        QStringLiteral("!\"").repeated(200),
        QStringLiteral(")\"").repeated(400),
    };
    for (const QString& run : runs) {
        const test::ToolRun spoken
            = test::runTool({ "speak", package, "Wait" + run + " then go on.", "--voice", "flite/slt" });
        EXPECT_EQ(spoken.exitCode, 0) << run.left(6).toStdString() << ": " << spoken.errorText.toStdString();
    }
}

TEST(SpeakTool, aMissingOrBrokenSpeechProgram_saysSo_withOrWithoutAVoice)
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Demo.zephyrcut"));
    QDir().mkpath(package);
    const QString text = dir.filePath("not-a-program");
    ASSERT_TRUE(test::writeExecutable(text, test::kNotAProgram));
    for (const QString& program : { dir.filePath("gone/velotrine-speech"), text }) {
        const test::ScopedEnvironment named("VELOTRINE_SPEECH_WORKER", program.toUtf8());
        for (const QStringList& voice : { QStringList { "--voice", "flite/rms" }, QStringList {} }) {
            const test::ToolRun run = test::runTool(QStringList { "speak", package, "Hello" } + voice);
            EXPECT_EQ(run.exitCode, 1) << program.toStdString();
            EXPECT_TRUE(run.errorText.endsWith(QStringLiteral("System speech can\u2019t start: its speech program is "
                                                              "missing or won\u2019t run. Reinstalling Zephyrcut "
                                                              "brings it back.\n")))
                << program.toStdString() << ": " << run.errorText.toStdString();
        }
    }
}

// Without a wall-clock threshold: a worker that answers only after a forced wait, and the
// tool's own processor time over that wait, which a loop that spins spends in full.
TEST(SpeakTool, waitingForASlowWorker_sleeps)
{
    constexpr int kForcedWaitSeconds = 6;
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Demo.zephyrcut"));
    QDir().mkpath(package);
    const test::FakeSpeechWorker slow("sleep " + QByteArray::number(kForcedWaitSeconds) + "; exec \"$REAL\" \"$@\"");
    rusage before {};
    ::getrusage(RUSAGE_CHILDREN, &before);
    const test::ToolRun spoken = test::runTool({ "speak", package, "Hello there.", "--voice", "flite/rms" });
    rusage after {};
    ::getrusage(RUSAGE_CHILDREN, &after);
    ASSERT_EQ(spoken.exitCode, 0) << spoken.errorText.toStdString();
    const auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    // The tool, its start and the workers it ran, all of them reaped: well under a second
    // when it sleeps, the whole wait when it spins.
    const double processor
        = seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_stime);
    EXPECT_LT(processor, kForcedWaitSeconds / 3.0);
}

} // namespace
} // namespace velotrine
