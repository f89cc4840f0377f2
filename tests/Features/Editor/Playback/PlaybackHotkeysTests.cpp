#include "Features/Editor/Playback/PlaybackHotkeys.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "Features/Editor/PreviewCanvasHotkeys.h"
#include "Features/Editor/Shell/EditorHotkeyFilter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace velotrine::test {
namespace {

// A widget that records the keys that reach it.
class KeyRecorder final : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
};

// An editor-like window: a text view, a numeric field, an editable combo box, a line edit
// and the canvas catcher, with a Playback menu item bound to Space and an Edit item bound to
// Ctrl+C.
class PlaybackHotkeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* column = new QVBoxLayout(&window);
        text = new QTextEdit(&window);
        number = new QDoubleSpinBox(&window);
        number->setRange(0, 1000);
        combo = new QComboBox(&window);
        combo->setEditable(true);
        line = new QLineEdit(&window);
        canvas = new KeyRecorder;
        canvas->setFocusPolicy(Qt::StrongFocus);
        canvas->setMinimumSize(200, 100);
        for (QWidget* w : { static_cast<QWidget*>(text), static_cast<QWidget*>(number), static_cast<QWidget*>(combo),
                 static_cast<QWidget*>(line), static_cast<QWidget*>(canvas) })
            column->addWidget(w);
        menuSpace = new QAction(QStringLiteral("Play"), &window);
        menuSpace->setShortcut(QKeySequence(Qt::Key_Space));
        window.addAction(menuSpace);
        QObject::connect(menuSpace, &QAction::triggered, [this] { ++menuToggles; });
        menuCopy = new QAction(QStringLiteral("Copy"), &window);
        menuCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
        window.addAction(menuCopy);
        QObject::connect(menuCopy, &QAction::triggered, [this] { ++menuCopies; });
        window.resize(400, 500);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        typing.attach(&window);
        PreviewCanvasHotkeys::setActive(canvas);
        catcher = std::make_unique<PlaybackHotkeyCatcher>(actions());
    }

    void TearDown() override
    {
        catcher.reset();
        PreviewCanvasHotkeys::resign(canvas);
    }

    PlaybackHotkeys::Actions actions()
    {
        PlaybackHotkeys::Actions a;
        a.enabled = true;
        a.onToggle = [this] {
            ++toggles;
            focusAtAction = QApplication::focusWidget();
            endingsAtAction = endings.count();
        };
        a.onStop = [this] { ++stops; };
        a.onEscape = [this] {
            ++escapes;
            return escapeUsesKey;
        };
        a.onCopy = [this] { ++copies; };
        a.onPaste = [this] { ++pastes; };
        a.onDuplicate = [this] { ++duplicates; };
        EditorHotkeyFilter::assignTableKeys(a);
        return a;
    }

    void focus(QWidget* w)
    {
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    // Presses and releases a key on the focus widget, as a keyboard does.
    static void type(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        QTest::keyClick(target, Qt::Key(key), modifiers);
        QApplication::processEvents();
    }

    EditorTypingSession typing;
    QWidget window;
    QTextEdit* text;
    QDoubleSpinBox* number;
    QComboBox* combo;
    QLineEdit* line;
    KeyRecorder* canvas;
    QAction* menuSpace;
    QAction* menuCopy;
    std::unique_ptr<PlaybackHotkeyCatcher> catcher;
    QSignalSpy endings { &typing, &EditorTypingSession::endTextEditingRequested };
    int toggles = 0, stops = 0, escapes = 0, copies = 0, pastes = 0, duplicates = 0;
    int menuToggles = 0, menuCopies = 0;
    bool escapeUsesKey = true;
    QWidget* focusAtAction = nullptr;
    qsizetype endingsAtAction = -1;
};

