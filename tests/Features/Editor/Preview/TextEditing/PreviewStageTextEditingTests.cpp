#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewStageGeometry.h"
#include "Features/Editor/Preview/TextEditing/CanvasTextEditSession.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "Features/Editor/Preview/Chrome/StageLoadingEnvironment.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/EditorSession/CanvasEditorBridge.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Render/Frame/ExportTestClips.h"
#include "Support/PaintedRegions.h"
#include "Support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine::test {
namespace {

// A shown stage over a plain dark canvas with one title in the middle, edited in place.
class PreviewStageTextEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        project.canvas.width = 1920;
        project.canvas.height = 1080;
        project.canvas.snapToGuides = false;
        project.canvas.backgroundKind = CanvasSettings::BackgroundKind::solid;
        project.canvas.backgroundColorHex = QStringLiteral("#101010");
        text = exportClip(ClipKind::title, TrackKind::overlays, 0, 5, {}, 1);
        // An invisible shape keeps the timeline going past the title.
        spacer = exportClip(ClipKind::shape, TrackKind::overlays, 0, 20, {}, 0);
        spacer.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
        spacer.transform.opacity = 0;
        TextClipStyle style = TextClipStyle::titleDefault(QStringLiteral("Hello"));
        style.fontName = testFontFamily();
        style.colorHex = QStringLiteral("#FFFFFF");
        style.backgroundHex.reset();
        style.boxSizing = TextClipStyle::BoxSizing::fixed;
        style.entrance = TextClipStyle::Motion::none;
        style.exit = TextClipStyle::Motion::none;
        text.textStyle = style;
        text.transform.x = 0.5;
        text.transform.y = 0.5;
        text.transform.width = 0.5;
        text.transform.height = 0.3;
        project.timeline.clips = { text };

        inputs.packageURL = package.path();
        inputs.project = project;
        inputs.onCommitClip = [this](const TimelineClip& after, const TimelineClip& before) {
            commits.append({ after, before });
        };
        stage.resize(1000, 700);
        stage.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
        stage.activateWindow();
        stage.setInputs(inputs);
    }
    void TearDown() override
    {
        stage.hide();
        PreviewSessionEdits::setView(session, 1, session.state().previewViewOffset);
    }

    void setText(const std::function<void(TimelineClip&)>& change)
    {
        change(text);
        project.timeline.clips = { spacer, text };
        inputs.project = project;
        stage.setInputs(inputs);
    }
    bool startEditing()
    {
        PreviewSessionEdits::setEditingTextClipID(session, text.id);
        return stage.textEdit().isEditing();
    }
    void saveShot(const QString& name)
    {
        if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty())
            stage.grab().toImage().save(QDir(out).filePath(name));
    }
    // The bright pixels' bounds of a picture of the stage.
    static QRect inkBounds(const QImage& image)
    {
        QRect bounds;
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            for (int x = 0; x < rgb.width(); ++x)
                if (qGray(row[x]) > 160)
                    bounds |= QRect(x, y, 1, 1);
        }
        return bounds;
    }
    // The canvas as the stage shows it, without the rulers around it.
    QImage canvasPicture()
    {
        return stage
            .grab(stage.viewTransform().mapRect(stage.geometry().fitted).toAlignedRect().intersected(stage.rect()))
            .toImage();
    }

    QTemporaryDir package;
    TimelineTestSession testSession;
    EditorSession& session = testSession.session();
    PreviewPlayer stage { session, stageLoadingEnvironment(package.path()) };
    PreviewPlayerInputs inputs;
    VelotrineProject project;
    TimelineClip text;
    TimelineClip spacer;
    QList<std::pair<TimelineClip, TimelineClip>> commits; // (after, before)
};

