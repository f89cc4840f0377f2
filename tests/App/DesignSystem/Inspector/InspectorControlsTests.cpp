#include "App/DesignSystem/EditorTypingSession.h"
#include "App/DesignSystem/Inspector/InspectorAspectLockButton.h"
#include "App/DesignSystem/Inspector/InspectorClickToFocusTextField.h"
#include "App/DesignSystem/Inspector/InspectorColumnHost.h"
#include "App/DesignSystem/Inspector/InspectorNumberField.h"
#include "App/DesignSystem/Inspector/InspectorSizeControl.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "App/DesignSystem/Inspector/InspectorStepper.h"
#include "App/DesignSystem/Inspector/InspectorTileBorder.h"
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Support/WheelTurn.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace velotrine {
namespace {

TEST(InspectorAspectLockButton, readsItsStateAndIgnoresClicksWhileDisabled)
{
    InspectorAspectLockButton button;
    int toggles = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++toggles; });
    EXPECT_EQ(button.toolTip(), QStringLiteral("Lock aspect ratio"));
    button.setLocked(true);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Unlock aspect ratio"));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Unlock aspect ratio"));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(toggles, 1);
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(toggles, 1);
    EXPECT_DOUBLE_EQ(InspectorAspectLockButton::opacity(false), 0.45);
    EXPECT_EQ(button.size(), QSize(22, 36));
}

// A hand, or xdotool, sends a click's press and release apart, and the editor takes the focus
// back in between (after every press): each press with its release on the switch is one click,
// whatever came between; one released off the switch is none.
TEST(InspectorToggleSwitch, aPressAndItsReleaseOnTheSwitchAreOneClickWhateverCameBetween)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* elsewhere = new QLineEdit;
    auto* toggle = new InspectorToggleSwitch;
    layout->addWidget(elsewhere);
    layout->addWidget(toggle);
    window.show();
    QApplication::setActiveWindow(&window);
    elsewhere->setFocus();
    QApplication::processEvents();
    int clicks = 0;
    QObject::connect(toggle, &QAbstractButton::clicked, [&] { ++clicks; });
    const QPoint centre = toggle->rect().center();
    struct Case {
        const char* name;
        std::function<void()> between;
        QPoint release;
        int clicks;
    } cases[] = {
        { "nothing", [] {}, centre, 1 },
        { "a turn of the event loop", [] { QApplication::processEvents(); }, centre, 1 },
        { "the focus taken by another widget", [&] { elsewhere->setFocus(Qt::OtherFocusReason); }, centre, 1 },
        { "the focus cleared", [&] { toggle->clearFocus(); }, centre, 1 },
        { "a move off the switch", [&] { QTest::mouseMove(toggle, QPoint(-40, -40)); }, QPoint(-40, -40), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = clicks;
        const bool checked = toggle->isChecked();
        QTest::mousePress(toggle, Qt::LeftButton, {}, centre);
        c.between();
        QTest::mouseRelease(toggle, Qt::LeftButton, {}, c.release);
        EXPECT_EQ(clicks - before, c.clicks);
        EXPECT_EQ(toggle->isChecked(), c.clicks ? !checked : checked);
        EXPECT_FALSE(toggle->isDown());
    }
}

TEST(InspectorSizeControl, showsTheNearestBoundAndWritesOnlyWhenMoved)
{
    QList<double> normalized;
    QList<double> pixels;
    InspectorSizeControl row(
        { QStringLiteral("Size"), { 0.1, 1.0 }, { 16, 4096 } }, [&](double v) { normalized << v; },
        [&](double v) { pixels << v; });
    row.setNormalized(3.0);
    row.setPixels(9000);
    EXPECT_DOUBLE_EQ(row.track()->realValue(), 1.0);
    EXPECT_EQ(row.pixelField()->editor()->text(), QStringLiteral("4096"));
    EXPECT_TRUE(normalized.isEmpty());
    EXPECT_TRUE(pixels.isEmpty());
    row.track()->setValue(row.track()->maximum() / 2); // the user drags
    ASSERT_EQ(normalized.size(), 1);
    EXPECT_NEAR(normalized.first(), 0.55, 1e-9);
    EXPECT_EQ(row.pixelField()->width(), 72);
}

TEST(InspectorStepper, aValueFromOutsideTheRangeStepsIntoItAndNeverAgainstThePress)
{
    InspectorStepper stepper(1, 6, 1);
    QList<double> steps;
    QObject::connect(&stepper, &InspectorStepper::valueEdited, [&](double v) { steps << v; });
    const auto press = [&](int key, double shown) {
        stepper.setValue(shown);
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&stepper, &event);
    };
    press(Qt::Key_Down, 9);
    press(Qt::Key_Up, 9);
    press(Qt::Key_Up, 6);
    press(Qt::Key_Up, -4);
    press(Qt::Key_Down, -4);
    press(Qt::Key_Down, 1);
    press(Qt::Key_Up, 3);
    EXPECT_EQ(steps, QList<double>({ 6, 1, 4 }));
    stepper.setValue(9);
    EXPECT_FALSE(stepper.canStep(1));
    EXPECT_TRUE(stepper.canStep(-1));
}