TEST_F(PlaybackHotkeysTest, keysTypeInFreeFormTextAndPlayFromFieldsAndTheCanvas)
{
    struct Case {
        const char* where;
        QWidget* focused;
        int key;
        int toggles;
        int stops;
        bool focusToCanvas;
    };
    const Case cases[] = {
        { "text view, Space", text, Qt::Key_Space, 0, 0, false },
        { "text view, K", text, Qt::Key_K, 0, 0, false },
        { "text view, a letter", text, Qt::Key_A, 0, 0, false },
        { "line edit, Space", line, Qt::Key_Space, 0, 0, false },
        { "numeric field, Space", number, Qt::Key_Space, 1, 0, true },
        { "editable combo box, Space", combo, Qt::Key_Space, 1, 0, true },
        { "editable combo box, K", combo, Qt::Key_K, 0, 1, true },
        { "canvas, Space", canvas, Qt::Key_Space, 1, 0, true },
        { "canvas, K", canvas, Qt::Key_K, 0, 1, true },
    };
    for (const Case& c : cases) {
        toggles = stops = menuToggles = 0;
        text->clear();
        line->clear();
        focus(c.focused);
        type(c.key);
        EXPECT_EQ(toggles, c.toggles) << c.where;
        EXPECT_EQ(stops, c.stops) << c.where;
        EXPECT_EQ(menuToggles, 0) << c.where << ": the Playback menu item never fires beside the filter";
        EXPECT_EQ(canvas->hasFocus(), c.focusToCanvas) << c.where;
    }
    toggles = stops = 0;
    focus(text);
    QTest::keyClicks(text, QStringLiteral("k a"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("k a")) << "typed where the cursor is";
    EXPECT_EQ(toggles + stops, 0);
    QApplication::processEvents();
    EXPECT_TRUE(typing.isTyping());
}

TEST_F(PlaybackHotkeysTest, theKeysAreTheOnesInstalled_noOtherKeyPlaysOrCopies)
{
    PlaybackHotkeys::Actions moved = actions();
    moved.toggleKey = QKeyCombination(Qt::Key_P);
    moved.stopKey = QKeyCombination(Qt::ShiftModifier, Qt::Key_P);
    moved.copyKey = QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_C);
    moved.escapeKey = QKeyCombination(Qt::Key_F2);
    catcher->update(moved);
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        int toggles;
        int stops;
        int copies;
        int escapes = 0;
    } cases[] = {
        { "P plays", Qt::Key_P, Qt::NoModifier, 1, 0, 0 },
        { "Shift+P stops", Qt::Key_P, Qt::ShiftModifier, 0, 1, 0 },
        { "Space does not", Qt::Key_Space, Qt::NoModifier, 0, 0, 0 },
        { "K does not", Qt::Key_K, Qt::NoModifier, 0, 0, 0 },
        { "Ctrl+Alt+C copies", Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, 0, 0, 1 },
        { "Ctrl+C does not", Qt::Key_C, Qt::ControlModifier, 0, 0, 0 },
        { "F2 steps out of modes", Qt::Key_F2, Qt::NoModifier, 0, 0, 0, 1 },
        { "Escape does not", Qt::Key_Escape, Qt::NoModifier, 0, 0, 0, 0 },
    };
    for (const auto& row : cases) {
        toggles = stops = copies = escapes = 0;
        focus(canvas);
        type(row.key, row.modifiers);
        EXPECT_EQ(toggles, row.toggles) << row.name;
        EXPECT_EQ(stops, row.stops) << row.name;
        EXPECT_EQ(copies, row.copies) << row.name;
        EXPECT_EQ(escapes, row.escapes) << row.name;
    }
    // Escape still leaves a text field.
    focus(line);
    type(Qt::Key_Escape);
    EXPECT_FALSE(line->hasFocus());
    EXPECT_EQ(escapes, 0);
    EXPECT_EQ(menuToggles, 1) << "Space is the menu item's again";
    EXPECT_EQ(menuCopies, 1) << "Ctrl+C is the menu item's again";
}

TEST_F(PlaybackHotkeysTest, aPlaybackKeyLeavesTheFieldBeforeItActs)
{
    focus(number);
    number->selectAll();
    QSignalSpy finished(number, &QDoubleSpinBox::editingFinished);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
    EXPECT_EQ(number->text().toDouble(), 12) << "digits type into the numeric field";
    const qsizetype before = endings.count();
    type(Qt::Key_Space);
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(focusAtAction, canvas) << "the canvas has the focus when playback toggles";
    EXPECT_GT(endingsAtAction, before) << "end-text-editing came first";
    EXPECT_GE(finished.count(), 1) << "the field committed its value";
    EXPECT_DOUBLE_EQ(number->value(), 12);
}

TEST_F(PlaybackHotkeysTest, escapeLeavesTextAndOtherwiseAsksTheEditor)
{
    focus(text);
    const qsizetype before = endings.count();
    type(Qt::Key_Escape);
    EXPECT_FALSE(text->hasFocus());
    EXPECT_TRUE(canvas->hasFocus()) << "a text view gives the focus to the canvas";
    EXPECT_GT(endings.count(), before);
    EXPECT_EQ(escapes, 0);
    QApplication::processEvents();
    EXPECT_FALSE(typing.isTyping());

    canvas->keys.clear();
    type(Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);
    EXPECT_TRUE(canvas->keys.isEmpty()) << "the editor used it";
    escapeUsesKey = false;
    type(Qt::Key_Escape);
    EXPECT_EQ(canvas->keys, QList<int> { Qt::Key_Escape }) << "an unused Escape goes on";
    PlaybackHotkeys::Actions noEscape = actions();
    noEscape.onEscape = {};
    catcher->update(noEscape);
    type(Qt::Key_Escape);
    EXPECT_EQ(canvas->keys.size(), 2);
    EXPECT_EQ(escapes, 2);
}

