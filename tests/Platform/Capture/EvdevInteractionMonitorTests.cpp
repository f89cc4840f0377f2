// Keys from the kernel's input devices, as the Wayland route records them: real input_event
// records written into a FIFO that the monitor reads like a device.

#include "Platform/Capture/Evdev/EvdevInteractionMonitor.h"
#include "Support/EventLoopWait.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <vector>

namespace velotrine {
namespace {

// Dated `agoMs` before now on the monotonic clock, as a device set to it dates its events.
input_event keyEvent(std::uint16_t code, std::int32_t value, int agoMs = 0)
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t us = std::int64_t(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000 - std::int64_t(agoMs) * 1000;
    input_event event {};
    event.input_event_sec = decltype(event.input_event_sec)(us / 1'000'000);
    event.input_event_usec = decltype(event.input_event_usec)(us % 1'000'000);
    event.type = EV_KEY;
    event.code = code;
    event.value = value;
    return event;
}

input_event syncEvent()
{
    input_event event {};
    event.type = EV_SYN;
    event.code = SYN_REPORT;
    return event;
}

class EvdevInteractionMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The labels must not depend on the machine's keyboard settings.
        qputenv("XKB_DEFAULT_LAYOUT", "us");
        ASSERT_TRUE(m_folder.isValid());
        m_fifo = m_folder.filePath(QStringLiteral("event0"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(m_fifo).constData(), 0600), 0);
    }
    void TearDown() override
    {
        if (m_writer >= 0)
            ::close(m_writer);
        qunsetenv("XKB_DEFAULT_LAYOUT");
    }

    void startMonitor(EvdevInteractionMonitor& monitor)
    {
        monitor.setOnEvent([this](const InteractionEvent& event) { m_events.push_back(event); });
        monitor.start();
        ASSERT_EQ(monitor.openDevices(), 1);
        m_writer = ::open(QFile::encodeName(m_fifo).constData(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(m_writer, 0);
    }

    void write(const std::vector<input_event>& events)
    {
        const auto bytes = ssize_t(events.size() * sizeof(input_event));
        ASSERT_EQ(::write(m_writer, events.data(), std::size_t(bytes)), bytes);
    }

    std::vector<QString> labels() const
    {
        std::vector<QString> result;
        for (const InteractionEvent& event : m_events)
            if (event.keyLabel)
                result.push_back(*event.keyLabel);
        return result;
    }

    QTemporaryDir m_folder;
    QString m_fifo;
    int m_writer = -1;
    std::vector<InteractionEvent> m_events;
};

TEST_F(EvdevInteractionMonitorTest, recordsShortcutsWithTheirModifiersAndNotTheButtons)
{
    EvdevInteractionMonitor monitor({ m_fifo });
    startMonitor(monitor);
    write({
        keyEvent(KEY_LEFTCTRL, 1, 400),
        syncEvent(),
        keyEvent(KEY_C, 1, 390),
        syncEvent(),
        keyEvent(KEY_C, 0, 350),
        keyEvent(KEY_LEFTCTRL, 0, 340),
        syncEvent(),
        // A click has no place on the screen here: it is left out.
        keyEvent(BTN_LEFT, 1, 300),
        keyEvent(BTN_LEFT, 0, 250),
        syncEvent(),
        keyEvent(KEY_LEFTSHIFT, 1, 200),
        keyEvent(KEY_TAB, 1, 190),
        keyEvent(KEY_TAB, 0, 150),
        keyEvent(KEY_LEFTSHIFT, 0, 140),
        syncEvent(),
    });
    ASSERT_TRUE(test::waitUntil([&] { return labels().size() >= 2; }));
    EXPECT_EQ(labels(), (std::vector<QString> { QStringLiteral("⌃C"), QStringLiteral("⇧⇥") }));
    for (const InteractionEvent& event : m_events)
        EXPECT_EQ(event.kind, InteractionEventKind::keyActivity);
}

TEST_F(EvdevInteractionMonitorTest, aDeviceThatGoesAwayEndsQuietlyAndStopClosesIt)
{
    EvdevInteractionMonitor monitor({ m_fifo, m_folder.filePath(QStringLiteral("missing")) });
    monitor.setOnEvent([this](const InteractionEvent& event) { m_events.push_back(event); });
    monitor.start();
    EXPECT_EQ(monitor.openDevices(), 1) << "a device that cannot be opened is skipped";
    m_writer = ::open(QFile::encodeName(m_fifo).constData(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(m_writer, 0);
    write({ keyEvent(KEY_LEFTCTRL, 1), keyEvent(KEY_V, 1), keyEvent(KEY_V, 0), keyEvent(KEY_LEFTCTRL, 0) });
    ASSERT_TRUE(test::waitUntil([&] { return !labels().empty(); }));
    ::close(m_writer); // the device is unplugged
    m_writer = -1;
    QCoreApplication::processEvents();
    monitor.stop();
    EXPECT_EQ(monitor.openDevices(), 0);
    EXPECT_EQ(labels(), (std::vector<QString> { QStringLiteral("⌃V") }));
}

} // namespace
} // namespace velotrine
