// Typing a title in place on a real stage window on a private X server, driven by xdotool:
// a real double-click opens the edit (and it stays open), real keys type UTF-8 text, the
// platform's editing keys work, the playback and menu keys stand down, and Qt's compose
// input method turns dead_acute e into "é".

#include "App/DesignSystem/EditorTypingSession.h"
#include "Features/Editor/Playback/PlaybackHotkeys.h"
#include "Features/Editor/Preview/Chrome/StageLoadingEnvironment.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/Editor/Preview/PreviewStageGeometry.h"
#include "Features/Editor/Preview/TextEditing/CanvasTextEditSession.h"
#include "Features/EditorSession/CanvasEditorBridge.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Features/Recording/Pickers/PickerX11Child.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"
#include "Platform/Capture/X11/Xcb.h"
#include "Platform/Capture/XvfbServer.h"
#include "Render/Frame/ExportTestClips.h"
#include "Support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace velotrine {

namespace {

using test::waitUntil;

// Runs xdotool while this application goes on handling its events: xdotool binds a key
// outside the keyboard map to a spare key code for one stroke and gives it back at once, and
// an application that reads the map only after that drops the stroke.
bool runInlineXdotool(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForStarted(10000))
        return false;
    if (!waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 30000))
        return false;
    return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

void inlineXdotool(const QStringList& arguments)
{
    ASSERT_TRUE(runInlineXdotool(arguments)) << arguments.join(' ').toStdString();
}

// On a busy machine the map may still be read too late: such a stroke is tried again until
// `shows` holds (a few times at most), after `undo` takes back what a lost stroke left.
bool inlineStrokeLands(
    const QStringList& stroke, const std::function<bool()>& shows, const std::function<void()>& undo = {})
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!runInlineXdotool(stroke))
            return false;
        if (waitUntil(shows, 2000))
            return true;
        if (undo)
            undo();
    }
    return false;
}

// Puts the keysyms the typing needs that the server's keyboard map lacks on spare key codes
// for the whole test. xdotool then finds them in the map and never binds a key code for one
// stroke, a stroke an application that reads the new map too late drops. Gives them back after.
class InlineSpareKeys {
public:
    explicit InlineSpareKeys(const QList<xcb_keysym_t>& wanted)
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        m_connection = x11 ? x11->connection() : nullptr;
        if (!m_connection)
            return;
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        const int first = setup->min_keycode;
        const int count = setup->max_keycode - first + 1;
        const auto mapping = xcb::reply(xcb_get_keyboard_mapping_reply, m_connection,
            xcb_get_keyboard_mapping(m_connection, xcb_keycode_t(first), std::uint8_t(count)));
        if (!mapping || mapping->keysyms_per_keycode == 0)
            return;
        m_perKey = mapping->keysyms_per_keycode;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
        QList<xcb_keysym_t> missing = wanted;
        for (int i = 0; i < count * m_perKey; ++i)
            missing.removeAll(symbols[i]);
        // Spare codes from the top, where no keyboard puts a key.
        for (int code = count - 1; code >= 0 && !missing.isEmpty(); --code) {
            if (std::any_of(
                    symbols + code * m_perKey, symbols + (code + 1) * m_perKey, [](xcb_keysym_t k) { return k; }))
                continue;
            std::vector<xcb_keysym_t> row(std::size_t(m_perKey), missing.first());
            xcb_change_keyboard_mapping(m_connection, 1, xcb_keycode_t(first + code), m_perKey, row.data());
            m_bound.append(xcb_keycode_t(first + code));
            missing.removeFirst();
        }
        xcb_flush(m_connection);
    }
    ~InlineSpareKeys()
    {
        if (!m_connection)
            return;
        const std::vector<xcb_keysym_t> none(std::size_t(m_perKey), 0);
        for (const xcb_keycode_t code : m_bound)
            xcb_change_keyboard_mapping(m_connection, 1, code, m_perKey, none.data());
        xcb_flush(m_connection);
    }
    InlineSpareKeys(const InlineSpareKeys&) = delete;
    InlineSpareKeys& operator=(const InlineSpareKeys&) = delete;

