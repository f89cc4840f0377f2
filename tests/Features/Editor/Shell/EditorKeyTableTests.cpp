#include "Features/Editor/Shell/EditorKeyTable.h"
#include "Features/Editor/Shell/EditorShellFixture.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers kMeta = Qt::MetaModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;

// Sends one key press to the editor as the window system would; true when it was used.
bool press(QWidget* target, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
}

struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::function<void(EditorFixture&)> setUp;
    QStringList calls;
    bool handled;
    std::function<void(EditorFixture&)> check = {};
};

TEST(EditorKeyTable, eachKeyRunsItsActionOrPassesOn_throughTheEditorWidget)
{
    auto selectClip = [](EditorFixture& f) {
        f.controller().mutate([](EditorState& s) { s.selectedClipIDs = { QUuid::createUuid() }; });
    };
    auto canvasSelection = [](EditorFixture& f) {
        f.controller().mutate([](EditorState& s) { s.editSurface = EditorEditSurface::canvas; });
        f.actions->answers.hasCanvasNudgeableSelection = true;
        f.actions->answers.hasMovableTimelineSelection = true;
    };
    auto timelineSelection = [](EditorFixture& f) { f.actions->answers.hasMovableTimelineSelection = true; };
    auto pen = [](EditorFixture& f) {
        f.controller().mutate([](EditorState& s) {
            s.canvasTool = CanvasEditTool::pen;
            s.penDraftPoints = { PathPoint {}, PathPoint {} };
        });
    };
    auto playing = [](EditorFixture& f) {
        f.controller().mutate([](EditorState& s) { s.isPlaying = true; });
        f.controller().setPlayhead(3);
    };
    const std::vector<KeyCase> cases = {
        { "I", Qt::Key_I, kNone, {}, { "setPlayAreaIn()" }, true },
        { "Shift+I", Qt::Key_I, kShift, {}, { "setPlayAreaIn()" }, true },
        { "Ctrl+I", Qt::Key_I, kCtrl, {}, {}, false },
        { "Alt+I", Qt::Key_I, kAlt, {}, {}, false },
        { "Meta+I", Qt::Key_I, kMeta, {}, {}, false },
        { "O", Qt::Key_O, kNone, {}, { "setPlayAreaOut()" }, true },
        { "Alt+O", Qt::Key_O, kAlt, {}, {}, false },
        { "Ctrl+B", Qt::Key_B, kCtrl, {}, {}, false },
        { "B", Qt::Key_B, kNone, {}, { "splitSelected()" }, true },
        { "Alt+B", Qt::Key_B, kAlt, {}, { "splitSelected()" }, true },
        { "Meta+B", Qt::Key_B, kMeta, {}, { "splitSelected()" }, true },
        { "Shift+Alt+M", Qt::Key_M, kShift | kAlt, {}, { "addRangeMarkerFromPlayArea()" }, true },
        { "Alt+M", Qt::Key_M, kAlt, {}, {}, false },
        { "M", Qt::Key_M, kNone, {}, { "addMarkerAtPlayhead()" }, true },
        { "Ctrl+M", Qt::Key_M, kCtrl, {}, {}, false },
        { "Ctrl+Shift+L", Qt::Key_L, kCtrl | kShift, {}, { "linkSelectedClips()" }, true },
        { "Ctrl+Alt+L", Qt::Key_L, kCtrl | kAlt, {}, {}, false },
        { "Ctrl+Alt+Shift+L", Qt::Key_L, kCtrl | kAlt | kShift, {}, { "unlinkSelectedClips()" }, true },
        { "L", Qt::Key_L, kNone, {}, {}, false },
        { "Ctrl+Shift+Left", Qt::Key_Left, kCtrl | kShift, {}, { "swapSelectedClipOrder(-1)" }, true },
        { "Ctrl+Shift+Right", Qt::Key_Right, kCtrl | kShift, {}, { "swapSelectedClipOrder(1)" }, true },
        { "Alt+Left", Qt::Key_Left, kAlt, {}, { "jumpToAdjacentMarker(-1)" }, true },
        { "Left on canvas", Qt::Key_Left, kNone, canvasSelection, { "nudgeCanvasSelection(-0.005,0)" }, true },
        { "Shift+Left on canvas", Qt::Key_Left, kShift, canvasSelection, { "nudgeCanvasSelection(-0.02,0)" }, true },
        { "Left on timeline", Qt::Key_Left, kNone, timelineSelection, { "nudgeTimelineSelection(-0.0333333)" }, true },
        { "Shift+Left on timeline", Qt::Key_Left, kShift, timelineSelection, { "nudgeTimelineSelection(-1)" }, true },
        { "Left with nothing", Qt::Key_Left, kNone, {}, { "nudgePlayhead(-0.0333333)" }, true },
        { "Shift+Right with nothing", Qt::Key_Right, kShift, {}, { "nudgePlayhead(1)" }, true },
        { "Z over the zoom lane", Qt::Key_Z, kNone,
            [&](EditorFixture& f) {
                playing(f);
                f.controller().timelineCallbacks().onZoomLaneHoverTime(12.5);
            },
            { "addZoom(12.5,none,none)" }, true, [](EditorFixture& f) { EXPECT_TRUE(f.state().isPlaying); } },
        { "Z elsewhere", Qt::Key_Z, kNone, playing, { "addZoom(3,none,none)" }, true,
            [](EditorFixture& f) {
                EXPECT_FALSE(f.state().isPlaying);
                EXPECT_TRUE(f.state().editorFocused);
            } },
        { "R over the canvas", Qt::Key_R, kNone,
            [&](EditorFixture& f) {
                pen(f);
                f.hooks->pointerOverCanvas = true;
            },
            {}, true,
            [](EditorFixture& f) {
                EXPECT_EQ(f.state().canvasTool, CanvasEditTool::rotate);
                EXPECT_TRUE(f.state().penDraftPoints.isEmpty());
            } },
        { "R elsewhere", Qt::Key_R, kNone, {}, { "reverseSelectedClips()" }, true },
        { "V over the canvas", Qt::Key_V, kNone,
            [](EditorFixture& f) {
                f.controller().mutate([](EditorState& s) { s.canvasTool = CanvasEditTool::rotate; });
                f.hooks->pointerOverCanvas = true;
            },
            {}, true, [](EditorFixture& f) { EXPECT_EQ(f.state().canvasTool, CanvasEditTool::select); } },
        { "V elsewhere", Qt::Key_V, kNone, {}, {}, false },
        { "F", Qt::Key_F, kNone, {}, { "freezeFrame()" }, true },
        { "Q", Qt::Key_Q, kNone, {}, { "deleteBeforePlayhead()" }, true },
        { "W", Qt::Key_W, kNone, {}, { "deleteAfterPlayhead()" }, true },
        { "Return with the pen", Qt::Key_Return, kNone, pen, { "finishPenStroke(false)" }, true },
        { "Return otherwise", Qt::Key_Return, kNone, {}, {}, false },
        { "Delete with a path point", Qt::Key_Backspace, kNone,
            [](EditorFixture& f) { f.actions->answers.deleteSelectedPathPoint = true; },
            { "deleteSelectedPathPoint()" }, true },
        { "Delete with nothing selected", Qt::Key_Backspace, kNone, {},
            { "deleteSelectedPathPoint()", "deleteBeforePlayhead()" }, true },
        { "Delete with a selection", Qt::Key_Backspace, kNone, selectClip,
            { "deleteSelectedPathPoint()", "deleteSelected()" }, true },
        { "Forward Delete with nothing selected", Qt::Key_Delete, kNone, {},
            { "deleteSelectedPathPoint()", "deleteAfterPlayhead()" }, true },
        { "Escape used by the editor", Qt::Key_Escape, kNone,
            [&](EditorFixture& f) {
                pen(f);
                f.actions->answers.handleEscapeShortcut = true;
            },
            { "handleEscapeShortcut()" }, true,
            [](EditorFixture& f) { EXPECT_EQ(f.state().canvasTool, CanvasEditTool::pen); } },
        { "Escape cancels the pen", Qt::Key_Escape, kNone, pen, { "handleEscapeShortcut()" }, true,
            [](EditorFixture& f) {
                EXPECT_EQ(f.state().canvasTool, CanvasEditTool::select);
                EXPECT_TRUE(f.state().penDraftPoints.isEmpty());
            } },
        { "Escape unused", Qt::Key_Escape, kNone, {}, { "handleEscapeShortcut()" }, false },
        { "Ctrl+A", Qt::Key_A, kCtrl, {}, { "selectAllTimelineItems()" }, true },
        { "A", Qt::Key_A, kNone, {}, {}, false },
    };

    for (const KeyCase& c : cases) {
        EditorFixture editor;
        if (c.setUp)
            c.setUp(editor);
        editor.clearCalls();
        const bool handled = press(editor.view.get(), c.key, c.modifiers);
        EXPECT_EQ(editor.calls, c.calls) << c.name;
        EXPECT_EQ(handled, c.handled) << c.name;
        if (c.check)
            c.check(editor);
    }
}

