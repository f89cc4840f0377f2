#pragma once

#include "Platform/Capture/X11/Xcb.h"
#include "Platform/Capture/XvfbServer.h"
#include "Support/EventLoopWait.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace velotrine::test {

// Picker tests run in a child process of the test binary, whose application connects to a
// private Xvfb with the xcb platform; the parent prepares the server. Child tests are
// registered only inside the child (by the variable below), so discovery never lists them.
inline constexpr const char* kPickerChildVariable = "VELOTRINE_PICKERS_UNDER_X";

inline bool isPickerChild() { return qEnvironmentVariableIsSet(kPickerChildVariable); }

// Registers `body` as the child test Suite.name.
inline bool registerPickerChild(const char* suite, const char* name, std::function<void()> body)
{
    if (!isPickerChild())
        return false;
    class Child : public ::testing::Test {
    public:
        explicit Child(std::function<void()> body)
            : m_body(std::move(body))
        {
        }
        void TestBody() override { m_body(); }

    private:
        std::function<void()> m_body;
    };
    ::testing::RegisterTest(
        suite, name, nullptr, nullptr, __FILE__, __LINE__, [body]() -> ::testing::Test* { return new Child(body); });
    return true;
}

// What the picker tests need and this machine lacks (Xvfb, which `server` tried to start,
// or xdotool); none when all is there.
inline const char* missingForPickers(const XvfbServer& server)
{
    if (!server.isRunning())
        return "Xvfb is not available";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return "xdotool is not available";
    return nullptr;
}

// Runs the child tests matching `filter` on `display`; the output when they fail.
inline void runPickerChildren(const QByteArray& display, const QString& filter, int expectedTests,
    const QList<std::pair<QString, QString>>& extraEnvironment = {})
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", QString::fromLatin1(display));
    environment.insert(QString::fromLatin1(kPickerChildVariable), "1");
    for (const auto& [name, value] : extraEnvironment)
        environment.insert(name, value);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString only = qEnvironmentVariable("VELOTRINE_PICKER_CHILD_FILTER");
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=") + (only.isEmpty() ? filter : only) });
    ASSERT_TRUE(child.waitForFinished(480000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] %1 test").arg(expectedTests))) << output.toStdString();
}

// Processes events until `done` holds or the time is up; whether it held. Without a time, the
// shared wait of Support/EventLoopWait.h (also 30 s) answers.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Once the server has handled what every client sent before (xdotool syncs as it exits),
// handles what it answered and what that queued; false while that is still busy after 30 s.
inline bool settleWithServer()
{
    QGuiApplication::sync();
    return runUntilIdle();
}

// Whether another client can take the keyboard now (and gives it back).
inline bool keyboardIsFree()
{
    xcb::Connection other = xcb::connect(nullptr);
    if (!other)
        return false;
    const xcb_window_t root = xcb::screenOf(other.get(), 0)->root;
    const auto reply = xcb::reply(xcb_grab_keyboard_reply, other.get(),
        xcb_grab_keyboard(other.get(), 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    const bool granted = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    xcb_ungrab_keyboard(other.get(), XCB_CURRENT_TIME);
    xcb_flush(other.get());
    return granted;
}

} // namespace velotrine::test
