#include "Features/Editor/Shell/EditorKeyTable.h"

#include "Features/Editor/Shell/EditorHotkeyFilter.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Features/EditorSession/EditorActionCatalog.h"
#include "Support/EventLoopWait.h"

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

using ID = EditorActionID;

// A screen recording (0–10 s), a title on the overlays (2–6 s) and a path of three points
// (6–9 s) on a lane above it.
struct KeyProject {
    QUuid screen = QUuid::createUuid();
    QUuid title = QUuid::createUuid();
    QUuid path = QUuid::createUuid();

    VelotrineProject project() const
    {
        VelotrineProject made = titledProject(QStringLiteral("Keys"));
        made.timeline.clips.append(makeClip(screen, TrackKind::screen, ClipKind::screenVideo, 0, 10));
        made.timeline.clips.append(makeClip(title, TrackKind::overlays, ClipKind::title, 2, 4));
        TimelineClip shape = makeClip(path, TrackKind::overlays, ClipKind::path, 6, 3, 1);
        ShapeClipStyle style;
        style.kind = ShapeClipStyle::Kind::path;
        style.pathPoints = { PathPoint {}, PathPoint {}, PathPoint {} };
        style.pathPoints[1].x = 0.5;
        style.pathPoints[2].y = 0.5;
        shape.shapeStyle = style;
        made.timeline.clips.append(shape);
        return made;
    }
};

struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::function<void(EditorFixture&)> setUp;
    QList<ID> ran;
    bool handled;
    std::function<void(EditorFixture&)> check = {};
};