TEST_F(PlaybackHotkeysTest, modifiersRepeatsDialogsAndInactivityLeaveKeysAlone)
{
    focus(canvas);
    struct Case {
        const char* what;
        Qt::KeyboardModifiers modifiers;
        int key;
        bool toggles;
    };
    for (const Case& c : { Case { "Shift+Space", Qt::ShiftModifier, Qt::Key_Space, false },
             Case { "Alt+K", Qt::AltModifier, Qt::Key_K, false },
             Case { "Ctrl+Space", Qt::ControlModifier, Qt::Key_Space, false },
             Case { "keypad Space", Qt::KeypadModifier, Qt::Key_Space, true },
             Case { "AltGr Space", Qt::GroupSwitchModifier, Qt::Key_Space, true } }) {
        toggles = stops = 0;
        type(c.key, c.modifiers);
        EXPECT_EQ(toggles + stops > 0, c.toggles) << c.what;
    }

    toggles = 0;
    type(Qt::Key_Space);
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(canvas, &repeat);
    }
    EXPECT_EQ(toggles, 1) << "a held Space toggles once";

    QDialog sheet(&window);
    sheet.setModal(true);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    toggles = 0;
    QTest::keyClick(&sheet, Qt::Key_Space);
    QTest::keyClick(canvas, Qt::Key_Space);
    EXPECT_EQ(toggles, 0) << "a modal dialog takes no playback keys";
    sheet.close();
    QApplication::processEvents();

    // Another application active: none of ours is the active window.
    QApplication::setActiveWindow(nullptr);
    ASSERT_FALSE(QApplication::activeWindow());
    QTest::keyClick(canvas, Qt::Key_Space);
    EXPECT_EQ(toggles, 0) << "no active window takes no playback keys";
}

