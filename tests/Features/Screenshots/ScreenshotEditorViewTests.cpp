#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Features/Screenshots/ScreenshotAnnotationGeometry.h"
#include "Features/Screenshots/ScreenshotCanvas.h"
#include "Features/Screenshots/ScreenshotCanvasPainter.h"
#include "Features/Screenshots/ScreenshotCanvasRow.h"
#include "Features/Screenshots/ScreenshotCropBar.h"
#include "Features/Screenshots/ScreenshotEditorToolbar.h"
#include "Features/Screenshots/ScreenshotEditorView.h"
#include "Features/Screenshots/ScreenshotElidedLine.h"
#include "Features/Screenshots/ScreenshotStyleControls.h"
#include "Features/Screenshots/ScreenshotSwatchButton.h"
#include "Features/Screenshots/ScreenshotToolButton.h"
#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velotrine {
namespace screenshot_editor_view_tests {

using namespace ScreenshotEditorModel;

// A 600 × 400 picture, left half red and right half blue: it shows unscaled in the editor.
QImage halves()
{
    QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.fillRect(0, 0, 300, 400, QColor(200, 30, 30));
    painter.fillRect(300, 0, 300, 400, QColor(30, 30, 200));
    return image;
}

// The editor in a window whose Ctrl+Z is a window shortcut, as the workspace's Edit ▸ Undo is.
struct EditorFixture {
    test::PinnedTestFonts fonts;
    QWidget window;
    QAction windowUndo { QStringLiteral("Undo"), &window };
    int windowUndos = 0;
    QList<QImage> written;
    ScreenshotEditorView* editor = nullptr;

    explicit EditorFixture(const QImage& image = halves())
    {
        windowUndo.setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
        windowUndo.setShortcutContext(Qt::WindowShortcut);
        QObject::connect(&windowUndo, &QAction::triggered, [this] { ++windowUndos; });
        window.addAction(&windowUndo);
        ScreenshotEditorView::Actions actions;
        actions.onCopy = [](const QImage&) {};
        actions.onClearCapture = [] {};
        actions.writeImage = [this](const QImage& replaced) {
            written.append(replaced);
            editor->setImage(replaced);
        };
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        editor = new ScreenshotEditorView(image, actions, nullptr, &window);
        layout->addWidget(editor);
        window.resize(1100, 760);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        editor->setFocus();
    }

    ScreenshotCanvas* canvas() const { return editor->canvas(); }
    const ScreenshotEditorState& state() const { return editor->state(); }
    QLineEdit* field() const { return canvas()->noteField(); }
    void choose(Tool tool) const { QTest::mouseClick(editor->toolbar()->toolButton(tool), Qt::LeftButton); }
    void drag(QPoint from, QPoint to) const
    {
        QTest::mousePress(canvas(), Qt::LeftButton, {}, from);
        const QPoint step = (to - from) / 4;
        for (int i = 1; i < 4; ++i)
            QTest::mouseMove(canvas(), from + step * i);
        QTest::mouseMove(canvas(), to);
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, to);
    }
    void click(QPoint at) const { QTest::mouseClick(canvas(), Qt::LeftButton, {}, at); }
    void add(const Annotation& mark) const
    {
        editor->edit([&](ScreenshotEditorState& state) { state.shapes.append(mark); });
    }
};

Annotation mark(Tool tool, QPointF start, QPointF end)
{
    Annotation made;
    made.id = QUuid::createUuid();
    made.tool = tool;
    made.start = start;
    made.end = end;
    return made;
}

