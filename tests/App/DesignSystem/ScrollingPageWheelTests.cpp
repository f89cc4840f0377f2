#include "App/DesignSystem/ScrollingPageWheel.h"

#include "Support/WheelTurn.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace velotrine {
namespace {

// A value control and the value the wheel would change.
struct WheelCase {
    const char* name;
    std::function<QWidget*()> make;
    std::function<int(QWidget*)> value;
};

const WheelCase kWheelCases[] = {
    { "slider",
        [] {
            auto* slider = new QSlider(Qt::Horizontal);
            slider->setRange(0, 100);
            slider->setValue(50);
            return slider;
        },
        [](QWidget* widget) { return static_cast<QSlider*>(widget)->value(); } },
    { "spin box",
        [] {
            auto* spin = new QSpinBox;
            spin->setRange(0, 100);
            spin->setValue(50);
            return spin;
        },
        [](QWidget* widget) { return static_cast<QSpinBox*>(widget)->value(); } },
    { "combo box",
        [] {
            auto* combo = new QComboBox;
            combo->addItems({ QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three") });
            combo->setCurrentIndex(1);
            return combo;
        },
        [](QWidget* widget) { return static_cast<QComboBox*>(widget)->currentIndex(); } },
};

// Over an unfocused control the wheel scrolls the page, never focuses the control and leaves
// its value; over the focused one it changes the value and the page stays. The control
// arrives after the rule, inside a section built beforehand, as the inspector's sections do.
TEST(ScrollingPageWheel, aControlTakesTheWheelOnlyWhileFocused)
{
    for (const WheelCase& wheelCase : kWheelCases) {
        SCOPED_TRACE(wheelCase.name);
        QScrollArea page;
        page.setWidgetResizable(true);
        ScrollingPageWheel::install(&page);
        auto* pane = new QWidget;
        auto* column = new QVBoxLayout(pane);
        auto* field = new QLineEdit;
        column->addWidget(field);
        page.setWidget(pane);
        auto* section = new QWidget;
        auto* rows = new QVBoxLayout(section);
        QWidget* control = wheelCase.make();
        rows->addWidget(control);
        column->addWidget(section);
        column->addSpacing(2000);
        page.resize(360, 300);
        page.show();
        QApplication::setActiveWindow(&page);
        field->setFocus();
        QApplication::processEvents();
        QScrollBar* scroll = page.verticalScrollBar();
        ASSERT_GT(scroll->maximum(), 0);
        ASSERT_EQ(scroll->value(), 0);
        const int before = wheelCase.value(control);

        test::turnWheelOver(control, -120);
        EXPECT_GT(scroll->value(), 0) << "the page scrolls";
        EXPECT_EQ(wheelCase.value(control), before);
        EXPECT_TRUE(field->hasFocus()) << "the wheel gave the control no focus";

        scroll->setValue(0);
        control->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(control->hasFocus());
        test::turnWheelOver(control, -120);
        EXPECT_EQ(scroll->value(), 0);
        EXPECT_NE(wheelCase.value(control), before) << "the focused control takes the wheel";
    }
}

} // namespace
} // namespace velotrine