TEST(EditorKeyTable, eachKeyRunsItsActionOrPassesOn_throughTheEditorWidget)
{
    const KeyProject ids;
    auto selectTitle = [&](EditorFixture& f) {
        f.controller().mutate([&](EditorState& s) { s.selection.selectClips({ ids.title }); });
    };
    auto canvasSelection = [&](EditorFixture& f) {
        selectTitle(f);
        f.controller().mutate([](EditorState& s) { s.editSurface = EditorEditSurface::canvas; });
    };
    auto pen = [](EditorFixture& f) {
        f.controller().mutate([](EditorState& s) {
            s.canvasTool = CanvasEditTool::pen;
            s.penDraftPoints = { PathPoint {}, PathPoint {} };
        });
    };
    auto parked = [](EditorFixture& f) { f.controller().setPlayhead(3); };
    auto playing = [](EditorFixture& f) {
        f.controller().mutate([](EditorState& s) { s.isPlaying = true; });
        f.controller().setPlayhead(3);
    };
    auto titleX = [&](double want) {
        return [&, want](EditorFixture& f) { EXPECT_NEAR(f.clip(ids.title)->transform.x, want, 1e-9); };
    };
    auto titleStart = [&](double want) {
        return [&, want](EditorFixture& f) { EXPECT_NEAR(f.clip(ids.title)->start.seconds, want, 1e-6); };
    };
    auto playhead
        = [](double want) { return [want](EditorFixture& f) { EXPECT_NEAR(f.state().playhead, want, 1e-6); }; };
    auto zoomAt = [](double want) {
        return [want](EditorFixture& f) {
            const QList<ZoomBlock>& zooms = f.app().currentProject()->timeline.zooms;
            ASSERT_EQ(zooms.size(), 1);
            EXPECT_NEAR(zooms.first().range.start.seconds, want, 1e-6);
        };
    };
    auto history = [](int steps) {
        return [steps](EditorFixture& f) { EXPECT_EQ(f.app().commandStack().undoStack().size(), steps); };
    };
    auto oneTrim = [](EditorFixture& f) {
        EXPECT_EQ(f.app().commandStack().undoStack().size(), 1) << "one trim";
        EXPECT_TRUE(f.state().selection.clipIDs().isEmpty());
    };
    const double start = 0.5; // of the default title's pose
    const std::vector<KeyCase> cases = {
        { "I", Qt::Key_I, kNone, {}, { ID::setPlayAreaIn }, true },
        { "Shift+I", Qt::Key_I, kShift, {}, { ID::setPlayAreaIn }, true },
        { "Ctrl+I", Qt::Key_I, kCtrl, {}, {}, false },
        { "Alt+I", Qt::Key_I, kAlt, {}, {}, false },
        { "Meta+I", Qt::Key_I, kMeta, {}, {}, false },
        { "O", Qt::Key_O, kNone, {}, { ID::setPlayAreaOut }, true },
        { "Alt+O", Qt::Key_O, kAlt, {}, {}, false },
        { "Ctrl+B", Qt::Key_B, kCtrl, {}, {}, false },
        { "B", Qt::Key_B, kNone, parked, { ID::split }, true, history(1) },
        { "Alt+B", Qt::Key_B, kAlt, {}, { ID::split }, true },
        { "Meta+B", Qt::Key_B, kMeta, {}, { ID::split }, true },
        { "Shift+Alt+M", Qt::Key_M, kShift | kAlt, {}, { ID::addRangeMarkerFromPlayArea }, true },
        { "Alt+M", Qt::Key_M, kAlt, {}, {}, false },
        { "M", Qt::Key_M, kNone, {}, { ID::addMarkerAtPlayhead }, true },
        // The menu items' own keys reach their actions, which the editor carries with or without a menu bar.
        { "Ctrl+M is the menu item's", Qt::Key_M, kCtrl, {}, { ID::magnetGaps }, true },
        { "Ctrl+Shift+L", Qt::Key_L, kCtrl | kShift, {}, { ID::linkSelection }, true },
        { "Ctrl+Alt+L", Qt::Key_L, kCtrl | kAlt, {}, {}, false },
        { "Ctrl+Alt+Shift+L", Qt::Key_L, kCtrl | kAlt | kShift, {}, { ID::unlinkSelection }, true },
        { "L is the menu item's", Qt::Key_L, kNone, parked, { ID::stepForward }, true, playhead(4) },
        { "Ctrl+Shift+Left", Qt::Key_Left, kCtrl | kShift, {}, { ID::swapSelectionEarlier }, true },
        { "Ctrl+Shift+Right", Qt::Key_Right, kCtrl | kShift, {}, { ID::swapSelectionLater }, true },
        { "Alt+Left", Qt::Key_Left, kAlt, {}, { ID::jumpToPreviousMarker }, true },
        { "Left on canvas", Qt::Key_Left, kNone, canvasSelection, { ID::nudgeSelectionBackward }, true,
            titleX(start - kCanvasNudgeStep) },
        { "Shift+Left on canvas", Qt::Key_Left, kShift, canvasSelection, { ID::nudgeSelectionBackward }, true,
            titleX(start - kCanvasNudgeShiftStep) },
        { "Left on timeline", Qt::Key_Left, kNone, selectTitle, { ID::nudgeSelectionBackward }, true,
            titleStart(2 - kTimelineNudgeStep) },
        { "Shift+Left on timeline", Qt::Key_Left, kShift, selectTitle, { ID::nudgeSelectionBackward }, true,
            titleStart(2 - kTimelineNudgeShiftStep) },
        { "Left with nothing", Qt::Key_Left, kNone, parked, { ID::nudgeSelectionBackward }, true,
            playhead(3 - kTimelineNudgeStep) },
        { "Shift+Right with nothing", Qt::Key_Right, kShift, parked, { ID::nudgeSelectionForward }, true,
            playhead(3 + kTimelineNudgeShiftStep) },
        { "Z over the zoom lane", Qt::Key_Z, kNone,
            [&](EditorFixture& f) {
                playing(f);
                emit f.timelineEvents().zoomLaneHovered(6.5);
            },
            { ID::addZoomAtPlayhead }, true,
            [&](EditorFixture& f) {
                zoomAt(6.5)(f);
                EXPECT_DOUBLE_EQ(f.state().playhead, 6.5) << "where the pointer is, not at the playhead";
            } },
        { "Z elsewhere", Qt::Key_Z, kNone, playing, { ID::addZoomAtPlayhead }, true,
            [&](EditorFixture& f) {
                zoomAt(3)(f);
                EXPECT_FALSE(f.state().isPlaying);
                EXPECT_TRUE(f.state().editorFocused);
            } },
        { "R over the canvas", Qt::Key_R, kNone,
            [&](EditorFixture& f) {
                pen(f);
                f.hooks->pointerOverCanvas = true;
            },
            { ID::selectRotateTool }, true,
            [](EditorFixture& f) {
                EXPECT_EQ(f.state().canvasTool, CanvasEditTool::rotate);
                EXPECT_TRUE(f.state().penDraftPoints.isEmpty());
            } },
        { "R elsewhere", Qt::Key_R, kNone, {}, { ID::reverseClips }, true },
        { "V over the canvas", Qt::Key_V, kNone,
            [](EditorFixture& f) {
                f.controller().mutate([](EditorState& s) { s.canvasTool = CanvasEditTool::rotate; });
                f.hooks->pointerOverCanvas = true;
            },
            { ID::selectSelectTool }, true,
            [](EditorFixture& f) { EXPECT_EQ(f.state().canvasTool, CanvasEditTool::select); } },
        { "V elsewhere", Qt::Key_V, kNone, {}, {}, false },
        { "F", Qt::Key_F, kNone, {}, { ID::freezeFrame }, true },
        { "Q", Qt::Key_Q, kNone, {}, { ID::deleteBeforePlayhead }, true },
        { "W", Qt::Key_W, kNone, {}, { ID::deleteAfterPlayhead }, true },
        { "Return with the pen", Qt::Key_Return, kNone, pen, { ID::finishPenStroke }, true,
            [](EditorFixture& f) { EXPECT_EQ(f.state().canvasTool, CanvasEditTool::select); } },
        { "Return otherwise", Qt::Key_Return, kNone, {}, {}, false },
        { "Delete with a path point", Qt::Key_Backspace, kNone,
            [&](EditorFixture& f) {
                f.controller().mutate([&](EditorState& s) {
                    s.selection.selectClips({ ids.path });
                    s.selectedPathPointIndex = 1;
                    s.playhead = 7;
                });
            },
            { ID::deleteSelection }, true,
            [&](EditorFixture& f) {
                EXPECT_EQ(f.clip(ids.path)->shapeStyle->pathPoints.size(), 2) << "the point alone goes";
                EXPECT_EQ(f.app().currentProject()->timeline.clips.size(), 3);
            } },
        // A trim of every clip at the playhead (3 s): the clips before it keep their starts.
        { "Delete with nothing selected", Qt::Key_Backspace, kNone, parked, { ID::deleteSelection }, true,
            [&](EditorFixture& f) {
                oneTrim(f);
                EXPECT_GT(f.clip(ids.path)->start.seconds, 0) << "a trim, not a delete";
                EXPECT_LT(f.clip(ids.screen)->duration.seconds, 10);
            } },
        { "Delete with a selection", Qt::Key_Backspace, kNone, selectTitle, { ID::deleteSelection }, true,
            [&](EditorFixture& f) {
                ASSERT_TRUE(waitUntil([&] { return f.app().currentProject()->timeline.clips.size() == 2; }));
                EXPECT_EQ(f.clip(ids.screen)->duration.seconds, 10);
            } },
        { "Forward Delete with nothing selected", Qt::Key_Delete, kNone, parked, { ID::deleteSelection }, true,
            [&](EditorFixture& f) {
                oneTrim(f);
                EXPECT_DOUBLE_EQ(f.clip(ids.screen)->start.seconds, 0);
                EXPECT_NEAR(f.clip(ids.screen)->duration.seconds, 3, 1e-6) << "cut after the playhead";
            } },
        { "Escape used by the editor", Qt::Key_Escape, kNone,
            [&](EditorFixture& f) {
                pen(f);
                selectTitle(f);
            },
            { ID::stepOutOfModes }, true,
            [](EditorFixture& f) {
                EXPECT_TRUE(f.state().selection.clipIDs().isEmpty()) << "the selection goes first";
                EXPECT_EQ(f.state().canvasTool, CanvasEditTool::pen);
            } },
        { "Escape cancels the pen", Qt::Key_Escape, kNone, pen, { ID::stepOutOfModes }, true,
            [](EditorFixture& f) {
                EXPECT_EQ(f.state().canvasTool, CanvasEditTool::select);
                EXPECT_TRUE(f.state().penDraftPoints.isEmpty());
            } },
        { "Escape unused", Qt::Key_Escape, kNone, {}, { ID::stepOutOfModes }, false },
        // The hot keys take only the plain key; the view's handler takes the others.
        { "Shift+Escape", Qt::Key_Escape, kShift, {}, { ID::stepOutOfModes }, false },
        { "Shift+Escape cancels the pen", Qt::Key_Escape, kShift, pen, { ID::stepOutOfModes }, true },
        { "Ctrl+A", Qt::Key_A, kCtrl, {}, { ID::selectAll }, true,
            [](EditorFixture& f) { EXPECT_EQ(f.state().selection.clipIDs().size(), 3); } },
        { "A", Qt::Key_A, kNone, {}, {}, false },
    };

    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFixture editor(ids.project());
        if (c.setUp)
            c.setUp(editor);
        editor.clearRuns();
        const bool handled = press(editor.view.get(), c.key, c.modifiers);
        EXPECT_EQ(editor.ran(), c.ran);
        EXPECT_EQ(handled, c.handled);
        if (c.check)
            c.check(editor);
    }
}