TEST(ScreenshotEditorCanvas, dragsDrawFromTwoPixelsAndEndOnTheEdge)
{
    EditorFixture fixture;
    ASSERT_EQ(fixture.canvas()->size(), QSize(600, 400));
    fixture.choose(Tool::rectangle);

    QTest::mousePress(fixture.canvas(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(fixture.canvas(), QPoint(101, 101));
    QTest::mouseRelease(fixture.canvas(), Qt::LeftButton, {}, QPoint(101, 101));
    EXPECT_TRUE(fixture.state().shapes.isEmpty()) << "under 2 pixels is a tap";

    fixture.canvas()->grab();
    const int layers = fixture.canvas()->markLayerBuilds();
    QTest::mousePress(fixture.canvas(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(fixture.canvas(), QPoint(150, 120));
    const QImage dragging = fixture.canvas()->grab().toImage();
    EXPECT_NE(QColor(dragging.pixel(150, 110)), QColor(200, 30, 30)) << "the preview's edge is drawn";
    QTest::mouseMove(fixture.canvas(), QPoint(103, 100));
    fixture.canvas()->grab();
    EXPECT_EQ(fixture.canvas()->markLayerBuilds(), layers) << "a drag repaints the preview over the kept marks";
    EXPECT_EQ(fixture.state().dragCurrent, QPointF(103, 100)) << "the preview runs during the drag";
    QTest::mouseRelease(fixture.canvas(), Qt::LeftButton, {}, QPoint(103, 100));
    ASSERT_EQ(fixture.state().shapes.size(), 1);
    const Annotation& thin = fixture.state().shapes[0];
    EXPECT_NEAR((thin.end.x() - thin.start.x()) * 600, 3, 1e-9);
    EXPECT_EQ(thin.end.y(), thin.start.y());
    EXPECT_EQ(fixture.state().selectedID, thin.id);
    EXPECT_FALSE(fixture.state().dragStart);
    fixture.canvas()->grab();
    EXPECT_EQ(fixture.canvas()->markLayerBuilds(), layers + 1) << "a new mark redraws the marks";

    fixture.choose(Tool::arrow);
    fixture.drag(QPoint(500, 300), QPoint(700, 460));
    ASSERT_EQ(fixture.state().shapes.size(), 2);
    EXPECT_EQ(fixture.state().shapes[1].tool, Tool::arrow);
    EXPECT_EQ(fixture.state().shapes[1].end, QPointF(1, 1)) << "a drag past the edge ends on it";
}

TEST(ScreenshotEditorCanvas, aClickSelectsAMarkAndTakesItsToolWhileAnEditOnlyCommits)
{
    EditorFixture fixture;
    const Annotation arrow = mark(Tool::arrow, QPointF(0.1, 0.5), QPointF(0.4, 0.5));
    fixture.add(arrow);
    fixture.choose(Tool::rectangle);
    fixture.click(QPoint(120, 205));
    EXPECT_EQ(fixture.state().selectedID, arrow.id);
    EXPECT_EQ(fixture.state().tool, Tool::arrow);

    fixture.choose(Tool::crop);
    fixture.click(QPoint(400, 100));
    EXPECT_EQ(fixture.state().selectedID, arrow.id) << "crop clicks change nothing";

    fixture.choose(Tool::text);
    fixture.click(QPoint(400, 300));
    ASSERT_EQ(fixture.state().shapes.size(), 2);
    EXPECT_EQ(fixture.state().editingID, fixture.state().shapes[1].id);
    fixture.click(QPoint(120, 200));
    EXPECT_FALSE(fixture.state().editingID) << "the click outside the note commits it";
    EXPECT_EQ(fixture.state().selectedID, fixture.state().shapes[1].id) << "and selects nothing else";
    fixture.click(QPoint(120, 200));
    EXPECT_EQ(fixture.state().selectedID, arrow.id) << "the second click selects";
}

TEST(ScreenshotEditorCanvas, aNoteIsTypedInPlaceAndReturnOrEscapeCommitsIt)
{
    EditorFixture fixture;
    fixture.choose(Tool::text);
    fixture.click(QPoint(590, 100));
    ASSERT_EQ(fixture.state().shapes.size(), 1);
    const QUuid note = fixture.state().shapes[0].id;
    EXPECT_NEAR(fixture.state().shapes[0].end.x() * 600, 600 - 252, 1e-9) << "the box ends at the right edge";
    EXPECT_EQ(fixture.field()->geometry(), QRect(348, 100, 252, 48));
    EXPECT_TRUE(fixture.field()->isVisible());
    EXPECT_EQ(fixture.field()->placeholderText(), QStringLiteral("Type here"));
    EXPECT_TRUE(fixture.field()->font().bold());
    EXPECT_FALSE(fixture.field()->hasFocus()) << "the focus comes on the next turn of the loop";
    ASSERT_TRUE(test::waitUntil([&] { return fixture.field()->hasFocus(); }));
    EXPECT_EQ(fixture.field()->selectedText(), QStringLiteral("Note")) << "typing replaces the first words";

    QTest::keyClicks(fixture.field(), QStringLiteral("<b>Hi</b>"));
    QTest::keyClick(fixture.field(), Qt::Key_Backspace);
    EXPECT_EQ(fixture.state().draftText, QStringLiteral("<b>Hi</b"));
    EXPECT_EQ(fixture.state().shapes.size(), 1) << "Backspace edits the words, not the marks";
    QTest::keyClick(fixture.field(), Qt::Key_Return);
    EXPECT_EQ(fixture.state().shapes[0].text, QStringLiteral("<b>Hi</b")) << "kept as plain text";
    EXPECT_FALSE(fixture.state().editingID);
    EXPECT_FALSE(fixture.field()->isVisible());
    EXPECT_FALSE(fixture.field()->hasFocus());

    // A double click opens the note whatever the tool; its release taps no more.
    fixture.choose(Tool::crop);
    QTest::mouseDClick(fixture.canvas(), Qt::LeftButton, {}, QPoint(360, 110));
    EXPECT_EQ(fixture.state().editingID, note);
    EXPECT_EQ(fixture.state().tool, Tool::text);
    ASSERT_TRUE(test::waitUntil([&] { return fixture.field()->hasFocus(); }));
    fixture.field()->selectAll();
    QTest::keyClicks(fixture.field(), QStringLiteral("  Hello \t"));
    QTest::keyClick(fixture.field(), Qt::Key_Escape);
    EXPECT_EQ(fixture.state().shapes[0].text, QStringLiteral("Hello")) << "Escape keeps the typed words, trimmed";
    EXPECT_FALSE(fixture.state().editingID);

    QTest::mouseDClick(fixture.canvas(), Qt::LeftButton, {}, QPoint(360, 110));
    ASSERT_TRUE(test::waitUntil([&] { return fixture.field()->hasFocus(); }));
    fixture.field()->selectAll();
    QTest::keyClicks(fixture.field(), QStringLiteral("   "));
    QTest::keyClick(fixture.field(), Qt::Key_Return);
    EXPECT_EQ(fixture.state().shapes[0].text, QStringLiteral("Note")) << "blanks store Note";
}

// Types the letters of the texts and the keys one by one as a user does, the event loop
// running between them.
void typeSlowly(QWidget* field, const QList<QVariant>& keys)
{
    for (const QVariant& key : keys) {
        if (key.typeId() != QMetaType::QString) {
            QTest::keyClick(field, Qt::Key(key.toInt()));
            QCoreApplication::processEvents();
            continue;
        }
        for (const QChar letter : key.toString()) {
            QTest::keyClicks(field, QString(letter));
            QCoreApplication::processEvents();
        }
    }
}

// After a capture or a panel, the active window may be another of the program's while the
// editor's window still gets the keys: its field does not report hasFocus() then.
TEST(ScreenshotEditorCanvas, aNoteKeepsEveryKeyTypedWhileAnotherWindowIsActive)
{
    struct Case {
        const char* name;
        QList<QVariant> keys;
    };
    const QList<Case> cases {
        { "letters", { QStringLiteral("typed note") } },
        { "after End and Right",
            { QStringLiteral("typed"), int(Qt::Key_End), QStringLiteral(" "), int(Qt::Key_Right),
                QStringLiteral("note") } },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        EditorFixture fixture;
        QWidget other;
        other.resize(200, 100);
        other.show();
        QApplication::setActiveWindow(&other);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        fixture.choose(Tool::text);
        fixture.click(QPoint(100, 100));
        ASSERT_TRUE(test::waitUntil([&] { return fixture.window.focusWidget() == fixture.field(); }));
        EXPECT_EQ(fixture.field()->selectedText(), QStringLiteral("Note")) << "typing replaces the first words";

        typeSlowly(fixture.field(), each.keys);
        EXPECT_EQ(fixture.field()->text(), QStringLiteral("typed note"));
        EXPECT_EQ(fixture.field()->selectedText(), QString()) << "the words stay unselected";
        QTest::keyClick(fixture.field(), Qt::Key_Return);
        ASSERT_EQ(fixture.state().shapes.size(), 1);
        EXPECT_EQ(fixture.state().shapes[0].text, QStringLiteral("typed note"));
    }
}

TEST(ScreenshotEditorCanvas, theNoteFieldGrowsWithTheWordsUpToTheCanvas)
{
    EditorFixture fixture;
    fixture.choose(Tool::text);
    fixture.click(QPoint(100, 300));
    ASSERT_TRUE(test::waitUntil([&] { return fixture.field()->hasFocus(); }));
    const QRect first = fixture.field()->geometry();
    EXPECT_EQ(first, QRect(100, 300, 252, 48)) << "Note fits the edit box";

    const auto fits = [&fixture] {
        // The line edit scrolls the words once they pass its insets and its own 2-point margins.
        const QFontMetrics metrics(fixture.field()->font());
        return metrics.horizontalAdvance(fixture.field()->text()) + 2 * ScreenshotCanvasPainter::kNoteFieldInsetX + 4
            <= fixture.field()->width();
    };
    typeSlowly(fixture.field(), { QStringLiteral("a note that runs on") });
    const QRect grown = fixture.field()->geometry();
    EXPECT_GT(grown.width(), first.width());
    EXPECT_TRUE(fits()) << grown.width();
    EXPECT_EQ(grown.topLeft(), first.topLeft()) << "it grows to the right while there is room";
    // The backing grows with it: dark over the blue half, where the picture showed before.
    const QImage shown = fixture.canvas()->grab().toImage();
    const QColor backing = shown.pixelColor(grown.right() - 3, grown.bottom() - 3);
    EXPECT_LT(backing.blue(), 150) << backing.name().toStdString();

    typeSlowly(fixture.field(), { QStringLiteral(" and on past the right edge of the picture") });
    EXPECT_EQ(fixture.field()->geometry(), QRect(0, 300, 600, 48)) << "at most the canvas, kept on it";
    QTest::keyClick(fixture.field(), Qt::Key_Return);
    EXPECT_EQ(fixture.state().shapes[0].text,
        QStringLiteral("a note that runs on and on past the right edge of the picture"));
}

TEST(ScreenshotEditorCanvas, aDraggedNoteKeepsItsGripAndCommitsAnotherEdit)
{
    EditorFixture fixture;
    const Annotation moved = mark(Tool::text, QPointF(0.1, 0.1), QPointF(0.1, 0.1)); // box at (60, 40)
    fixture.add(moved);
    fixture.choose(Tool::text);
    fixture.click(QPoint(300, 300));
    ASSERT_EQ(fixture.state().shapes.size(), 2);
    const QUuid edited = fixture.state().shapes[1].id;
    ASSERT_TRUE(test::waitUntil([&] { return fixture.field()->hasFocus(); }));
    QTest::keyClicks(fixture.field(), QStringLiteral("Left"));

    fixture.drag(QPoint(70, 50), QPoint(170, 90));
    EXPECT_FALSE(fixture.state().editingID) << "the edit closed first";
    EXPECT_EQ(fixture.state().shapes[1].text, QStringLiteral("Left"));
    EXPECT_EQ(fixture.state().selectedID, moved.id);
    EXPECT_EQ(fixture.state().shapes[0].end, QPointF(160.0 / 600, 80.0 / 400)) << "the grip stays under the pointer";
    EXPECT_NE(fixture.state().shapes[1].id, moved.id);
    EXPECT_EQ(fixture.state().shapes[1].id, edited);

    fixture.drag(QPoint(170, 90), QPoint(900, 90));
    const double labelWidth = ScreenshotAnnotationGeometry::textBoxSize(fixture.state().shapes[0], false).width();
    EXPECT_NEAR(fixture.state().shapes[0].end.x() * 600, 600 - labelWidth, 1e-9) << "flush at the right edge";
    EXPECT_FALSE(fixture.state().movingTextID);
}

TEST(ScreenshotEditorView, keysDeleteAndUndoAheadOfTheWindowsUndo)
{
    EditorFixture fixture;
    const Annotation first = mark(Tool::rectangle, QPointF(0.1, 0.1), QPointF(0.2, 0.2));
    const Annotation second = mark(Tool::circle, QPointF(0.5, 0.5), QPointF(0.6, 0.6));
    const Annotation third = mark(Tool::arrow, QPointF(0.7, 0.1), QPointF(0.9, 0.1));
    for (const Annotation& each : { first, second, third })
        fixture.add(each);
    fixture.click(QPoint(90, 60));
    ASSERT_EQ(fixture.state().selectedID, first.id);
    ASSERT_TRUE(fixture.canvas()->hasFocus());

    QTest::keyClick(fixture.canvas(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(fixture.state().shapes.size(), 2);
    EXPECT_EQ(fixture.state().shapes.last().id, second.id) << "the newest mark goes, whatever is selected";
    EXPECT_EQ(fixture.state().selectedID, first.id);
    EXPECT_EQ(fixture.windowUndos, 0) << "the window's Undo is not run";

    QTest::keyClick(fixture.canvas(), Qt::Key_Backspace);
    ASSERT_EQ(fixture.state().shapes.size(), 1);
    EXPECT_EQ(fixture.state().shapes[0].id, second.id);
    EXPECT_FALSE(fixture.editor->toolbar()->deleteButton()->isEnabled());
    QTest::keyClick(fixture.canvas(), Qt::Key_Delete);
    EXPECT_EQ(fixture.state().shapes.size(), 1) << "nothing selected: the key does nothing";
    fixture.click(QPoint(330, 220));
    QTest::keyClick(fixture.canvas(), Qt::Key_Delete);
    EXPECT_TRUE(fixture.state().shapes.isEmpty()) << "forward delete deletes too";

    EXPECT_FALSE(fixture.editor->toolbar()->undoButton()->isEnabled());
    QTest::keyClick(fixture.canvas(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(fixture.windowUndos, 0) << "a disabled Undo's key does nothing, and still not the window's";
}

TEST(ScreenshotEditorCanvas, cropDragsDraftExactlyAndReturnCutsAtFullResolution)
{
    // 600 × 400 points on 1200 × 800 pixels.
    QImage fine = halves().scaled(1200, 800);
    fine.setDevicePixelRatio(2);
    EditorFixture fixture(fine);
    ASSERT_EQ(fixture.canvas()->size(), QSize(600, 400));
    fixture.add(mark(Tool::arrow, QPointF(0.55, 0.3), QPointF(0.6, 0.35)));
    fixture.add(mark(Tool::rectangle, QPointF(0.05, 0.05), QPointF(0.1, 0.1)));
    fixture.choose(Tool::crop);
    ScreenshotCropBar* bar = fixture.editor->canvasRow()->cropBar();
    EXPECT_EQ(fixture.editor->toolbar()->cropHintLine()->text(), QStringLiteral("Drag on the image to crop"));

    fixture.drag(QPoint(300, 100), QPoint(305, 105));
    EXPECT_EQ(fixture.state().cropDraft->rect, QRectF(300, 100, 5, 5)) << "a small drag leaves its last draft";
    fixture.drag(QPoint(300, 100), QPoint(400, 160));
    EXPECT_EQ(fixture.state().cropDraft->rect, QRectF(300, 100, 100, 60));
    EXPECT_EQ(fixture.state().shapes.size(), 2) << "no mark";
    EXPECT_EQ(fixture.editor->toolbar()->cropHintLine()->text(), QStringLiteral("Use Apply under the selection"));
    ASSERT_TRUE(bar->isVisible());
    const QPointF centre = fixture.canvas()->mapFromParent(bar->mapToParent(bar->boxCentre().toPoint()));
    EXPECT_NEAR(centre.x(), 350, 1);
    EXPECT_NEAR(centre.y(), 188, 1) << "28 under the rectangle";

    QTest::keyClick(fixture.canvas(), Qt::Key_Return);
    ASSERT_EQ(fixture.written.size(), 1);
    const QImage& cut = fixture.written[0];
    EXPECT_EQ(cut.size(), QSize(200, 120)) << "the pixels of 100 × 60 points";
    EXPECT_EQ(cut.devicePixelRatio(), 2);
    EXPECT_EQ(QColor(cut.pixel(10, 10)), QColor(30, 30, 200));
    EXPECT_EQ(fixture.editor->image().cacheKey(), cut.cacheKey()) << "the editor stays with the new picture";
    ASSERT_EQ(fixture.state().shapes.size(), 1) << "the mark outside is dropped";
    EXPECT_NEAR(fixture.state().shapes[0].start.x(), 0.3, 1e-9) << "the mark inside follows";
    EXPECT_NEAR(fixture.state().shapes[0].end.y(), (0.35 - 0.25) / 0.15, 1e-9);
    EXPECT_EQ(fixture.state().tool, Tool::arrow);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(fixture.canvas()->size(), QSize(100, 60));
}

TEST(ScreenshotEditorCanvas, afterAResizeTheOverlayShowsWhatApplyCuts)
{
    EditorFixture fixture;
    fixture.choose(Tool::crop);
    fixture.drag(QPoint(300, 20), QPoint(590, 380)); // the blue half
    ASSERT_TRUE(fixture.state().cropDraft);
    fixture.window.resize(700, 460);
    ASSERT_TRUE(test::waitUntil([&] { return fixture.canvas()->width() < 600; }));
    const QSizeF canvas = fixture.canvas()->canvasSize();
    const QImage shown = fixture.canvas()->grab().toImage();
    const auto at = [&](double x, double y) {
        return QColor(shown.pixel(int(x * canvas.width() / 600), int(y * canvas.height() / 400)));
    };
    EXPECT_EQ(at(320, 200), QColor(30, 30, 200)) << "inside the drawn part: not shaded";
    EXPECT_EQ(at(575, 200), QColor(30, 30, 200));
    EXPECT_LT(at(597, 200).blue(), 150) << "right of it: shaded";
    EXPECT_LT(at(280, 200).red(), 150) << "left of it: shaded";
    ScreenshotCropBar* bar = fixture.editor->canvasRow()->cropBar();
    const QPointF centre = fixture.canvas()->mapFromParent(bar->mapToParent(bar->boxCentre().toPoint()));
    EXPECT_NEAR(centre.x(), 445 * canvas.width() / 600, 1) << "the bar follows the shown rectangle";

    QTest::mouseClick(bar->applyButton(), Qt::LeftButton);
    ASSERT_EQ(fixture.written.size(), 1);
    const QImage& cut = fixture.written[0];
    EXPECT_EQ(QColor(cut.pixel(0, cut.height() / 2)), QColor(30, 30, 200)) << "no red: the cut is what was shown";
    EXPECT_NEAR(cut.width(), 290, 2);
}

TEST(ScreenshotEditorToolbar, toolsStyleAndButtonsFollowTheState)
{
    EditorFixture fixture;
    ScreenshotEditorToolbar* toolbar = fixture.editor->toolbar();
    ScreenshotStyleControls* style = toolbar->styleControls();
    QStringList tips;
    for (ScreenshotToolButton* button : toolbar->toolButtons())
        tips.append(button->findChild<FastTooltip*>()->text());
    EXPECT_EQ(tips, (QStringList { "Arrow", "Rectangle", "Circle", "Highlight", "Text", "Crop" }));
    EXPECT_EQ(toolbar->deleteButton()->findChild<FastTooltip*>()->text(), QStringLiteral("Delete selected mark"));
    EXPECT_EQ(toolbar->clearButton()->findChild<FastTooltip*>()->text(), QStringLiteral("Clear all marks"));
    EXPECT_TRUE(toolbar->toolButton(Tool::arrow)->isCurrent());
    EXPECT_FALSE(style->sizeGroup()->isVisible()) << "the arrow with nothing selected: colours only";
    EXPECT_FALSE(toolbar->undoButton()->isEnabled());
    EXPECT_FALSE(toolbar->clearButton()->isEnabled());

    fixture.choose(Tool::crop);
    EXPECT_FALSE(style->isVisible());
    fixture.drag(QPoint(100, 100), QPoint(200, 200));
    fixture.choose(Tool::crop);
    EXPECT_TRUE(fixture.state().cropDraft) << "clicking crop again keeps the draft";
    EXPECT_TRUE(toolbar->undoButton()->isEnabled());
    fixture.choose(Tool::rectangle);
    EXPECT_FALSE(fixture.state().cropDraft) << "leaving crop discards it";
    EXPECT_TRUE(style->isVisible());

    const auto swatch = [&](const char* hex) {
        for (ScreenshotSwatchButton* each : style->swatches())
            if (each->hex() == QLatin1String(hex))
                return each;
        return static_cast<ScreenshotSwatchButton*>(nullptr);
    };
    fixture.drag(QPoint(100, 100), QPoint(200, 150));
    QTest::mouseClick(swatch("#34C759"), Qt::LeftButton);
    EXPECT_EQ(fixture.state().shapes[0].colorHex, QStringLiteral("#34C759"));
    EXPECT_EQ(fixture.state().markColorHex, QStringLiteral("#34C759"));
    int current = 0;
    for (ScreenshotSwatchButton* each : style->swatches())
        current += each->isCurrent();
    EXPECT_EQ(current, 1);
    EXPECT_TRUE(swatch("#34C759")->isCurrent());
    fixture.click(QPoint(400, 350));
    ASSERT_FALSE(fixture.state().selectedID);
    QTest::mouseClick(swatch("#007AFF"), Qt::LeftButton);
    EXPECT_EQ(fixture.state().shapes[0].colorHex, QStringLiteral("#34C759")) << "nothing selected: the next colour";
    EXPECT_EQ(fixture.state().markColorHex, QStringLiteral("#007AFF"));

    fixture.choose(Tool::text);
    EXPECT_TRUE(style->sizeGroup()->isVisible());
    fixture.click(QPoint(300, 250));
    ASSERT_EQ(fixture.state().shapes.size(), 2);
    style->sizeSlider()->setValue(60);
    EXPECT_EQ(fixture.state().shapes[1].fontSize, 60) << "the slider resizes the note at once";
    EXPECT_EQ(style->sizeValue()->text(), QStringLiteral("60"));
    EXPECT_EQ(fixture.field()->geometry().height(), 80);
    EXPECT_FALSE(toolbar->deleteButton()->isEnabled()) << "Delete belongs to the field while a note is edited";
    fixture.choose(Tool::text);
    EXPECT_TRUE(fixture.state().editingID) << "choosing text keeps the edit";
    ASSERT_TRUE(test::waitUntil([&] { return fixture.field()->hasFocus(); }));

    QTest::mouseClick(toolbar->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(fixture.state().shapes.isEmpty());
    EXPECT_FALSE(fixture.state().selectedID);
    EXPECT_FALSE(fixture.state().editingID);
    EXPECT_FALSE(fixture.field()->hasFocus()) << "Clear takes the focus";
    EXPECT_FALSE(toolbar->clearButton()->isEnabled());

    fixture.click(QPoint(300, 250));
    ASSERT_TRUE(fixture.state().editingID);
    fixture.choose(Tool::arrow);
    EXPECT_FALSE(fixture.state().editingID) << "any other tool commits it";
    EXPECT_EQ(fixture.state().shapes.size(), 1);
}

} // namespace screenshot_editor_view_tests
} // namespace velotrine
