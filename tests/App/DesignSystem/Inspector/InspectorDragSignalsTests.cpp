#include "App/DesignSystem/Inspector/InspectorNumberField.h"
#include "App/DesignSystem/Inspector/InspectorSizeControl.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "App/DesignSystem/Inspector/InspectorSliderValueField.h"
#include "App/DesignSystem/Inspector/InspectorStepper.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "Support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velotrine {
namespace {

// What a control reports, in order: "start", "edit" and "finish".
struct DragLog {
    QStringList events;
    int count(const QString& event) const { return int(events.count(event)); }
};

void sendMouse(QWidget* target, QEvent::Type type, QPoint position, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(position), QPointF(target->mapToGlobal(position)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// One control of the kit: how it is made and wired into the log, which widget takes the
// press, and how a press turns into a drag.
struct DragControl {
    const char* name;
    std::function<QWidget*(DragLog&)> make;
    std::function<QWidget*(QWidget*)> pressTarget;
    // Presses (and moves) so that the control is dragging and has edited once.
    std::function<void(QWidget*)> startDrag;
};

template <typename Control> void wirePair(Control* control, DragLog& log)
{
    QObject::connect(control, &Control::dragStarted, [&log] { log.events << QStringLiteral("start"); });
    QObject::connect(control, &Control::dragFinished, [&log] { log.events << QStringLiteral("finish"); });
}

void pressGrooveRightEnd(QWidget* target)
{
    sendMouse(target, QEvent::MouseButtonPress, QPoint(target->width() - 3, target->height() / 2), Qt::LeftButton);
}

void scrubRight(QWidget* target)
{
    const QPoint middle(target->width() / 2, target->height() / 2);
    sendMouse(target, QEvent::MouseButtonPress, middle, Qt::LeftButton);
    sendMouse(target, QEvent::MouseMove, middle + QPoint(2, 0), Qt::LeftButton); // under the threshold
    sendMouse(target, QEvent::MouseMove, middle + QPoint(20, 0), Qt::LeftButton);
}

std::vector<DragControl> everyDragControl()
{
    const auto self = [](QWidget* control) { return control; };
    return {
        { "InspectorSliderTrack",
            [](DragLog& log) {
                auto* track = new InspectorSliderTrack(0, 1, 0);
                wirePair(track, log);
                QObject::connect(track, &InspectorSliderTrack::moved, [&log] { log.events << QStringLiteral("edit"); });
                return track;
            },
            self, pressGrooveRightEnd },
        { "InspectorSlider",
            [](DragLog& log) {
                auto* slider = new InspectorSlider({ QStringLiteral("Padding"), 0, 100 });
                wirePair(slider, log);
                QObject::connect(
                    slider, &InspectorSlider::valueEdited, [&log] { log.events << QStringLiteral("edit"); });
                return slider;
            },
            [](QWidget* control) -> QWidget* { return static_cast<InspectorSlider*>(control)->track(); },
            pressGrooveRightEnd },
        { "InspectorSlider value box",
            [](DragLog& log) {
                auto* slider = new InspectorSlider({ QStringLiteral("Padding"), 0, 100 });
                wirePair(slider, log);
                QObject::connect(
                    slider, &InspectorSlider::valueEdited, [&log] { log.events << QStringLiteral("edit"); });
                return slider;
            },
            [](QWidget* control) -> QWidget* { return static_cast<InspectorSlider*>(control)->valueField(); },
            scrubRight },
        { "InspectorSliderValueField",
            [](DragLog& log) {
                InspectorValueText rules;
                rules.upper = 100;
                auto* field = new InspectorSliderValueField(rules);
                wirePair(field, log);
                QObject::connect(
                    field, &InspectorSliderValueField::valueEdited, [&log] { log.events << QStringLiteral("edit"); });
                return field;
            },
            self, scrubRight },
        { "InspectorNumberField",
            [](DragLog& log) {
                auto* field = new InspectorNumberField({ QStringLiteral("Width"), QStringLiteral("px"), 0, {} },
                    [&log](double) { log.events << QStringLiteral("edit"); });
                wirePair(field, log);
                return field;
            },
            [](QWidget* control) -> QWidget* { return static_cast<InspectorNumberField*>(control)->editor(); },
            scrubRight },
        { "InspectorSizeControl slider",
            [](DragLog& log) {
                auto* size = new InspectorSizeControl(
                    { QStringLiteral("Size"), { 0, 1 }, { 0, 4000 } },
                    [&log](double) { log.events << QStringLiteral("edit"); }, [](double) {});
                wirePair(size, log);
                return size;
            },
            [](QWidget* control) -> QWidget* { return static_cast<InspectorSizeControl*>(control)->track(); },
            pressGrooveRightEnd },
        { "InspectorSizeControl pixels",
            [](DragLog& log) {
                auto* size = new InspectorSizeControl(
                    { QStringLiteral("Size"), { 0, 1 }, { 0, 4000 } }, [](double) {},
                    [&log](double) { log.events << QStringLiteral("edit"); });
                wirePair(size, log);
                return size;
            },
            [](QWidget* control) -> QWidget* {
                return static_cast<InspectorSizeControl*>(control)->pixelField()->editor();
            },
            scrubRight },
        { "InspectorStepper",
            [](DragLog& log) {
                auto* stepper = new InspectorStepper(1, 6, 1);
                stepper->setValue(3);
                wirePair(stepper, log);
                QObject::connect(
                    stepper, &InspectorStepper::valueEdited, [&log] { log.events << QStringLiteral("edit"); });
                return stepper;
            },
            self, [](QWidget* target) { sendMouse(target, QEvent::MouseButtonPress, QPoint(7, 3), Qt::LeftButton); } },
    };
}

enum class DragEnd { release, ungrabMouse, windowDeactivated, hidden, disabled, destroyed };

const char* endName(DragEnd end)
{
    switch (end) {
    case DragEnd::release:
        return "release";
    case DragEnd::ungrabMouse:
        return "ungrabMouse";
    case DragEnd::windowDeactivated:
        return "windowDeactivated";
    case DragEnd::hidden:
        return "hidden";
    case DragEnd::disabled:
        return "disabled";
    case DragEnd::destroyed:
        return "destroyed";
    }
    return "";
}

TEST(InspectorDragSignals, everyControl_startsBeforeItsFirstEdit_andFinishesOncePerStart_howeverTheDragEnds)
{
    for (const DragControl& row : everyDragControl()) {
        for (DragEnd end : { DragEnd::release, DragEnd::ungrabMouse, DragEnd::windowDeactivated, DragEnd::hidden,
                 DragEnd::disabled, DragEnd::destroyed }) {
            SCOPED_TRACE(std::string(row.name) + " ended by " + endName(end));
            DragLog log;
            QWidget host;
            auto* layout = new QVBoxLayout(&host);
            QPointer<QWidget> control = row.make(log);
            layout->addWidget(control);
            host.resize(360, 120);
            host.show();
            QWidget* target = row.pressTarget(control);
            QPointer<QWidget> pressed = target;
            if (QWidget* focused = host.focusWidget())
                focused->clearFocus(); // a scrub starts only on an unfocused box

            row.startDrag(target);
            ASSERT_GE(log.events.size(), 2);
            EXPECT_EQ(log.events.first(), QStringLiteral("start"));
            EXPECT_EQ(log.events.at(1), QStringLiteral("edit"));
            EXPECT_EQ(log.count(QStringLiteral("finish")), 0);

            switch (end) {
            case DragEnd::release:
                sendMouse(target, QEvent::MouseButtonRelease, QPoint(target->width() - 3, 3), Qt::NoButton);
                break;
            case DragEnd::ungrabMouse: {
                QEvent ungrab(QEvent::UngrabMouse);
                QCoreApplication::sendEvent(target, &ungrab);
                break;
            }
            case DragEnd::windowDeactivated: {
                QEvent deactivate(QEvent::WindowDeactivate);
                QCoreApplication::sendEvent(target, &deactivate);
                break;
            }
            case DragEnd::hidden:
                control->hide();
                break;
            case DragEnd::disabled:
                control->setEnabled(false);
                break;
            case DragEnd::destroyed:
                delete control.data();
                break;
            }
            EXPECT_EQ(log.count(QStringLiteral("start")), 1);
            EXPECT_EQ(log.count(QStringLiteral("finish")), 1);
            EXPECT_EQ(log.events.last(), QStringLiteral("finish"));

            // A late release of the same press starts and finishes nothing more.
            if (pressed)
                sendMouse(pressed, QEvent::MouseButtonRelease, QPoint(3, 3), Qt::NoButton);
            EXPECT_EQ(log.count(QStringLiteral("start")), 1);
            EXPECT_EQ(log.count(QStringLiteral("finish")), 1);
            delete control.data();
        }
    }
}

TEST(InspectorDragSignals, keyboardAndTypedChanges_areWholeChanges_outsideAnyPair)
{
    DragLog log;
    InspectorSlider slider({ QStringLiteral("Padding"), 0, 100, 1 });
    wirePair(&slider, log);
    QObject::connect(&slider, &InspectorSlider::valueEdited, [&log] { log.events << QStringLiteral("edit"); });
    slider.show();
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(slider.track(), &right);
    slider.valueField()->setText(QStringLiteral("42"));
    slider.valueField()->commitDraft();

    DragLog stepperLog;
    InspectorStepper stepper(1, 6, 1);
    wirePair(&stepper, stepperLog);
    QObject::connect(&stepper, &InspectorStepper::valueEdited, [&] { stepperLog.events << QStringLiteral("edit"); });
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(&stepper, &up);

    EXPECT_EQ(log.events, QStringList({ QStringLiteral("edit"), QStringLiteral("edit") }));
    EXPECT_EQ(stepperLog.events, QStringList({ QStringLiteral("edit") }));
}

TEST(InspectorDragSignals, scrubMovesOneShownDecimalPerPixel_andAClickFocusesForTyping)
{
    QList<double> sets;
    InspectorNumberField field(
        { QString(), QStringLiteral("px"), 1, std::pair<double, double> { 0, 10 } }, [&](double v) { sets << v; });
    field.setValue(5);
    field.show();
    QLineEdit* editor = field.editor();
    editor->clearFocus();
    const QPoint middle(editor->width() / 2, editor->height() / 2);
    sendMouse(editor, QEvent::MouseButtonPress, middle, Qt::LeftButton);
    sendMouse(editor, QEvent::MouseMove, middle + QPoint(12, 0), Qt::LeftButton);
    sendMouse(editor, QEvent::MouseMove, middle + QPoint(-200, 0), Qt::LeftButton);
    sendMouse(editor, QEvent::MouseButtonRelease, middle, Qt::NoButton);
    ASSERT_EQ(sets.size(), 2);
    EXPECT_NEAR(sets.at(0), 6.2, 1e-9);
    EXPECT_DOUBLE_EQ(sets.at(1), 0); // clamped to the range
    EXPECT_FALSE(field.isDragging());

    sendMouse(editor, QEvent::MouseButtonPress, middle, Qt::LeftButton);
    sendMouse(editor, QEvent::MouseButtonRelease, middle, Qt::NoButton);
    EXPECT_EQ(sets.size(), 2);
    EXPECT_EQ(field.focusWidget(), editor); // a click without a move is a click: typing starts
}

TEST(InspectorDragSignals, heldStepperRepeats_inOnePair_untilReleased)
{
    DragLog log;
    InspectorStepper stepper(1, 6, 1);
    stepper.setValue(1);
    wirePair(&stepper, log);
    QList<double> values;
    QObject::connect(&stepper, &InspectorStepper::valueEdited, [&](double v) { values << v; });
    stepper.show();
    sendMouse(&stepper, QEvent::MouseButtonPress, QPoint(7, 2), Qt::LeftButton);
    ASSERT_EQ(values, QList<double>({ 2 }));
    EXPECT_TRUE(test::waitUntil([&] { return values.size() >= 5; }, 20000));
    sendMouse(&stepper, QEvent::MouseButtonRelease, QPoint(7, 2), Qt::NoButton);
    EXPECT_EQ(values, QList<double>({ 2, 3, 4, 5, 6 })); // stops at the top of the range
    EXPECT_EQ(log.count(QStringLiteral("start")), 1);
    EXPECT_EQ(log.count(QStringLiteral("finish")), 1);
}

} // namespace
} // namespace velotrine
