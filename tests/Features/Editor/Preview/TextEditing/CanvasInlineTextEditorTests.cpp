#include "Features/Editor/Preview/TextEditing/CanvasInlineTextEditor.h"

#include "Core/Text/TextFonts.h"
#include "Support/TestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

CanvasInlineTextEditor::Look inlineLook(double width = 400, double height = 200)
{
    TextClipStyle style;
    style.fontName = test::testFontFamily();
    style.fontSize = 30;
    CanvasInlineTextEditor::Look look;
    look.text = StyledText::attributedString(style, 30, 1, StrokePaint::fill(), std::nullopt);
    look.box = QSizeF(width, height);
    look.textRect = QRectF(0, 0, width, height);
    look.vertical = TextClipStyle::VerticalAnchor::middle;
    return look;
}

CanvasInlineTextEditor::KeyResult press(
    CanvasInlineTextEditor& editor, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    return editor.keyPress(event);
}

void typeText(CanvasInlineTextEditor& editor, const QString& text)
{
    for (const QChar c : text)
        press(editor, c == u' ' ? Qt::Key_Space : Qt::Key_A, Qt::NoModifier, QString(c));
}

TEST(CanvasInlineTextEditor, startsWithTheCaretAfterTheTextAndNothingSelected)
{
    const CanvasInlineTextEditor editor(QStringLiteral("abc"), inlineLook());
    EXPECT_EQ(editor.caret(), 3);
    EXPECT_EQ(editor.anchor(), 3);
    EXPECT_FALSE(editor.hasSelection());
}

// The editing keys, each from a draft and a caret, with the draft and selection they leave.
TEST(CanvasInlineTextEditor, theEditingKeysMoveSelectAndEditAsThePlatformBindsThem)
{
    struct Case {
        const char* name;
        QString text;
        qsizetype steps; // Right presses from the start, one grapheme each
        int key;
        Qt::KeyboardModifiers modifiers;
        QString typed;
        QString draft;
        qsizetype expectedCaret;
        qsizetype expectedAnchor;
    };
    const QString emoji = QString::fromUtf8("a\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"); // a + thumbs up + skin tone
    const QString accent = QString::fromUtf8("e\xCC\x81x"); // e + combining acute, x
    const Case cases[] = {
        { "printable", "ab", 2, Qt::Key_C, Qt::NoModifier, "c", "abc", 3, 3 },
        { "space types", "ab", 2, Qt::Key_Space, Qt::NoModifier, " ", "ab ", 3, 3 },
        { "K types", "ab", 2, Qt::Key_K, Qt::NoModifier, "k", "abk", 3, 3 },
        { "backspace takes the whole emoji", emoji, emoji.size(), Qt::Key_Backspace, Qt::NoModifier, "", "a", 1, 1 },
        { "left steps over an accented letter", accent, 1, Qt::Key_Left, Qt::NoModifier, "", accent, 0, 0 },
        { "delete takes a letter with its accent", accent, 0, Qt::Key_Delete, Qt::NoModifier, "", "x", 0, 0 },
        { "ctrl right jumps a word", "hello big world", 0, Qt::Key_Right, Qt::ControlModifier, "", "hello big world", 6,
            6 },
        { "ctrl left jumps back a word", "hello big world", 15, Qt::Key_Left, Qt::ControlModifier, "",
            "hello big world", 10, 10 },
        { "shift end selects to the line end", "one\ntwo", 0, Qt::Key_End, Qt::ShiftModifier, "", "one\ntwo", 3, 0 },
        { "home goes to the line start", "one\ntwo", 6, Qt::Key_Home, Qt::NoModifier, "", "one\ntwo", 4, 4 },
        { "return adds a line", "ab", 1, Qt::Key_Return, Qt::NoModifier, "\r", "a\nb", 2, 2 },
        { "enter adds a line", "ab", 2, Qt::Key_Enter, Qt::NoModifier, "\r", "ab\n", 3, 3 },
        { "tab types a tab", "ab", 2, Qt::Key_Tab, Qt::NoModifier, "\t", "ab\t", 3, 3 },
        { "ctrl backspace deletes the word start", "hello world", 11, Qt::Key_Backspace, Qt::ControlModifier, "",
            "hello ", 6, 6 },
        { "a control character is not typed", "ab", 2, Qt::Key_B, Qt::ControlModifier, "\x02", "ab", 2, 2 },
    };
    for (const Case& c : cases) {
        CanvasInlineTextEditor editor(c.text, inlineLook());
        editor.pressAt(QPointF(-1000, -1000), false); // to the start
        for (qsizetype i = 0; i < c.steps; ++i)
            press(editor, Qt::Key_Right);
        const auto result = press(editor, c.key, c.modifiers, c.typed);
        EXPECT_NE(result, CanvasInlineTextEditor::KeyResult::endRequested) << c.name;
        EXPECT_EQ(editor.draft(), c.draft) << c.name;
        EXPECT_EQ(editor.caret(), c.expectedCaret) << c.name;
        EXPECT_EQ(editor.anchor(), c.expectedAnchor) << c.name;
    }
}