TEST(EditorKeyTable, repeatsFireTheDownAndRepeatKeys_butSelectAllOnlyOnce)
{
    EditorFixture editor(KeyProject().project());
    editor.clearRuns();
    press(editor.view.get(), Qt::Key_B, kNone, true);
    press(editor.view.get(), Qt::Key_Right, kNone, true);
    press(editor.view.get(), Qt::Key_A, kCtrl, true);
    EXPECT_EQ(editor.ran(), QList<ID>({ ID::split, ID::nudgeSelectionForward }));
    EXPECT_NEAR(editor.state().playhead, kTimelineNudgeStep, 1e-9);
}

TEST(EditorKeyTable, aFocusedTextFieldGetsEveryKey)
{
    EditorFixture editor;
    auto* field = new QLineEdit(editor.view->leftPane());
    field->show();
    field->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(field->hasFocus());
    editor.clearRuns();
    QTest::keyClicks(field, QStringLiteral("iobmzrvfqw k"));
    for (int key : { Qt::Key_Left, Qt::Key_Right, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return })
        QTest::keyClick(field, Qt::Key(key));
    QTest::keyClick(field, Qt::Key_L, kCtrl | kAlt);
    QTest::keyClick(field, Qt::Key_A, kCtrl);
    EXPECT_TRUE(editor.ran().isEmpty());
    EXPECT_TRUE(field->text().startsWith(QStringLiteral("iobmzrvfqw"))) << field->text().toStdString();

    // Escape leaves the field instead, and the keys are the editor's again.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_TRUE(editor.ran().isEmpty());
    press(editor.view.get(), Qt::Key_M, kNone);
    EXPECT_EQ(editor.ran(), QList<ID>({ ID::addMarkerAtPlayhead }));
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
        editor.clearRuns();
        QTest::keyClick(field, Qt::Key_M);
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(editor.ran().isEmpty(), c.typesText) << c.name;
        if (!c.typesText) {
            EXPECT_EQ(editor.ran().first(), ID::addMarkerAtPlayhead) << c.name;
        }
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
        editor.clearRuns();
        EXPECT_FALSE(editor.controller().keys().handleKey({ Qt::Key_B, kNone, false })) << name;
        EXPECT_TRUE(editor.ran().isEmpty()) << name;
    }
}