TEST_F(PlaybackHotkeysTest, clipboardKeysGoToTheEditorUnlessTextHasTheFocus)
{
    focus(canvas);
    type(Qt::Key_C, Qt::ControlModifier);
    type(Qt::Key_V, Qt::ControlModifier);
    type(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(pastes, 1);
    EXPECT_EQ(duplicates, 1);
    EXPECT_EQ(menuCopies, 0) << "swallowed";

    PlaybackHotkeys::Actions noCopy = actions();
    noCopy.onCopy = {};
    catcher->update(noCopy);
    type(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(menuCopies, 1) << "without an action it reaches the Edit menu";

    catcher->update(actions());
    focus(line);
    line->setText(QStringLiteral("field text"));
    line->selectAll();
    QApplication::clipboard()->clear();
    type(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("field text"));
}

TEST_F(PlaybackHotkeysTest, afterTheCatcherGoesEveryKeyPassesThrough)
{
    catcher.reset();
    focus(canvas);
    canvas->keys.clear();
    type(Qt::Key_Space);
    type(Qt::Key_K);
    type(Qt::Key_Escape);
    type(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(toggles + stops + escapes + copies, 0);
    EXPECT_EQ(menuToggles, 1) << "the menu item gets its Space back";
    EXPECT_EQ(menuCopies, 1);
    EXPECT_TRUE(canvas->keys.contains(Qt::Key_K));
    EXPECT_TRUE(canvas->keys.contains(Qt::Key_Escape));

    // An older catcher going does not take the newer one's actions.
    auto first = std::make_unique<PlaybackHotkeyCatcher>(actions());
    auto second = std::make_unique<PlaybackHotkeyCatcher>(actions());
    first.reset();
    type(Qt::Key_Space);
    EXPECT_EQ(toggles, 1);
}

// A button that opens a field for typing (a rename) keeps the focus in the field after its
// click, so the letters typed next go into the field, not to the editor's keys.
TEST_F(PlaybackHotkeysTest, aClickThatFocusesAFieldLeavesTheFocusThere)
{
    auto* rename = new QPushButton(QStringLiteral("Rename"), &window);
    window.layout()->addWidget(rename);
    QObject::connect(rename, &QPushButton::clicked, line, [this] { line->setFocus(Qt::OtherFocusReason); });
    focus(canvas);
    QTest::mouseClick(rename, Qt::LeftButton);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(line->hasFocus());
    type(Qt::Key_Space);
    EXPECT_EQ(toggles, 0) << "Space types into the field";
    EXPECT_EQ(line->text(), QStringLiteral(" "));
}

// Two project windows: a key acts in the editor of the window it was typed in, whichever
// editor was made last; a window of neither takes the newest one's.
TEST_F(PlaybackHotkeysTest, eachWindowsKeysReachItsOwnEditor)
{
    catcher = std::make_unique<PlaybackHotkeyCatcher>(actions(), &window);
    QWidget other;
    auto* otherCanvas = new KeyRecorder;
    otherCanvas->setFocusPolicy(Qt::StrongFocus);
    (new QVBoxLayout(&other))->addWidget(otherCanvas);
    int otherToggles = 0;
    int otherPastes = 0;
    PlaybackHotkeys::Actions theirs = actions();
    theirs.onToggle = [&] { ++otherToggles; };
    theirs.onPaste = [&] { ++otherPastes; };
    auto otherCatcher = std::make_unique<PlaybackHotkeyCatcher>(theirs, &other);
    PreviewCanvasHotkeys::setActive(otherCanvas); // shown last

    focus(number);
    type(Qt::Key_Space);
    type(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(focusAtAction, canvas) << "out of the field to this window's canvas";
    EXPECT_EQ(pastes, 1);
    EXPECT_EQ(otherToggles + otherPastes, 0) << "the editor made last is not this window's";

    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    focus(otherCanvas);
    type(Qt::Key_Space);
    type(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(otherToggles, 1);
    EXPECT_EQ(otherPastes, 1);
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(pastes, 1);

    QWidget stray;
    stray.setFocusPolicy(Qt::StrongFocus);
    stray.show();
    stray.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&stray));
    focus(&stray);
    type(Qt::Key_Space);
    EXPECT_EQ(otherToggles, 2) << "a window of no editor: the newest";
    otherCatcher.reset();
    type(Qt::Key_Space);
    EXPECT_EQ(toggles, 2) << "then the one that is left";
    PreviewCanvasHotkeys::resign(otherCanvas);
}

TEST_F(PlaybackHotkeysTest, clicksIntoTextMarkTypingAndClicksElsewhereEndIt)
{
    focus(line);
    typing.refresh();
    EXPECT_TRUE(typing.isTyping());
    const qsizetype before = endings.count();
    QTest::mouseClick(canvas, Qt::LeftButton);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_GT(endings.count(), before) << "a click outside text ends editing after it is delivered";
    EXPECT_FALSE(line->hasFocus());
    EXPECT_FALSE(typing.isTyping());
    QTest::mouseClick(text->viewport(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(typing.isTyping());
}

TEST(EditorTypingSession, typingFollowsAnEditableTextInputOfTheActiveWindow)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* editable = new QLineEdit(&window);
    auto* locked = new QLineEdit(&window);
    locked->setReadOnly(true);
    auto* number = new QDoubleSpinBox(&window);
    auto* plain = new QWidget(&window);
    plain->setFocusPolicy(Qt::StrongFocus);
    for (QWidget* w :
        { static_cast<QWidget*>(editable), static_cast<QWidget*>(locked), static_cast<QWidget*>(number), plain })
        layout->addWidget(w);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EditorTypingSession session;
    session.attach(&window);
    struct Case {
        QWidget* focused;
        bool typing;
    };
    for (const Case& c :
        { Case { editable, true }, Case { locked, false }, Case { number, true }, Case { plain, false } }) {
        c.focused->setFocus();
        QApplication::processEvents();
        session.refresh();
        EXPECT_EQ(session.isTyping(), c.typing) << c.focused->metaObject()->className();
    }
    QWidget other;
    auto* field = new QLineEdit(&other);
    EditorTypingSession otherSession;
    otherSession.attach(&other);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    field->setFocus();
    QApplication::processEvents();
    session.refresh();
    otherSession.refresh();
    EXPECT_FALSE(session.isTyping()) << "a field of another editor's window";
    EXPECT_TRUE(otherSession.isTyping());
    EXPECT_EQ(EditorTypingSession::of(field), &otherSession);
    EXPECT_EQ(EditorTypingSession::of(editable), &session);

    editable->setFocus();
    QApplication::setActiveWindow(nullptr);
    session.refresh();
    ASSERT_FALSE(QApplication::activeWindow());
    EXPECT_FALSE(session.isTyping()) << "no active window, no typing";
}

TEST(EditorWindowFocus, activatesAWindowFromAnyThread)
{
    EditorWindowFocus::activate(nullptr); // nothing to do, nothing breaks
    QWidget first;
    QWidget second;
    first.show();
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    second.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&second));
    std::unique_ptr<QThread> worker(QThread::create([&] { EditorWindowFocus::activate(&first); }));
    worker->start();
    // The worker waits for the main thread, which runs the call while it waits here.
    while (!worker->wait(10))
        QApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&first));
}

} // namespace
} // namespace velotrine::test