TEST(CanvasInlineTextEditor, escapeAsksToEndAndKeepsTheDraft)
{
    CanvasInlineTextEditor editor(QStringLiteral("ab"), inlineLook());
    typeText(editor, QStringLiteral("c"));
    EXPECT_EQ(press(editor, Qt::Key_Escape), CanvasInlineTextEditor::KeyResult::endRequested);
    EXPECT_EQ(editor.draft(), QStringLiteral("abc"));
    EXPECT_TRUE(editor.takeEnd());
    EXPECT_FALSE(editor.takeEnd()); // the end comes once
}

TEST(CanvasInlineTextEditor, undoTakesBackTypingOneWordAtATimeAndRedoRestoresIt)
{
    CanvasInlineTextEditor editor(QString(), inlineLook());
    typeText(editor, QStringLiteral("hello world"));
    press(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.draft(), QStringLiteral("hello"));
    press(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.draft(), QString());
    EXPECT_FALSE(editor.undo());
    press(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor.draft(), QStringLiteral("hello"));
    EXPECT_EQ(editor.caret(), 5);
}

TEST(CanvasInlineTextEditor, copyAndPasteCarryPlainTextOnly)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(clipboard);
    CanvasInlineTextEditor editor(QStringLiteral("copy me"), inlineLook());
    press(editor, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(editor.selectedText(), QStringLiteral("copy me"));
    press(editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("copy me"));

    // Rich data beside the plain text is never read; line ends and control characters are
    // made plain.
    auto* mime = new QMimeData;
    mime->setHtml(QStringLiteral("<b>bold</b><script>x</script>"));
    mime->setText(QStringLiteral("one\r\ntwo\x01\tthree"));
    clipboard->setMimeData(mime);
    press(editor, Qt::Key_End, Qt::ControlModifier);
    press(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor.draft(), QStringLiteral("copy meone\ntwo\tthree"));
}

TEST(CanvasInlineTextEditor, plainTypedKeepsTabsAndLineFeedsOnly)
{
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("a\r\nb"), QStringLiteral("a\nb") },
        { QStringLiteral("a\rb"), QStringLiteral("a\nb") },
        { QStringLiteral("a\tb\x07"), QStringLiteral("a\tb") },
        { QStringLiteral("\x1b[31mred"), QStringLiteral("[31mred") },
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CanvasInlineTextEditor::plainTyped(in), out) << in.toStdString();
}

TEST(CanvasInlineTextEditor, aPreeditShowsUnderlinedOutsideTheDraftAndACommitReplacesAroundTheCaret)
{
    CanvasInlineTextEditor editor(QStringLiteral("ab"), inlineLook());
    QInputMethodEvent preedit(QStringLiteral("ni"), { { QInputMethodEvent::Cursor, 2, 1, {} } });
    editor.inputMethod(preedit);
    EXPECT_EQ(editor.draft(), QStringLiteral("ab"));
    EXPECT_EQ(editor.preedit().text, QStringLiteral("ni"));
    EXPECT_EQ(editor.layout().frame->text().text, QStringLiteral("abni"));
    ASSERT_EQ(editor.preeditUnderlines().size(), 1);
    EXPECT_GT(editor.preeditUnderlines().first().width(), 1);
    const double before = editor.caretRect(1).left();

    // The input method replaces the two letters before the caret by its commit.
    CanvasInlineTextEditor committed(QStringLiteral("abni"), inlineLook());
    QInputMethodEvent commit(QString(), {});
    commit.setCommitString(QString::fromUtf8("你"), -2, 2);
    committed.inputMethod(commit);
    EXPECT_EQ(committed.draft(), QString::fromUtf8("ab你"));
    EXPECT_EQ(committed.caret(), 3);
    EXPECT_TRUE(committed.preedit().text.isEmpty());

    // A preedit still open at the end is kept as typed.
    editor.commitPreedit();
    EXPECT_EQ(editor.draft(), QStringLiteral("abni"));
    EXPECT_EQ(editor.caret(), 4);
    EXPECT_NEAR(editor.caretRect(1).left(), before, 0.5);
}