TEST(EditorKeyTable, hotKeysRunPlaybackAndClipboard_andLeaveTextFieldsAlone)
{
    EditorFixture editor;
    editor.clearRuns();
    for (const auto& [key, modifiers] : std::vector<std::pair<int, Qt::KeyboardModifiers>> { { Qt::Key_Space, kNone },
             { Qt::Key_K, kNone }, { Qt::Key_C, kCtrl }, { Qt::Key_V, kCtrl }, { Qt::Key_D, kCtrl } })
        EXPECT_TRUE(press(editor.view.get(), key, modifiers));
    EXPECT_EQ(editor.ran(),
        QList<ID>({ ID::togglePlayback, ID::pauseOnK, ID::copySelection, ID::pasteClipboard, ID::duplicateSelection }));

    // A held Space plays once.
    editor.clearRuns();
    press(editor.view.get(), Qt::Key_Space, kNone, true);
    EXPECT_TRUE(editor.ran().isEmpty());

    auto* field = new QLineEdit(editor.view->rightPane());
    field->show();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Space);
    QTest::keyClick(field, Qt::Key_K);
    QTest::keyClick(field, Qt::Key_C, kCtrl);
    EXPECT_TRUE(editor.ran().isEmpty());
    EXPECT_EQ(field->text(), QStringLiteral(" k"));
}

// The contexts a key can meet: each changes which verb some key asks for.
QList<EditorKeyContext> keyContextsToTry()
{
    EditorKeyContext plain;
    EditorKeyContext overCanvas;
    overCanvas.pointerOverCanvas = true;
    EditorKeyContext pen;
    pen.canvasTool = CanvasEditTool::pen;
    return { plain, overCanvas, pen };
}

