#include "Platform/Capture/XvfbServer.h"
#include "Support/TestSupport.h"
#include "Support/ToolRun.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(ScreenshotTool, aDisplayIsNamedByItsNumberInTheSourcesList_andAWrongNumberSaysTheValidOnes)
{
    test::XvfbServer server(QSize(1600, 600));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    ASSERT_TRUE(server.setMonitors({ QRect(0, 0, 1000, 600), QRect(1000, 0, 600, 400) }));
    const test::ScopedEnvironment display("DISPLAY", server.displayName());
    const test::ScopedEnvironment platform("QT_QPA_PLATFORM", "offscreen");

    const test::ToolRun sources = test::runTool({ "sources" });
    ASSERT_EQ(sources.exitCode, 0) << sources.errorText.toStdString();
    EXPECT_TRUE(sources.output.contains("display 1  M1  1000x600  main\n")) << sources.output.toStdString();
    EXPECT_TRUE(sources.output.contains("display 2  M2  600x400\n")) << sources.output.toStdString();

    QTemporaryDir dir;
    const QString shot = dir.filePath("second.png");
    const test::ToolRun second = test::runTool({ "screenshot", "--display", "2", shot });
    ASSERT_EQ(second.exitCode, 0) << second.errorText.toStdString();
    EXPECT_EQ(QImage(shot).size(), QSize(600, 400));

    const QString choices = QStringLiteral(": the displays are 1 (M1, 1000x600, main) and 2 (M2, 600x400), as "
                                           "\u201cvelotrine-tool sources\u201d lists them.\n");
    for (const char* number : { "0", "3" }) {
        const test::ToolRun wrong = test::runTool({ "screenshot", "--display", number, dir.filePath("none.png") });
        EXPECT_EQ(wrong.exitCode, 1) << number;
        EXPECT_TRUE(wrong.errorText.endsWith(QStringLiteral("There is no display ") + number + choices))
            << wrong.errorText.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("none.png")));
    }
}

TEST(ToolUsage, aCommandUsedWrongly_printsTheUsageItsHelpPrints_andExportNamesEveryFormat)
{
    for (const QStringList& wrongly :
        { QStringList { "export" }, QStringList { "screenshot", "--display", "x", "a.png" } }) {
        const test::ToolRun run = test::runTool(wrongly);
        const test::ToolRun help = test::runTool({ wrongly.first(), "--help" });
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.output.startsWith("usage: velotrine-tool " + wrongly.first())) << help.output.toStdString();
        EXPECT_TRUE(run.errorText.endsWith(help.output)) << run.errorText.toStdString();
    }
    const test::ToolRun list = test::runTool({ "--help" });
    EXPECT_TRUE(list.output.contains("--format mp4|mov|gif|webp|png|jpeg|avif|fcpxml|svg|lottie]"))
        << list.output.toStdString();
}

} // namespace
} // namespace velotrine