TEST_F(PreviewStageTextEditingTest, typingGoesToTheDraftAndNeverRendersAFrame)
{
    EXPECT_FALSE(stage.testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_FALSE(stage.inputMethodQuery(Qt::ImEnabled).toBool());
    QTest::keyClicks(&stage, QStringLiteral("xyz")); // no edit: nothing is typed
    ASSERT_TRUE(startEditing());
    EXPECT_TRUE(stage.testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(session.typing().isTyping());
    EXPECT_TRUE(EditorTypingSession::isEditableTextInput(&stage));
    EXPECT_EQ(stage.textEdit().editor()->caret(), 5);
    stage.repaint();
    const std::uint64_t renders = stage.renderCount();
    const std::uint64_t refreshes = stage.refreshCount();
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(&stage, Qt::Key_A, Qt::NoModifier);
        stage.repaint();
    }
    EXPECT_EQ(stage.textEdit().editor()->draft(), QStringLiteral("Hello") + QString(20, u'a'));
    EXPECT_EQ(stage.renderCount(), renders);
    EXPECT_EQ(stage.refreshCount(), refreshes);
    EXPECT_TRUE(commits.isEmpty());
    // The blink repaints the caret alone.
    const QRect caret = stage.textEdit().caretUpdateRect();
    EXPECT_LT(caret.width(), 8);
    EXPECT_LT(caret.height(), stage.height() / 4);
}

// A new clip's placeholder is selected when its edit opens, so the first typing replaces it;
// any other text keeps its caret at the end.
TEST_F(PreviewStageTextEditingTest, theFirstTypingReplacesANewClipsPlaceholder)
{
    for (const char* placeholder : { "Title", "Subtitle" }) {
        SCOPED_TRACE(placeholder);
        setText([&](TimelineClip& clip) { clip.textStyle->text = QString::fromLatin1(placeholder); });
        ASSERT_TRUE(startEditing());
        QTest::keyClicks(&stage, QStringLiteral("Hello"));
        EXPECT_EQ(stage.textEdit().editor()->draft(), QStringLiteral("Hello"));
        PreviewSessionEdits::setEditingTextClipID(session, std::nullopt);
        ASSERT_FALSE(stage.textEdit().isEditing());
    }
    setText([](TimelineClip& clip) { clip.textStyle->text = QStringLiteral("Titles"); });
    ASSERT_TRUE(startEditing());
    QTest::keyClicks(&stage, QStringLiteral("!"));
    EXPECT_EQ(stage.textEdit().editor()->draft(), QStringLiteral("Titles!"));
}

// A paste of far more than the box can show keeps every character, says once that only the
// part that fits is shown, and the stage goes on drawing the text.
TEST_F(PreviewStageTextEditingTest, aPasteLongerThanTheBoxCanShowKeepsAllTheTextAndSaysSoOnce)
{
    QStringList notices;
    inputs.onNotice = [&](const QString& notice) { notices.append(notice); };
    stage.setInputs(inputs);
    QString book;
    while (book.size() < 100000)
        book += QStringLiteral("A pasted page of a very long book. ");
    QGuiApplication::clipboard()->setText(book);
    ASSERT_TRUE(startEditing());
    QTest::keyClick(&stage, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&stage, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(&stage, QStringLiteral("end"));
    const QString draft = QStringLiteral("Hello") + book + book + QStringLiteral("end");
    EXPECT_EQ(stage.textEdit().editor()->draft(), draft);
    EXPECT_TRUE(stage.textEdit().editor()->showsOnlyPart());
    EXPECT_LT(stage.textEdit().editor()->layout().frame->text().text.size(), 20000);
    ASSERT_EQ(notices.size(), 1) << "said once";
    EXPECT_TRUE(notices.front().contains(QStringLiteral("only the part that fits is shown")));
    QTest::keyClick(&stage, Qt::Key_Escape);
    ASSERT_EQ(commits.size(), 1);
    EXPECT_EQ(commits.front().first.textStyle->text, draft) << "nothing of the paste is lost";
    setText([&](TimelineClip& clip) { clip = commits.front().first; });
    stage.repaint();
    EXPECT_FALSE(inkBounds(canvasPicture()).isEmpty()) << "the canvas still shows the text";
}

// Every way an edit ends, each once: what it commits and whether the edit is still open.
// A key repaints the lines it changed and the caret, over the kept picture, not the whole
// box: what the window shows then is what a whole repaint draws.
TEST_F(PreviewStageTextEditingTest, aKeyRepaintsOnlyTheLinesItChanged)
{
    setText([](TimelineClip& clip) {
        clip.textStyle->text = QStringLiteral("one\ntwo\nthree\nfour\nfive");
        clip.textStyle->fontSize = 30;
    });
    ASSERT_TRUE(startEditing());
    QApplication::processEvents();
    repaintUntilSettled(stage);
    const QRectF box
        = stage.textEdit().boxToWidget().mapRect(QRectF(QPointF(0, 0), stage.textEdit().editor()->look().box));
    const double line = box.height() / 5;
    struct Case {
        const char* what;
        std::function<void()> key;
        double tallest; // of the repainted area, in lines of the box
    };
    const Case cases[] = {
        { "a letter at the end", [&] { QTest::keyClick(&stage, Qt::Key_X); }, 1.5 },
        { "Backspace at the end", [&] { QTest::keyClick(&stage, Qt::Key_Backspace); }, 1.5 },
        { "the caret to the start", [&] { QTest::keyClick(&stage, Qt::Key_Home, Qt::ControlModifier); }, 5 },
        { "a letter at the start", [&] { QTest::keyClick(&stage, Qt::Key_Y); }, 1.5 },
        { "a new line in the middle",
            [&] {
                QTest::keyClick(&stage, Qt::Key_Down);
                QTest::keyClick(&stage, Qt::Key_Return);
            },
            6 },
    };
    PaintedRegions regions(stage);
    for (const Case& c : cases) {
        regions.painted = QRegion();
        c.key();
        QApplication::processEvents();
        EXPECT_FALSE(regions.painted.isEmpty()) << c.what;
        EXPECT_LE(regions.painted.boundingRect().height(), c.tallest * line + 8) << c.what;
        EXPECT_TRUE(showsAWholeRepaint(stage)) << c.what;
    }
    EXPECT_EQ(stage.textEdit().editor()->draft(), QStringLiteral("yone\nt\nwo\nthree\nfour\nfive"));
}

TEST_F(PreviewStageTextEditingTest, eachEndCommitsTheTypedTextOnceOrKeepsTheEditOpen)
{
    enum class End {
        escape,
        endRequested,
        toolChange,
        hidden,
        popupFocus,
        windowFocus,
        otherFocus,
        playheadOff,
        clipDeleted
    };
    struct Case {
        const char* name;
        End end;
        bool stillEditing;
        int commitCount;
    };
    const Case cases[] = {
        { "escape", End::escape, false, 1 },
        { "end requested", End::endRequested, false, 1 },
        { "tool change", End::toolChange, false, 1 },
        { "stage hidden", End::hidden, false, 1 },
        { "a menu opens", End::popupFocus, true, 0 },
        { "another window", End::windowFocus, true, 0 },
        { "the focus moves on", End::otherFocus, false, 1 },
        { "playhead off the clip", End::playheadOff, false, 1 },
        { "clip deleted", End::clipDeleted, false, 0 },
    };
    for (const Case& c : cases) {
        commits.clear();
        inputs.canvasTool = CanvasEditTool::select;
        project.timeline.clips = { spacer, text };
        inputs.project = project;
        if (!stage.isVisible()) {
            stage.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
        }
        stage.setInputs(inputs);
        session.setPlayhead(1);
        ASSERT_TRUE(startEditing()) << c.name;
        QTest::keyClicks(&stage, QStringLiteral(" you"));
        switch (c.end) {
        case End::escape:
            QTest::keyClick(&stage, Qt::Key_Escape);
            break;
        case End::endRequested:
            emit session.typing().endTextEditingRequested();
            break;
        case End::toolChange:
            inputs.canvasTool = CanvasEditTool::pen;
            stage.setInputs(inputs);
            break;
        case End::hidden:
            stage.hide();
            break;
        case End::popupFocus:
        case End::windowFocus:
        case End::otherFocus: {
            const Qt::FocusReason reason = c.end == End::popupFocus ? Qt::PopupFocusReason
                : c.end == End::windowFocus                         ? Qt::ActiveWindowFocusReason
                                                                    : Qt::TabFocusReason;
            QFocusEvent out(QEvent::FocusOut, reason);
            QApplication::sendEvent(&stage, &out);
            break;
        }
        case End::playheadOff:
            session.setPlayhead(7);
            break;
        case End::clipDeleted:
            project.timeline.clips = { spacer };
            inputs.project = project;
            stage.setInputs(inputs);
            break;
        }
        EXPECT_EQ(stage.textEdit().isEditing(), c.stillEditing) << c.name;
        ASSERT_EQ(commits.size(), c.commitCount) << c.name;
        if (c.commitCount == 1) {
            EXPECT_EQ(commits[0].first.textStyle->text, QStringLiteral("Hello you")) << c.name;
            EXPECT_EQ(commits[0].second, text) << c.name;
        }
        if (!c.stillEditing) {
            EXPECT_FALSE(session.state().editingCanvasTextID.has_value()) << c.name;
            EXPECT_FALSE(EditorTypingSession::isEditableTextInput(&stage)) << c.name;
            EXPECT_FALSE(session.typing().isTyping()) << c.name;
            EXPECT_FALSE(stage.testAttribute(Qt::WA_InputMethodEnabled)) << c.name;
        }
        // Nothing more arrives afterwards.
        emit session.typing().endTextEditingRequested();
        EXPECT_EQ(commits.size(), c.stillEditing ? 1 : c.commitCount) << c.name;
        PreviewSessionEdits::setEditingTextClipID(session, std::nullopt);
    }
}

TEST_F(PreviewStageTextEditingTest, unchangedTextCommitsNothingAndAnAnimatedTextKeepsItsKeys)
{
    ASSERT_TRUE(startEditing());
    QTest::keyClick(&stage, Qt::Key_A);
    QTest::keyClick(&stage, Qt::Key_Backspace);
    QTest::keyClick(&stage, Qt::Key_Escape);
    EXPECT_TRUE(commits.isEmpty());

    setText([](TimelineClip& clip) {
        clip.keyframes = exportLeftThenRight(4, QSizeF(0.5, 0.3));
        for (LayerKeyframe& keyframe : clip.keyframes)
            keyframe.transform.y = 0.5;
        for (LayerKeyframe& keyframe : clip.keyframes) {
            keyframe.textStyle = clip.textStyle;
            keyframe.textStyle->fontSize = keyframe.time > 0 ? 90 : 60;
        }
    });
    session.setPlayhead(2);
    ASSERT_TRUE(startEditing());
    QTest::keyClicks(&stage, QStringLiteral("!"));
    QTest::keyClick(&stage, Qt::Key_Escape);
    ASSERT_EQ(commits.size(), 1);
    const TimelineClip& after = commits[0].first;
    ASSERT_EQ(after.keyframes.size(), text.keyframes.size());
    for (qsizetype i = 0; i < after.keyframes.size(); ++i) {
        EXPECT_EQ(after.keyframes[i].time, text.keyframes[i].time);
        EXPECT_EQ(after.keyframes[i].transform, text.keyframes[i].transform);
        EXPECT_EQ(after.keyframes[i].textStyle->fontSize, text.keyframes[i].textStyle->fontSize);
        EXPECT_EQ(after.keyframes[i].textStyle->text, QStringLiteral("Hello!"));
    }
    EXPECT_EQ(after.transform, text.transform);
}

TEST_F(PreviewStageTextEditingTest, theStageStandsShortcutsDownForTheEditorsKeysOnly)
{
    const auto overridden = [&](int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(
            QEvent::ShortcutOverride, key, modifiers, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        event.ignore();
        QApplication::sendEvent(&stage, &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(overridden(Qt::Key_Delete, Qt::NoModifier));
    ASSERT_TRUE(startEditing());
    for (const auto& [key, modifiers] : { std::pair { Qt::Key_Delete, Qt::NoModifier },
             std::pair { Qt::Key_Space, Qt::NoModifier }, std::pair { Qt::Key_Z, Qt::ControlModifier },
             std::pair { Qt::Key_A, Qt::ControlModifier }, std::pair { Qt::Key_Escape, Qt::NoModifier } })
        EXPECT_TRUE(overridden(key, modifiers)) << key;
    EXPECT_FALSE(overridden(Qt::Key_S, Qt::ControlModifier)); // Save still reaches its menu
    // Tab types a tab instead of moving the focus on.
    QTest::keyClick(&stage, Qt::Key_Tab);
    EXPECT_TRUE(stage.hasFocus() || !QApplication::focusWidget());
    EXPECT_EQ(stage.textEdit().editor()->draft(), QStringLiteral("Hello\t"));
}

// The editor sits where the renderer draws the text: flipped texts mirrored, tilted ones flat,
// the input method's caret rectangle turned and zoomed with it.
TEST_F(PreviewStageTextEditingTest, theEditorIsPlacedAsTheTextIsDrawn)
{
    const auto caretRect = [&] { return stage.inputMethodQuery(Qt::ImCursorRectangle).toRectF(); };
    ASSERT_TRUE(startEditing());
    const QRectF flat = caretRect();
    const QPointF centre = stage.textEdit().boxToWidget().map(QPointF(0, 0));
    EXPECT_GT(flat.height(), 10);
    QTest::keyClick(&stage, Qt::Key_Escape);

    PreviewSessionEdits::setView(session, 2, session.state().previewViewOffset);
    ASSERT_TRUE(startEditing());
    EXPECT_NEAR(caretRect().height(), 2 * flat.height(), 2);
    QTest::keyClick(&stage, Qt::Key_Escape);
    PreviewSessionEdits::setView(session, 1, session.state().previewViewOffset);

    setText([](TimelineClip& clip) { clip.transform.rotation = 30; });
    ASSERT_TRUE(startEditing());
    const QRectF turned = caretRect();
    saveShot(QStringLiteral("inline-text-rotated.png"));
    // A caret turned by 30 degrees: its bounding rect is wider by height x sin 30.
    EXPECT_NEAR(turned.width(), flat.width() + flat.height() * 0.5, 3);
    EXPECT_NE(stage.textEdit().boxToWidget().map(QPointF(0, 0)), centre);
    QTest::keyClick(&stage, Qt::Key_Escape);

    setText([](TimelineClip& clip) {
        clip.transform.rotation = 0;
        clip.transform.flipHorizontal = true;
    });
    ASSERT_TRUE(startEditing());
    EXPECT_LT(stage.textEdit().boxToWidget().m11(), 0);
    saveShot(QStringLiteral("inline-text-flipped.png"));
    QInputMethodEvent preedit(QString::fromUtf8("ni"), {});
    QApplication::sendEvent(&stage, &preedit);
    saveShot(QStringLiteral("inline-text-preedit.png"));
    EXPECT_EQ(stage.textEdit().editor()->draft(), QStringLiteral("Hello"));
    QTest::keyClick(&stage, Qt::Key_Escape);

    setText([](TimelineClip& clip) {
        clip.transform.flipHorizontal = false;
        clip.transform.rotateX = 30;
    });
    ASSERT_TRUE(startEditing());
    const QTransform tilted = stage.textEdit().boxToWidget();
    EXPECT_TRUE(tilted.isAffine());
    EXPECT_GT(tilted.m11(), 0);
    EXPECT_NEAR(tilted.m12(), 0, 1e-9);
}

// What is typed stands where the committed text is drawn, at view zoom 1 and 2.
TEST_F(PreviewStageTextEditingTest, theDraftShowsWhereTheRendererDrawsTheText)
{
    setText([](TimelineClip& clip) {
        clip.textStyle->text = QStringLiteral("Two lines of\ncentred text");
        clip.textStyle->letterSpacing = 5;
        clip.textStyle->lineHeight = 1.3;
        clip.textStyle->alignment = TextClipStyle::Alignment::center;
    });
    for (const double zoom : { 1.0, 2.0 }) {
        PreviewSessionEdits::setView(session, zoom, session.state().previewViewOffset);
        stage.repaint();
        const QRect drawn = inkBounds(canvasPicture());
        saveShot(QStringLiteral("inline-text-drawn-zoom%1.png").arg(int(zoom)));
        ASSERT_FALSE(drawn.isEmpty());
        ASSERT_TRUE(startEditing());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                stage.repaint();
                return !stage.textEdit().caretShown();
            },
            10000));
        const QRect edited = inkBounds(canvasPicture());
        saveShot(QStringLiteral("inline-text-zoom%1.png").arg(int(zoom)));
        EXPECT_NEAR(edited.left(), drawn.left(), 1.5) << zoom;
        EXPECT_NEAR(edited.top(), drawn.top(), 1.5) << zoom;
        EXPECT_NEAR(edited.right(), drawn.right(), 1.5) << zoom;
        EXPECT_NEAR(edited.bottom(), drawn.bottom(), 1.5) << zoom;
        QTest::keyClick(&stage, Qt::Key_Escape);
    }
}

TEST_F(PreviewStageTextEditingTest, aPressInTheBoxPlacesTheCaretAndOneOutsideIsNotTheEditors)
{
    ASSERT_TRUE(startEditing());
    const QTransform place = stage.textEdit().boxToWidget();
    const QRectF boxCaret = stage.textEdit().editor()->caretRect(1);
    const QRectF caret = place.mapRect(boxCaret);
    const QPointF before = place.map(QPointF(2, boxCaret.center().y())); // left of the text, in the box
    ASSERT_TRUE(stage.textEdit().contains(before));
    QTest::mouseClick(&stage, Qt::LeftButton, Qt::NoModifier, before.toPoint());
    EXPECT_EQ(stage.textEdit().editor()->caret(), 0);
    EXPECT_TRUE(EditorTypingSession::isTextHit(&stage, stage.mapToGlobal(before)));
    EXPECT_FALSE(EditorTypingSession::isTextHit(&stage, stage.mapToGlobal(QPointF(5, 5))));
    QTest::mouseDClick(&stage, Qt::LeftButton, Qt::NoModifier, caret.center().toPoint() - QPoint(10, 0));
    EXPECT_EQ(stage.textEdit().editor()->selectedText(), QStringLiteral("Hello"));
    saveShot(QStringLiteral("inline-text-selection.png"));

    // A middle press pans and leaves the edit open; a left press on the empty canvas ends it.
    const QPoint empty = stage.viewTransform().map(stage.geometry().fitted.topLeft() + QPointF(20, 20)).toPoint();
    QTest::mousePress(&stage, Qt::MiddleButton, Qt::NoModifier, empty);
    QTest::mouseRelease(&stage, Qt::MiddleButton, Qt::NoModifier, empty);
    EXPECT_TRUE(stage.textEdit().isEditing());
    QTest::keyClick(&stage, Qt::Key_X);
    QTest::mouseClick(&stage, Qt::LeftButton, Qt::NoModifier, empty);
    EXPECT_FALSE(stage.textEdit().isEditing());
    ASSERT_EQ(commits.size(), 1);
    EXPECT_EQ(commits[0].first.textStyle->text, QStringLiteral("x"));
}

} // namespace
} // namespace velotrine::test

namespace velotrine::test {
namespace {

// A box that follows its text grows with what is typed, as the renderer fits it once the
// text is in, instead of breaking the draft into the old box.
TEST_F(PreviewStageTextEditingTest, aBoxThatFollowsItsTextGrowsWhileTyping)
{
    setText([](TimelineClip& clip) {
        clip.textStyle->boxSizing = TextClipStyle::BoxSizing::autoWidth;
        clip.textStyle->text = QStringLiteral("Hi");
    });
    ASSERT_TRUE(startEditing());
    const double before = stage.textEdit().editor()->look().box.width();
    QTest::keyClicks(&stage, QStringLiteral(" there, a longer title"));
    const CanvasInlineTextEditor& editor = *stage.textEdit().editor();
    EXPECT_GT(editor.look().box.width(), 3 * before);
    EXPECT_EQ(editor.layout().frame->lines().size(), 1);
    QTest::keyClick(&stage, Qt::Key_Escape);
    ASSERT_EQ(commits.size(), 1);
    EXPECT_EQ(commits[0].first.textStyle->text, QStringLiteral("Hi there, a longer title"));
}

} // namespace
} // namespace velotrine::test