QList<Qt::KeyboardModifiers> everyModifierSet()
{
    QList<Qt::KeyboardModifiers> sets;
    for (int bits = 0; bits < 16; ++bits) {
        Qt::KeyboardModifiers set;
        set.setFlag(Qt::ShiftModifier, bits & 1);
        set.setFlag(Qt::ControlModifier, bits & 2);
        set.setFlag(Qt::AltModifier, bits & 4);
        set.setFlag(Qt::MetaModifier, bits & 8);
        sets.append(set);
    }
    return sets;
}

QList<int> keysToTry()
{
    QList<int> keys;
    for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key)
        keys.append(key);
    for (int key = Qt::Key_0; key <= Qt::Key_9; ++key)
        keys.append(key);
    keys.append({ Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Backspace, Qt::Key_Delete,
        Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Equal, Qt::Key_Minus,
        Qt::Key_Period, Qt::Key_Comma, Qt::Key_Home, Qt::Key_End });
    return keys;
}

// Every chord an entry of the action table carries, with the entry.
QList<std::pair<QKeyCombination, const EditorActionEntry*>> everyEntryKey(const QList<EditorActionEntry>& table)
{
    QList<std::pair<QKeyCombination, const EditorActionEntry*>> keys;
    for (const EditorActionEntry& entry : table)
        for (const QKeySequence& key : entry.shortcuts)
            keys.append({ key[0], &entry });
    return keys;
}

TEST(EditorKeyTable, everyKeyTheEditorTakesIsAnEntrysKeyOrItsOwn_andOneHandlerTakesEachKey)
{
    const QList<EditorActionEntry>& table = EditorActionCatalog::entries();
    PlaybackHotkeys::Actions hotkeys;
    EditorHotkeyFilter::assignTableKeys(hotkeys);
    const QList<QKeyCombination> hotkeyKeys = { hotkeys.toggleKey, hotkeys.stopKey, hotkeys.copyKey, hotkeys.pasteKey,
        hotkeys.duplicateKey, hotkeys.escapeKey };
    // No chord is two entries' key, but for the canvas tools' letters: those are the pointer's
    // while it is over the canvas, where no verb takes them.
    const auto isCanvasTool = [](const EditorActionEntry* entry) {
        return entry->id == EditorActionID::selectRotateTool || entry->id == EditorActionID::selectSelectTool;
    };
    QSet<int> chords;
    for (const auto& [key, entry] : everyEntryKey(table)) {
        if (isCanvasTool(entry))
            continue;
        EXPECT_FALSE(chords.contains(key.toCombined())) << entry->title.toStdString();
        chords.insert(key.toCombined());
    }

    // The playback keys are exactly the keys of the entries on that path.
    QList<QKeyCombination> hotkeyPathKeys;
    for (const auto& [key, entry] : everyEntryKey(table))
        if (entry->keyPath == EditorKeyPath::hotkeys)
            hotkeyPathKeys.append(key);
    EXPECT_EQ(hotkeyPathKeys.size(), hotkeyKeys.size());
    for (const QKeyCombination key : hotkeyKeys)
        EXPECT_TRUE(hotkeyPathKeys.contains(key)) << QKeySequence(key).toString().toStdString();

    for (const EditorKeyContext& context : keyContextsToTry())
        for (const int key : keysToTry())
            for (const Qt::KeyboardModifiers modifiers : everyModifierSet()) {
                const EditorKeyPress press { key, modifiers, false };
                const QKeyCombination chord(modifiers, Qt::Key(key));
                const std::string name = QKeySequence(chord).toString().toStdString();
                const std::optional<EditorActionID> runs = resolveEditorKey(press, context, table);
                const bool claimed = editorViewClaimsKey(press, context, table);
                if (hotkeyKeys.contains(chord)) {
                    EXPECT_FALSE(claimed) << name << " is a playback key";
                }
                if (!runs) {
                    EXPECT_FALSE(claimed) << name;
                    continue;
                }
                // The entry's own key, with every modifier it names held.
                bool isEntryKey = false;
                for (const QKeySequence& bound : EditorActionCatalog::entry(*runs).shortcuts)
                    isEntryKey = isEntryKey
                        || (bound[0].key() == chord.key()
                            && (modifiers & bound[0].keyboardModifiers()) == bound[0].keyboardModifiers());
                EXPECT_TRUE(isEntryKey) << name << " is no key of "
                                        << EditorActionCatalog::entry(*runs).title.toStdString();
                // An exact chord of another entry's menu item is that item's, never the view's.
                for (const auto& [bound, entry] : everyEntryKey(table))
                    if (bound == chord && entry->id != *runs && !isCanvasTool(entry)
                        && !isCanvasTool(&EditorActionCatalog::entry(*runs))) {
                        EXPECT_FALSE(claimed) << name << " belongs to " << entry->title.toStdString();
                    }
            }
}