TEST(EditorKeyTable, repeatsFireTheDownAndRepeatKeys_butSelectAllOnlyOnce)
{
    EditorFixture editor;
    editor.clearCalls();
    press(editor.view.get(), Qt::Key_B, kNone, true);
    press(editor.view.get(), Qt::Key_Right, kNone, true);
    press(editor.view.get(), Qt::Key_A, kCtrl, true);
    EXPECT_EQ(editor.calls, QStringList({ "splitSelected()", "nudgePlayhead(0.0333333)" }));
}

TEST(EditorKeyTable, aFocusedTextFieldGetsEveryKey)
{
    EditorFixture editor;
    auto* field = new QLineEdit(editor.view->leftPane());
    field->show();
    field->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(field->hasFocus());
    editor.clearCalls();
    QTest::keyClicks(field, QStringLiteral("iobmzrvfqw k"));
    for (int key : { Qt::Key_Left, Qt::Key_Right, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return })
        QTest::keyClick(field, Qt::Key(key));
    QTest::keyClick(field, Qt::Key_L, kCtrl | kAlt);
    QTest::keyClick(field, Qt::Key_A, kCtrl);
    EXPECT_TRUE(editor.calls.isEmpty()) << editor.calls.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(field->text().startsWith(QStringLiteral("iobmzrvfqw"))) << field->text().toStdString();

    // Escape leaves the field instead, and the keys are the editor's again.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_TRUE(editor.calls.isEmpty());
    press(editor.view.get(), Qt::Key_M, kNone);
    EXPECT_EQ(editor.calls, QStringList({ "addMarkerAtPlayhead()" }));
}

