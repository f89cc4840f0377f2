#pragma once

// A private Xvfb for benchmarks: a free display number chosen by the server itself.

#include <QByteArray>
#include <QProcess>
#include <QSize>
#include <QStandardPaths>

#include <chrono>

namespace velotrine::bench {

struct Server {
    QProcess process;
    QByteArray display;
    bool start(QSize size)
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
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
