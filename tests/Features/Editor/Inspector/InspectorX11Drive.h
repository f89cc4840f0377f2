#pragma once

// Driving inspector controls on a real X server with xdotool: a press, moves and a release
// of the pointer, each waited for.

#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "Features/Recording/Pickers/PickerX11Child.h"
#include "Support/TestSupport.h"

#include <QApplication>
#include <QCursor>
#include <QLayout>
#include <QProcess>
#include <QStyle>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>

namespace velotrine::test {

inline void runInspectorXdotool(const QStringList& arguments)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << arguments.join(' ').toStdString();
}

inline void inspectorPointerTo(QWidget* widget, QPoint local)
{
    const QPoint global = widget->mapToGlobal(local);
    runInspectorXdotool({ QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()) });
}

// The centre of a slider track's knob, and the pixels one position moves it.
struct InspectorKnob {
    QPoint centre;
    double pixelsPerPosition = 0;
};

inline InspectorKnob inspectorKnobOf(InspectorSliderTrack* track)
{
    struct Peek : QSlider {
        using QSlider::initStyleOption;
    };
    QStyleOptionSlider option;
    static_cast<Peek*>(static_cast<QSlider*>(track))->initStyleOption(&option);
    const QRect handle = track->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, track);
    const QRect groove = track->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, track);
    const double span = groove.width() - handle.width();
    return { handle.center(), span / double(track->maximum() - track->minimum()) };
}

// Presses the knob, moves it `steps` times towards `dx` pixels away and releases, waiting
// for each move to arrive.
inline void inspectorDrag(
    InspectorSliderTrack* track, int dx, int steps, const std::function<void()>& beforeRelease = {})
{
    using namespace std::chrono_literals;
    const InspectorKnob knob = inspectorKnobOf(track);
    inspectorPointerTo(track, knob.centre);
    runInspectorXdotool({ QStringLiteral("mousedown"), QStringLiteral("1") });
    ASSERT_TRUE(test::waitUntil([&] { return track->isSliderDown(); }, 30s));
    for (int i = 1; i <= steps; ++i) {
        inspectorPointerTo(track, knob.centre + QPoint(int(std::lround(double(dx) * i / steps)), 0));
        const QPoint expected = track->mapToGlobal(knob.centre + QPoint(int(std::lround(double(dx) * i / steps)), 0));
        ASSERT_TRUE(test::waitUntil([&] { return QCursor::pos() == expected; }, 30s));
        QApplication::processEvents();
    }
    if (beforeRelease)
        beforeRelease();
    runInspectorXdotool({ QStringLiteral("mouseup"), QStringLiteral("1") });
    ASSERT_TRUE(test::waitUntil([&] { return !track->isSliderDown(); }, 30s));
}

inline void showInspectorWindow(QWidget& window)
{
    using namespace std::chrono_literals;
    window.move(40, 40);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(test::waitUntil([&] { return window.isActiveWindow(); }, 30s));
    window.layout()->activate();
    QApplication::processEvents();
}

} // namespace velotrine::test