TEST(EditorKeyTable, anEntrysKeyIsReadFromTheTable_movingItMovesWhatTheKeyDoes)
{
    using ID = EditorActionID;
    const std::optional<ID> none;
    QList<EditorActionEntry> table = EditorActionCatalog::entries();
    const EditorKeyContext context;
    ASSERT_EQ(resolveEditorKey({ Qt::Key_B, kNone }, context, table), ID::split);
    ASSERT_FALSE(editorViewClaimsKey({ Qt::Key_B, kNone }, context, table)) << "B is the split action's own";
    ASSERT_TRUE(editorViewClaimsKey({ Qt::Key_Left, kNone }, context, table)) << "a key's nudge differs";
    ASSERT_FALSE(editorViewClaimsKey({ Qt::Key_Z, kShift }, context, table)); // "Place Zoom on Preview…"

    table[int(EditorActionID::split)].shortcuts = { QKeySequence(Qt::Key_X) };
    table[int(EditorActionID::beginPlaceZoom)].shortcuts = { QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z) };
    table[int(EditorActionID::nudgeSelectionBackward)].shortcuts = { QKeySequence(Qt::Key_Up) };
    table[int(EditorActionID::setPlayAreaIn)].shortcuts = { QKeySequence(Qt::Key_BracketLeft) };
    table[int(EditorActionID::selectAll)].shortcuts = { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A) };
    table[int(EditorActionID::stepOutOfModes)].shortcuts = { QKeySequence(Qt::Key_F2) };
    const struct {
        const char* name;
        EditorKeyPress press;
        std::optional<ID> runs;
        bool claimed;
    } cases[] = {
        // X itself is bound once, as the split action's shortcut: the view leaves it to it.
        { "X splits", { Qt::Key_X, kNone }, ID::split, false },
        { "Alt+X and Meta+X split", { Qt::Key_X, kAlt | kMeta }, ID::split, true },
        { "x's row keeps Ctrl out", { Qt::Key_X, kCtrl }, none, false },
        { "B does nothing any more", { Qt::Key_B, kNone }, none, false },
        { "Shift+Z is Z's once no menu item holds it", { Qt::Key_Z, kShift }, ID::addZoomAtPlayhead, true },
        { "Ctrl+Alt+Z is the menu's now", { Qt::Key_Z, kCtrl | kAlt }, none, false },
        { "Up nudges backwards", { Qt::Key_Up, kNone }, ID::nudgeSelectionBackward, true },
        { "Left no longer nudges", { Qt::Key_Left, kNone }, none, false },
        { "[ sets the play area's start", { Qt::Key_BracketLeft, kNone }, ID::setPlayAreaIn, true },
        { "Ctrl+[ does not", { Qt::Key_BracketLeft, kCtrl }, none, false },
        { "I does nothing any more", { Qt::Key_I, kNone }, none, false },
        { "Ctrl+Shift+A selects all", { Qt::Key_A, kCtrl | kShift }, ID::selectAll, true },
        { "Ctrl+A no longer", { Qt::Key_A, kCtrl }, none, false },
        // The hot keys deliver the Escape entry's key, so the view leaves it to them.
        { "F2 steps out of modes", { Qt::Key_F2, kNone }, ID::stepOutOfModes, false },
        { "Shift+F2 is the view's", { Qt::Key_F2, kShift }, ID::stepOutOfModes, true },
        { "Escape no longer", { Qt::Key_Escape, kNone }, none, false },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(resolveEditorKey(row.press, context, table), row.runs);
        EXPECT_EQ(editorViewClaimsKey(row.press, context, table), row.claimed);
    }
}

} // namespace
} // namespace velotrine::test