TEST(CanvasInlineTextEditor, answersTheInputMethodAboutTheDraft)
{
    CanvasInlineTextEditor editor(QStringLiteral("hello world"), inlineLook());
    press(editor, Qt::Key_Left, Qt::ShiftModifier);
    press(editor, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(editor.inputMethodQuery(Qt::ImEnabled).toBool(), true);
    EXPECT_EQ(editor.inputMethodQuery(Qt::ImHints).toInt() & Qt::ImhMultiLine, Qt::ImhMultiLine);
    EXPECT_EQ(editor.inputMethodQuery(Qt::ImCursorPosition).toInt(), 9);
    EXPECT_EQ(editor.inputMethodQuery(Qt::ImAnchorPosition).toInt(), 11);
    EXPECT_EQ(editor.inputMethodQuery(Qt::ImCurrentSelection).toString(), QStringLiteral("ld"));
    EXPECT_EQ(editor.inputMethodQuery(Qt::ImTextBeforeCursor).toString(), QStringLiteral("hello wor"));
    EXPECT_EQ(editor.inputMethodQuery(Qt::ImTextAfterCursor).toString(), QStringLiteral("ld"));
    EXPECT_EQ(editor.inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("hello world"));
}

TEST(CanvasInlineTextEditor, theMousePlacesExtendsAndSelectsWords)
{
    CanvasInlineTextEditor editor(QStringLiteral("hello world"), inlineLook());
    const QRectF start = [&] {
        CanvasInlineTextEditor probe(QStringLiteral("hello world"), inlineLook());
        probe.pressAt(QPointF(-1000, 100), false);
        return probe.caretRect(1);
    }();
    editor.pressAt(QPointF(start.left() - 5, start.center().y()), false);
    EXPECT_EQ(editor.caret(), 0);
    editor.pressAt(QPointF(1000, start.center().y()), true);
    EXPECT_EQ(editor.anchor(), 0);
    EXPECT_EQ(editor.caret(), 11);
    ASSERT_EQ(editor.selectionRects().size(), 1);
    editor.selectWordAt(QPointF(start.left() + 2, start.center().y()));
    EXPECT_EQ(editor.selectedText(), QStringLiteral("hello"));
}

// The layout is made again only when what it shows changed: the caret's moves reuse it.
TEST(CanvasInlineTextEditor, laysTheDraftOutOnlyWhenItOrTheLookChanges)
{
    CanvasInlineTextEditor editor(QStringLiteral("abc"), inlineLook());
    editor.layout();
    const int first = editor.layoutCount();
    press(editor, Qt::Key_Left);
    editor.layout();
    editor.setLook(inlineLook());
    editor.layout();
    EXPECT_EQ(editor.layoutCount(), first);
    typeText(editor, QStringLiteral("d"));
    editor.layout();
    EXPECT_EQ(editor.layoutCount(), first + 1);
    editor.setLook(inlineLook(300));
    editor.layout();
    EXPECT_EQ(editor.layoutCount(), first + 2);
}

// Every line shows while typing; a block taller than its box starts at the box's top.
TEST(CanvasInlineTextEditor, aBlockTallerThanTheBoxIsTopAnchoredWhateverTheAlignment)
{
    for (const auto vertical : { TextClipStyle::VerticalAnchor::top, TextClipStyle::VerticalAnchor::middle,
             TextClipStyle::VerticalAnchor::bottom }) {
        CanvasInlineTextEditor::Look look = inlineLook(400, 20);
        look.vertical = vertical;
        const CanvasInlineTextEditor editor(QStringLiteral("one\ntwo\nthree\nfour"), look);
        EXPECT_EQ(editor.layout().frame->lines().size(), 4);
        EXPECT_DOUBLE_EQ(editor.layout().blockTop, 0);
    }
}

} // namespace
} // namespace velotrine