private:
    xcb_connection_t* m_connection = nullptr;
    std::uint8_t m_perKey = 0;
    QList<xcb_keycode_t> m_bound;
};

void typesInPlaceWithRealKeys()
{
    // é, ö and the dead acute: bound before the window shows, long before they are typed.
    const InlineSpareKeys spareKeys({ 0x00e9, 0x00f6, 0xfe51 });
    QTemporaryDir package;
    TimelineTestSession testSession;
    EditorSession& session = testSession.session();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Stage"));
    auto* stage = new PreviewPlayer(session, test::stageLoadingEnvironment(package.path()), &window);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(stage);
    int undoTriggers = 0;
    int deleteTriggers = 0;
    auto* undo = new QAction(QStringLiteral("Undo"), &window);
    undo->setShortcut(QKeySequence::Undo);
    QObject::connect(undo, &QAction::triggered, [&] { ++undoTriggers; });
    auto* remove = new QAction(QStringLiteral("Delete"), &window);
    remove->setShortcut(QKeySequence(Qt::Key_Delete));
    QObject::connect(remove, &QAction::triggered, [&] { ++deleteTriggers; });
    window.addActions({ undo, remove });
    int toggles = 0;
    PlaybackHotkeys::Actions keys;
    keys.enabled = true;
    keys.onToggle = [&] { ++toggles; };
    keys.onStop = [&] { ++toggles; };
    keys.toggleKey = QKeyCombination(Qt::Key_Space);
    keys.stopKey = QKeyCombination(Qt::Key_K);
    PlaybackHotkeyCatcher catcher(keys);

    VelotrineProject project;
    project.canvas.width = 1920;
    project.canvas.height = 1080;
    project.canvas.snapToGuides = false;
    TimelineClip text = test::exportClip(ClipKind::title, TrackKind::overlays, 0, 10, {}, 1);
    TextClipStyle style = TextClipStyle::titleDefault(QStringLiteral("Title"));
    style.fontName = test::testFontFamily();
    style.boxSizing = TextClipStyle::BoxSizing::fixed;
    text.textStyle = style;
    text.transform.width = 0.5;
    text.transform.height = 0.3;
    project.timeline.clips = { text };
    PreviewPlayerInputs inputs;
    inputs.packageURL = package.path();
    inputs.project = project;
    QList<TimelineClip> commits;
    inputs.onSelectClip = [&](const QUuid& id) {
        inputs.selectedClipIDs = { id };
        stage->setInputs(inputs);
    };
    inputs.onCommitClip = [&](const TimelineClip& after, const TimelineClip&) { commits.append(after); };
    window.move(0, 0);
    window.resize(1000, 700);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.isVisible() && stage->isVisible(); }));
    window.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &window; }));
    stage->setInputs(inputs);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30000)); // mapped before any pointer event

    const QRectF fitted = stage->geometry().fitted;
    const QPoint centre = stage->mapToGlobal(stage->viewTransform().map(fitted.center()).toPoint());
    inlineXdotool({ QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
        QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
        QStringLiteral("80"), QStringLiteral("1") });
    ASSERT_TRUE(waitUntil([&] { return stage->textEdit().isEditing(); }, 10000));
    // The press that opened the edit queued the stray-focus check: once it ran, the edit is
    // still open.
    ASSERT_TRUE(test::runUntilIdle());
    ASSERT_TRUE(stage->textEdit().isEditing());
    const auto draft = [&] { return stage->textEdit().editor()->draft(); };

    inlineXdotool({ QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace") });
    ASSERT_TRUE(waitUntil([&] { return draft().isEmpty(); }, 10000)) << draft().toStdString();
    const QString typed = QString::fromUtf8("héllo wörld");
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QString expected = typed.left(i + 1);
        ASSERT_TRUE(inlineStrokeLands({ QStringLiteral("type"), typed.mid(i, 1) }, [&] { return draft() == expected; }))
            << draft().toStdString();
    }
    inlineXdotool({ QStringLiteral("key"), QStringLiteral("space"), QStringLiteral("k") });
    EXPECT_TRUE(waitUntil([&] { return draft() == QString::fromUtf8("héllo wörld k"); }, 10000))
        << draft().toStdString();
    EXPECT_EQ(toggles, 0);
    inlineXdotool({ QStringLiteral("key"), QStringLiteral("BackSpace"), QStringLiteral("BackSpace"),
        QStringLiteral("ctrl+Left") });
    EXPECT_TRUE(waitUntil([&] { return stage->textEdit().editor()->caret() == 6; }, 10000));
    inlineXdotool(
        { QStringLiteral("key"), QStringLiteral("ctrl+Right"), QStringLiteral("Home"), QStringLiteral("shift+End") });
    EXPECT_TRUE(waitUntil([&] { return stage->textEdit().editor()->selectedText() == draft(); }, 10000));
    inlineXdotool({ QStringLiteral("key"), QStringLiteral("ctrl+c"), QStringLiteral("End"), QStringLiteral("ctrl+v") });
    EXPECT_TRUE(waitUntil([&] { return draft() == QString::fromUtf8("héllo wörldhéllo wörld"); }, 10000))
        << draft().toStdString();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("héllo wörld"));
    inlineXdotool({ QStringLiteral("key"), QStringLiteral("ctrl+z"), QStringLiteral("Delete") });
    EXPECT_TRUE(waitUntil([&] { return draft() == QString::fromUtf8("héllo wörld"); }, 10000)) << draft().toStdString();
    EXPECT_EQ(undoTriggers, 0);
    EXPECT_EQ(deleteTriggers, 0);
    inlineXdotool({ QStringLiteral("key"), QStringLiteral("Return") });
    // Under the compose input method the dead key and the letter arrive as one commit.
    const QString composed = QString::fromUtf8("héllo wörld\né");
    EXPECT_TRUE(inlineStrokeLands(
        { QStringLiteral("key"), QStringLiteral("dead_acute"), QStringLiteral("e") },
        [&] { return draft() == composed; },
        [&] {
            if (draft().endsWith(u'e'))
                inlineXdotool({ QStringLiteral("key"), QStringLiteral("BackSpace") });
        }))
        << draft().toStdString();
    inlineXdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
    ASSERT_TRUE(waitUntil([&] { return !stage->textEdit().isEditing(); }, 10000));
    ASSERT_EQ(commits.size(), 1);
    EXPECT_EQ(commits[0].textStyle->text, QString::fromUtf8("héllo wörld\né"));
    EXPECT_TRUE(stage->hasFocus());
    // Without an edit the stage has no input method, and keys type nothing.
    EXPECT_FALSE(stage->testAttribute(Qt::WA_InputMethodEnabled));
    inlineXdotool({ QStringLiteral("type"), QStringLiteral("abc") });
    // Proves that nothing is typed: a slow machine can only make it pass.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(commits.size(), 1);
}

const bool kRegisteredInlineTextChildren
    = test::registerPickerChild("InlineTextEditingUnderX", "realKeys", typesInPlaceWithRealKeys);

} // namespace

TEST(InlineTextEditingX11, typesWithRealKeysAndTheComposeInputMethod)
{
    test::XvfbServer server(QSize(1280, 800));
    if (const char* missing = test::missingForPickers(server))
        VELOTRINE_SKIP_WITHOUT(missing);
    server.fillRoot(0x303030);
    test::runPickerChildren(server.displayName(), QStringLiteral("InlineTextEditingUnderX.*"), 1,
        { { QStringLiteral("QT_IM_MODULE"), QStringLiteral("compose") },
            { QStringLiteral("LANG"), QStringLiteral("C.UTF-8") },
            { QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8") } });
}

} // namespace velotrine