TEST(InspectorTileBorder, liesInsideTheTileAccentAndTwoWideWhenSelected)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const InspectorTileBorder selected = InspectorTileBorder::forTile(true, 0.14);
    EXPECT_EQ(selected.color, palette.brandAccent);
    EXPECT_EQ(selected.width, 2);
    const InspectorTileBorder idle = InspectorTileBorder::forTile(false, 0.14);
    EXPECT_EQ(idle.color.rgb(), palette.primaryLabel.rgb());
    EXPECT_NEAR(idle.color.alphaF(), palette.primaryLabel.alphaF() * 0.14, 0.01);
    EXPECT_EQ(idle.width, 1);

    // Opaque stand-ins, so the covered pixels read plainly.
    const auto coverage = [](qreal width) {
        QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        InspectorTileBorder { QColor(255, 0, 0), width }.paint(painter, QRectF(0, 0, 20, 20), 6);
        painter.end();
        QList<int> alphas;
        for (int x = 0; x < 4; ++x)
            alphas << qAlpha(image.pixel(x, 10));
        alphas << qAlpha(image.pixel(19, 10));
        return alphas;
    };
    const QList<int> two = coverage(2);
    EXPECT_EQ(two[0], 255);
    EXPECT_EQ(two[1], 255);
    EXPECT_EQ(two[2], 0) << "the stroke stays within its width, inside the edge";
    EXPECT_EQ(two[4], 255) << "the far edge is inside too";
    const QList<int> one = coverage(1);
    EXPECT_EQ(one[0], 255);
    EXPECT_EQ(one[1], 0);
}

TEST(InspectorSliderTrack, keepsNavigationKeysFromShortcutsWhileFocused)
{
    InspectorSliderTrack track(0, 10, 0.5);
    EXPECT_EQ(track.maximum(), 20);
    InspectorSliderTrack continuous(0, 1, 0);
    EXPECT_EQ(continuous.maximum(), InspectorSliderTrack::kContinuousPositions);
    track.show();
    QApplication::setActiveWindow(&track);
    track.setFocus();
    QApplication::processEvents();
    for (const int key : { int(Qt::Key_Left), int(Qt::Key_Home), int(Qt::Key_End) }) {
        QKeyEvent override(QEvent::ShortcutOverride, key, Qt::NoModifier);
        QApplication::sendEvent(&track, &override);
        EXPECT_TRUE(override.isAccepted()) << key;
    }
    QKeyEvent letter(QEvent::ShortcutOverride, Qt::Key_S, Qt::NoModifier);
    letter.ignore();
    QApplication::sendEvent(&track, &letter);
    EXPECT_FALSE(letter.isAccepted());
}

TEST(InspectorSliderTrack, aWheelOverItScrollsTheColumnUntilItHasFocus)
{
    InspectorColumnHost column;
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    auto* field = new QLineEdit;
    auto* slider = new InspectorSlider({ QStringLiteral("Size"), 0, 100, 1 });
    layout->addWidget(field);
    layout->addWidget(slider);
    layout->addSpacing(2000);
    column.addSection(section);
    column.resize(360, 300);
    column.show();
    QApplication::setActiveWindow(&column);
    field->setFocus();
    QApplication::processEvents();
    slider->setValue(50);
    QSignalSpy edits(slider, &InspectorSlider::valueEdited);
    QScrollBar* scroll = column.verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    ASSERT_EQ(scroll->value(), 0);

    test::turnWheelOver(slider->track(), -120);
    EXPECT_GT(scroll->value(), 0) << "the column scrolls";
    EXPECT_EQ(edits.count(), 0);
    EXPECT_EQ(slider->track()->realValue(), 50);

    // A slider the user picked takes the wheel, and the column stays.
    scroll->setValue(0);
    slider->track()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(slider->track()->hasFocus());
    test::turnWheelOver(slider->track(), -120);
    EXPECT_EQ(scroll->value(), 0);
    ASSERT_EQ(edits.count(), 1);
    EXPECT_NE(edits.first().first().toDouble(), 50);
}

class ClickToFocusTest : public ::testing::Test {
protected:
    ClickToFocusTest()
    {
        m_typing.attach(&m_window);
        auto* layout = new QVBoxLayout(&m_window);
        m_before = new QLineEdit;
        m_field = new InspectorClickToFocusTextField(2, 4);
        m_after = new QLineEdit;
        layout->addWidget(m_before);
        layout->addWidget(m_field);
        layout->addWidget(m_after);
        m_window.resize(300, 300);
        m_window.show();
        QApplication::setActiveWindow(&m_window);
        m_before->setFocus();
        QApplication::processEvents();
    }

