#include "Features/Recording/RecordingStopHotkey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

struct GrabLog {
    int arms = 0, disarms = 0;
    bool grants = true;
    std::function<void()> onChord;
};

class FakeGrab final : public StopChordGrab {
public:
    explicit FakeGrab(std::shared_ptr<GrabLog> log)
        : m_log(std::move(log))
    {
    }
    bool arm(std::function<void()> onChord) override
    {
        ++m_log->arms;
        if (!m_log->grants)
            return false;
        m_log->onChord = std::move(onChord);
        return true;
    }
    void disarm() override
    {
        ++m_log->disarms;
        m_log->onChord = nullptr;
    }

private:
    std::shared_ptr<GrabLog> m_log;
};

// Counts the key presses that reach it.
class KeyCounter final : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

void drain()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

TEST(RecordingStopHotkey, theChordIsCtrlShiftSAndNothingElse)
{
    struct Case {
        Qt::KeyboardModifiers modifiers;
        QString characters;
        bool stops;
    };
    const Case cases[] = {
        { Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("S"), true },
        { Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("s"), true },
        // Caps Lock and the keypad flag are not looked at.
        { Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier, QStringLiteral("S"), true },
        { Qt::ControlModifier, QStringLiteral("s"), false },
        { Qt::ShiftModifier, QStringLiteral("S"), false },
        { Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, QStringLiteral("S"), false },
        { Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier, QStringLiteral("S"), false },
        { Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("D"), false },
        { Qt::ControlModifier | Qt::ShiftModifier, QString(), false },
        { Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("ss"), false },
    };
    for (const Case& entry : cases)
        EXPECT_EQ(RecordingStopHotkey::isStopChord(entry.modifiers, entry.characters), entry.stops)
            << int(entry.modifiers) << " " << entry.characters.toStdString();
}

TEST(RecordingStopHotkey, theHandlerIsReadWhenItsTaskRunsAndArmingTwiceKeepsOne)
{
    auto log = std::make_shared<GrabLog>();
    RecordingStopHotkey hotkey(std::make_unique<FakeGrab>(log));
    int first = 0, second = 0;
    hotkey.start([&first] { ++first; });
    hotkey.start([&second] { ++second; });
    EXPECT_EQ(log->arms, 2);
    EXPECT_TRUE(hotkey.isWatchingDesktop());
    ASSERT_TRUE(log->onChord);
    log->onChord();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    hotkey.stop();
    EXPECT_FALSE(hotkey.isArmed());
    EXPECT_FALSE(log->onChord);
    hotkey.stop(); // nothing armed: nothing happens
}

TEST(RecordingStopHotkey, insideTheApplicationTheChordIsSwallowed)
{
    struct Case {
        bool desktopGrab;
        int expectedStops; // with the desktop grab the replayed press is its business
    };
    for (const Case entry : { Case { false, 1 }, Case { true, 0 } }) {
        auto log = std::make_shared<GrabLog>();
        log->grants = entry.desktopGrab;
        RecordingStopHotkey hotkey(std::make_unique<FakeGrab>(log));
        int stops = 0;
        hotkey.start([&stops] { ++stops; });
        KeyCounter field;
        QKeyEvent chord(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("\x13"));
        QApplication::sendEvent(&field, &chord);
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&field, &letter);
        EXPECT_EQ(field.keys, QList<int> { Qt::Key_A }); // other keys go on as usual
        EXPECT_EQ(stops, 0); // never inside the event's own handling
        drain();
        EXPECT_EQ(stops, entry.expectedStops);

        // A press whose task runs after stop() does nothing.
        QKeyEvent again(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QApplication::sendEvent(&field, &again);
        hotkey.stop();
        drain();
        EXPECT_EQ(stops, entry.expectedStops);
        QKeyEvent disarmed(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("S"));
        QApplication::sendEvent(&field, &disarmed);
        EXPECT_EQ(field.keys, (QList<int> { Qt::Key_A, Qt::Key_S })); // no longer swallowed
    }
}

} // namespace
} // namespace velotrine
