#include "App/LaunchRequest.h"

#include "Support/TestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using Action = LaunchRequest::Action;

TEST(LaunchRequest, parse_makesPathsAbsolute_andReadsTheOptions)
{
    struct Case {
        QStringList arguments;
        LaunchRequest expected;
    };
    const QString cwd = QStringLiteral("/home/ann/Videos");
    const QList<Case> cases {
        { {}, {} },
        { { "Demo.zephyrcut" }, { Action::run, { "/home/ann/Videos/Demo.zephyrcut" }, false, {} } },
        { { "../My Demo.zephyrcut/", "/tmp/B.zephyrcut/project.json" },
            { Action::run, { "/home/ann/My Demo.zephyrcut", "/tmp/B.zephyrcut/project.json" }, false, {} } },
        { { "file:///tmp/With%20Space.zephyrcut" }, { Action::run, { "/tmp/With Space.zephyrcut" }, false, {} } },
        { { "https://example.com/x.zephyrcut" }, { Action::run, { "https://example.com/x.zephyrcut" }, false, {} } },
        { { "--record" }, { Action::run, {}, true, {} } },
        { { "A.zephyrcut", "--record" }, { Action::run, { "/home/ann/Videos/A.zephyrcut" }, true, {} } },
        // After "--" every argument is a path, also one that looks like an option.
        { { "--", "--record" }, { Action::run, { "/home/ann/Videos/--record" }, false, {} } },
        { { "A.zephyrcut", "--version" }, { Action::printVersion, {}, false, {} } },
        { { "-h" }, { Action::printHelp, {}, false, {} } },
        { { "--recrod" }, { Action::usageError, {}, false, "unknown option “--recrod”" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LaunchRequest::parse(c.arguments, cwd), c.expected) << c.arguments.join(' ').toStdString();
}

TEST(LaunchRequest, parseEarly_answersVersionAndHelpOnly)
{
    const char* version[] = { "velotrine", "-platform", "xcb", "--version" };
    EXPECT_EQ(LaunchRequest::parseEarly(4, version).action, Action::printVersion);
    const char* help[] = { "velotrine", "--help" };
    EXPECT_EQ(LaunchRequest::parseEarly(2, help).action, Action::printHelp);
    // Qt's own options and a wrong one are for the full parse, once Qt has taken its own.
    const char* other[] = { "velotrine", "-platform", "offscreen", "--bogus", "--", "--version" };
    EXPECT_EQ(LaunchRequest::parseEarly(6, other), LaunchRequest {});
    EXPECT_EQ(LaunchRequest::versionText(), QStringLiteral("Zephyrcut " VELOTRINE_VERSION));
}

} // namespace
} // namespace velotrine
