#include "Core/Models/VelotrineProject.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Platform/Capture/PulseTestServer.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Support/PlaybackFixturePackage.h"
#include "Support/TestPaths.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

QString writePlayPackage(const QTemporaryDir& dir)
{
    const QString package = dir.filePath(QStringLiteral("Play.zephyrcut"));
    test::writePlaybackFixturePackage(package);
    return package;
}

TEST(PreviewPlayTool, keepsThePlayerOnTheHostClockWhilePlaying)
{
    test::PulseTestServer server(test::PulseTestServer::Options { true, false, 0.0 });
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("PulseAudio is not available");
    QTemporaryDir dir;
    const QString package = writePlayPackage(dir);
    QProcess process;
    process.start(test::toolPath(),
        { QStringLiteral("preview-play"), package, QStringLiteral("--from"), QStringLiteral("0.5"),
            QStringLiteral("--for"), QStringLiteral("2") });
    ASSERT_TRUE(process.waitForFinished(480000));
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    ASSERT_EQ(process.exitCode(), 0) << qPrintable(QString::fromUtf8(process.readAllStandardError()));
    EXPECT_TRUE(output.contains(QStringLiteral("with sound"))) << qPrintable(output);

    const QRegularExpression report(
        QStringLiteral("^host (\\S+) player (\\S+) difference (\\S+)$"), QRegularExpression::MultilineOption);
    int reports = 0;
    int close = 0;
    for (auto match = report.globalMatch(output); match.hasNext();) {
        const auto line = match.next();
        const double host = line.captured(1).toDouble();
        if (host <= 0.3)
            continue;
        ++reports;
        const double difference = std::abs(line.captured(3).toDouble());
        close += difference < 0.045 ? 1 : 0;
        // The time is the host's, steered by the sound: a starved machine may stall the sound,
        // never the time.
        EXPECT_LT(difference, 0.2) << qPrintable(line.captured(0));
    }
    EXPECT_GE(reports, 6) << qPrintable(output);
    EXPECT_GE(close * 4, reports * 3) << qPrintable(output);
    const QRegularExpression frames(
        QStringLiteral("^frames presented (\\d+) dropped (\\d+)$"), QRegularExpression::MultilineOption);
    const auto counts = frames.match(output);
    ASSERT_TRUE(counts.hasMatch()) << qPrintable(output);
    EXPECT_GE(counts.captured(1).toInt(), 50) << "two seconds at 30 fps";
}

TEST(PreviewPlayTool, failsClearlyWithoutAProject)
{
    QTemporaryDir dir;
    QProcess process;
    process.start(test::toolPath(), { QStringLiteral("preview-play"), dir.path() });
    ASSERT_TRUE(process.waitForFinished(480000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains(QStringLiteral("preview-play: ")));
}

} // namespace
} // namespace velotrine
