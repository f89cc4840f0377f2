#pragma once

// A private Xvfb for benchmarks: a free display number chosen by the server itself.
// With `ServerSession::own` it runs in a session of its own, as a display manager starts a
// desktop's X server: the scheduler's autogroups then share the cores between it and the
// benchmark's session (a load the benchmark starts included) instead of among all their threads.

#include <QByteArray>
#include <QProcess>
#include <QSize>
#include <QStandardPaths>

#include <unistd.h>

#include <chrono>

namespace velotrine::bench {

enum class ServerSession { benchmarks, own };

struct Server {
    QProcess process;
    QByteArray display;
    bool start(QSize size, ServerSession session = ServerSession::benchmarks)
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        if (session == ServerSession::own)
            process.setChildProcessModifier([] { ::setsid(); });
        process.start(xvfb,
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()), QStringLiteral("-nolisten"),
                QStringLiteral("tcp"), QStringLiteral("-noreset") });
        if (!process.waitForStarted(3000))
            return false;
        QByteArray number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!number.endsWith('\n') && std::chrono::steady_clock::now() < deadline
            && process.state() == QProcess::Running) {
            process.waitForReadyRead(100);
            number += process.readAllStandardOutput();
        }
        display = ':' + number.trimmed();
        return number.endsWith('\n');
    }
    ~Server()
    {
        process.terminate();
        if (!process.waitForFinished(3000))
            process.kill();
        process.waitForFinished(2000);
    }
};

} // namespace velotrine::bench
