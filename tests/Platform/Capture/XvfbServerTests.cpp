// The private X server helper itself: its RandR monitors and its server's end when the test
// process dies without running its destructors.

#include "Platform/Capture/XvfbServer.h"
#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <xcb/randr.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace velotrine {
namespace {

// Leaves `fill` in the stack below the caller's frame, where the next call's locals will lie.
[[gnu::noinline]] void soilStack(unsigned char fill)
{
    volatile unsigned char junk[16384];
    for (volatile unsigned char& byte : junk)
        byte = fill;
}

struct Monitor {
    QByteArray name;
    QRect frame;
    bool primary = false;
    bool operator==(const Monitor&) const = default;
};

void PrintTo(const Monitor& monitor, std::ostream* out)
{
    *out << monitor.name.constData() << (monitor.primary ? "*" : "") << " " << monitor.frame.x() << ","
         << monitor.frame.y() << " " << monitor.frame.width() << "x" << monitor.frame.height();
}

QList<Monitor> monitorsOf(test::XvfbServer& server)
{
    QList<Monitor> monitors;
    xcb_connection_t* connection = server.connection();
    const auto reply
        = xcb::reply(xcb_randr_get_monitors_reply, connection, xcb_randr_get_monitors(connection, server.root(), 1));
    if (!reply)
        return monitors;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
         xcb_randr_monitor_info_next(&it)) {
        const auto name = xcb::reply(xcb_get_atom_name_reply, connection, xcb_get_atom_name(connection, it.data->name));
        monitors.append(
            { name ? QByteArray(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get()))
                   : QByteArray(),
                QRect(it.data->x, it.data->y, it.data->width, it.data->height), bool(it.data->primary) });
    }
    return monitors;
}

TEST(XvfbServer, setMonitorsSplitsTheRootTheFirstPrimary)
{
    test::XvfbServer server(QSize(3840, 1080));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    ASSERT_TRUE(server.setMonitors({ QRect(0, 0, 1000, 1080), QRect(1000, 0, 2840, 1080) }));
    EXPECT_EQ(monitorsOf(server),
        QList<Monitor>({ { "M1", QRect(0, 0, 1000, 1080), true }, { "M2", QRect(1000, 0, 2840, 1080), false } }));
}

TEST(XvfbServer, setMonitorCheckedSendsWholeRequestsWhateverTheStackHeld)
{
    test::XvfbServer server(QSize(3840, 1080));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    QList<Monitor> expected;
    // Lengths that are no multiple of four, one that is, and zeros.
    for (const unsigned char fill : { 0x01, 0x02, 0x03, 0xff, 0x04, 0x00 }) {
        SCOPED_TRACE(int(fill));
        const Monitor wanted { "S" + QByteArray::number(fill), QRect(fill, 0, 640, 480), false };
        xcb_randr_monitor_info_t monitor {};
        monitor.name = server.atom(wanted.name.constData());
        monitor.x = std::int16_t(wanted.frame.x());
        monitor.width = std::uint16_t(wanted.frame.width());
        monitor.height = std::uint16_t(wanted.frame.height());
        soilStack(fill);
        const auto error
            = xcb::check(server.connection(), test::setMonitorChecked(server.connection(), server.root(), &monitor));
        EXPECT_FALSE(error) << int(error->error_code);
        EXPECT_EQ(xcb_connection_has_error(server.connection()), 0);
        expected.append(wanted);
    }
    QList<Monitor> made = monitorsOf(server);
    // Besides the one RandR makes of the server's output.
    made.removeIf([](const Monitor& monitor) { return monitor.frame == QRect(0, 0, 3840, 1080); });
    EXPECT_EQ(made, expected);
}

constexpr const char* kAbortChildVariable = "VELOTRINE_XVFB_ABORT_CHILD";

// The name and state fields of /proc/PID/stat ("pid (name) state …"); empty when there is no
// such process.
struct ProcessStat {
    QByteArray name;
    char state = 0;
};

ProcessStat statOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = file.readAll();
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close + 2 >= line.size())
        return {};
    return { line.mid(open + 1, close - open - 1), line[close + 2] };
}

// A zombie has ended as far as it can without its parent.
bool isRunningXvfb(qint64 pid)
{
    const ProcessStat stat = statOf(pid);
    return stat.name == "Xvfb" && stat.state != 'Z';
}

// In the child: starts a server, stops it when asked to, says its process and aborts.
void abortWithTheServerUp(bool stopped)
{
    test::XvfbServer server(QSize(320, 240));
    ASSERT_TRUE(server.isRunning());
    if (stopped) {
        ASSERT_EQ(::kill(pid_t(server.processId()), SIGSTOP), 0);
        ASSERT_TRUE(test::waitUntil([&] { return statOf(server.processId()).state == 'T'; }));
    }
    std::printf("xvfb-pid=%lld\n", server.processId());
    std::fflush(stdout);
    const rlimit noCore {};
    ::setrlimit(RLIMIT_CORE, &noCore);
    std::abort();
}

TEST(XvfbServer, itsServerEndsWithATestProcessThatAborts)
{
    if (qEnvironmentVariableIsSet(kAbortChildVariable)) {
        abortWithTheServerUp(qEnvironmentVariable(kAbortChildVariable) == QLatin1String("stopped"));
        return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    for (const char* state : { "running", "stopped" }) {
        SCOPED_TRACE(state);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kAbortChildVariable), QString::fromLatin1(state));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=XvfbServer.itsServerEndsWithATestProcessThatAborts") });
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << output.toStdString();
        const QRegularExpressionMatch said = QRegularExpression(QStringLiteral("xvfb-pid=(\\d+)")).match(output);
        ASSERT_TRUE(said.hasMatch()) << output.toStdString();
        const qint64 pid = said.captured(1).toLongLong();
        const bool ended = test::waitUntil([pid] { return !isRunningXvfb(pid); });
        if (!ended) { // not to leave it behind ourselves
            ::kill(pid_t(pid), SIGKILL);
            ::kill(pid_t(pid), SIGCONT);
        }
        EXPECT_TRUE(ended) << "Xvfb " << pid << " outlived its test process";
    }
}

} // namespace
} // namespace velotrine