    void clickInto(QPoint at = QPoint(10, 10))
    {
        QTest::mouseClick(m_field->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }

    EditorTypingSession m_typing;
    QWidget m_window;
    QLineEdit* m_before;
    InspectorClickToFocusTextField* m_field;
    QLineEdit* m_after;
};

TEST_F(ClickToFocusTest, focusComesOnlyFromAClickAndEscapeGivesItBack)
{
    QTest::keyClick(m_before, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_FALSE(m_field->hasFocus());
    m_before->setFocus();
    m_field->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(m_field->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), m_before) << "a refused focus stays where it was";
    EXPECT_FALSE(m_field->isEditing());

    m_field->setExternalText(QStringLiteral("Hello world"));
    clickInto(QPoint(4, 12));
    ASSERT_TRUE(m_field->hasFocus());
    EXPECT_LT(m_field->textCursor().position(), 3); // where clicked, not at the end
    EXPECT_TRUE(m_typing.isTyping());

    QStringList edits;
    QObject::connect(m_field, &InspectorClickToFocusTextField::textEdited, [&](const QString& t) { edits << t; });
    QTest::keyClicks(m_field, QStringLiteral("Hey "));
    EXPECT_FALSE(edits.isEmpty());
    m_field->setExternalText(QStringLiteral("From outside")); // waits while typing
    const QString typed = m_field->toPlainText();
    EXPECT_NE(typed, QStringLiteral("From outside"));

    QTest::keyClick(m_field, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(m_field->hasFocus());
    EXPECT_FALSE(m_field->isEditing());
    EXPECT_FALSE(m_typing.isTyping());
    EXPECT_EQ(m_field->toPlainText(), QStringLiteral("From outside")); // applied once editing ended
    m_field->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(m_field->hasFocus());
}

TEST_F(ClickToFocusTest, aKeystrokeAfterAnOutsideValueWins_andAnOutsideValueAfterTheLastKeystrokeIsApplied)
{
    m_field->setExternalText(QStringLiteral("start"));
    for (const bool typedAfter : { true, false }) {
        SCOPED_TRACE(typedAfter);
        clickInto();
        ASSERT_TRUE(m_field->isEditing());
        QTest::keyClicks(m_field, QStringLiteral("ab"));
        m_field->setExternalText(QStringLiteral("from outside"));
        if (typedAfter)
            QTest::keyClicks(m_field, QStringLiteral("c"));
        const QString typed = m_field->toPlainText();
        QTest::keyClick(m_field, Qt::Key_Escape);
        QApplication::processEvents();
        ASSERT_FALSE(m_field->isEditing());
        EXPECT_EQ(m_field->toPlainText(), typedAfter ? typed : QStringLiteral("from outside"));
        m_field->setExternalText(QStringLiteral("start"));
    }
}

TEST_F(ClickToFocusTest, outsideTextKeepsTheSelectionClampedAndUndoStaysInTheField)
{
    m_field->setExternalText(QStringLiteral("abcdefghij"));
    QTextCursor cursor = m_field->textCursor();
    cursor.setPosition(6);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    m_field->setTextCursor(cursor);
    m_field->setExternalText(QStringLiteral("abcdefg"));
    EXPECT_EQ(m_field->textCursor().selectionStart(), 6);
    EXPECT_EQ(m_field->textCursor().selectionEnd(), 7);

    clickInto();
    QTest::keyClicks(m_field, QStringLiteral("XY"));
    const QString typed = m_field->toPlainText();
    EXPECT_NE(typed, QStringLiteral("abcdefg"));
    QTest::keyClick(m_field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(m_field->toPlainText(), typed); // the field's own undo took the typing back
}

TEST(InspectorClickToFocusTextField, heightFollowsTheLinesBetweenTheLimits)
{
    EXPECT_EQ(InspectorClickToFocusTextField::fittedHeight(15, 0, 2, 4), 46);
    EXPECT_EQ(InspectorClickToFocusTextField::fittedHeight(15, 45, 2, 4), 61);
    EXPECT_EQ(InspectorClickToFocusTextField::fittedHeight(15, 400, 2, 4), 76);
    EXPECT_EQ(InspectorClickToFocusTextField::fittedHeight(15, 0, 6, 3), 61); // the maximum wins

    InspectorClickToFocusTextField field(2, 4);
    const qreal line = QFontMetricsF(field.font()).height();
    EXPECT_EQ(field.height(), InspectorClickToFocusTextField::fittedHeight(line, line, 2, 4));
    field.setExternalText(QStringLiteral("line\n").repeated(20));
    EXPECT_EQ(field.height(), int(std::ceil(4 * line + 16)));
}

} // namespace
} // namespace velotrine