TEST(EditorKeyTable, editableTextViewsCloseTheGate_readOnlyOnesLeaveItOpen)
{
    struct Case {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        bool typesText;
    };
    const std::vector<Case> cases = {
        { "rich text", [](QWidget* parent) { return new QTextEdit(parent); }, true },
        { "plain text", [](QWidget* parent) { return new QPlainTextEdit(parent); }, true },
        { "read-only rich text",
            [](QWidget* parent) {
                auto* view = new QTextEdit(parent);
                view->setReadOnly(true);
                return view;
            },
            false },
        { "read-only line",
            [](QWidget* parent) {
                auto* line = new QLineEdit(parent);
                line->setReadOnly(true);
                return line;
            },
            false },
    };
    for (const Case& c : cases) {
        EditorFixture editor;
        QWidget* field = c.make(editor.view->rightPane());
        field->show();
        field->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(field->hasFocus()) << c.name;
        editor.clearCalls();
        QTest::keyClick(field, Qt::Key_M);
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(editor.calls.isEmpty(), c.typesText) << c.name << ": " << editor.calls.join(' ').toStdString();
        if (!c.typesText)
            EXPECT_EQ(editor.calls.first(), QStringLiteral("addMarkerAtPlayhead()")) << c.name;
    }
}

TEST(EditorKeyTable, theEditorsTextFlagsAndTheTypingSessionCloseTheGate)
{
    const std::vector<std::pair<const char*, std::function<void(EditorFixture&)>>> gates = {
        { "typing session", [](EditorFixture& f) { f.hooks->typing = true; } },
        { "title edit",
            [](EditorFixture& f) { f.controller().mutate([](EditorState& s) { s.editingTitle = true; }); } },
        { "media search",
            [](EditorFixture& f) { f.controller().mutate([](EditorState& s) { s.mediaSearchFocused = true; }); } },
        { "bookmark rename",
            [](EditorFixture& f) {
                f.controller().mutate([](EditorState& s) { s.renamingMarkerID = QUuid::createUuid(); });
            } },
    };
    for (const auto& [name, close] : gates) {
        EditorFixture editor(std::nullopt, false);
        close(editor);
        editor.clearCalls();
        EXPECT_FALSE(editor.controller().handleKey({ Qt::Key_B, kNone, false })) << name;
        EXPECT_TRUE(editor.calls.isEmpty()) << name;
    }
}

TEST(EditorKeyTable, hotKeysRunPlaybackAndClipboard_andLeaveTextFieldsAlone)
{
    EditorFixture editor;
    editor.clearCalls();
    for (const auto& [key, modifiers] : std::vector<std::pair<int, Qt::KeyboardModifiers>> { { Qt::Key_Space, kNone },
             { Qt::Key_K, kNone }, { Qt::Key_C, kCtrl }, { Qt::Key_V, kCtrl }, { Qt::Key_D, kCtrl } })
        EXPECT_TRUE(press(editor.view.get(), key, modifiers));
    EXPECT_EQ(editor.calls,
        QStringList({ "togglePlayback()", "pausePlaybackNow()", "copyTimelineSelection()", "pasteTimelineClipboard()",
            "duplicateTimelineSelection()" }));

    // A held Space plays once.
    editor.clearCalls();
    press(editor.view.get(), Qt::Key_Space, kNone, true);
    EXPECT_TRUE(editor.calls.isEmpty());

    auto* field = new QLineEdit(editor.view->rightPane());
    field->show();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Space);
    QTest::keyClick(field, Qt::Key_K);
    QTest::keyClick(field, Qt::Key_C, kCtrl);
    EXPECT_TRUE(editor.calls.isEmpty());
    EXPECT_EQ(field->text(), QStringLiteral(" k"));
}

} // namespace
} // namespace velotrine::test
