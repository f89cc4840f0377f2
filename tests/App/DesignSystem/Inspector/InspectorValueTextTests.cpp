#include "App/DesignSystem/Inspector/InspectorNumberField.h"
#include "App/DesignSystem/Inspector/InspectorSliderValueField.h"
#include "App/DesignSystem/Inspector/InspectorValueText.h"
#include "Support/TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velotrine {
namespace {

InspectorValueText percent()
{
    InspectorValueText rules;
    rules.suffix = QStringLiteral("%");
    rules.displayScale = 100;
    return rules;
}

TEST(InspectorValueText, commitsTypedTextAgainstTheCurrentValue)
{
    test::ScopedLocale german("de_DE.UTF-8");
    InspectorValueText oneDecimal;
    oneDecimal.upper = 10;
    oneDecimal.decimals = 1;
    InspectorValueText counts;
    counts.upper = 100;
    counts.zeroDisplay = QStringLiteral("∞");
    struct Case {
        InspectorValueText rules;
        double current;
        const char* typed;
        std::optional<double> write;
        QString text;
    };
    const Case cases[] = {
        { percent(), 0.5, "75%", 0.75, "75%" },
        { percent(), 0.5, " 75 ", 0.75, "75%" },
        { percent(), 0.5, "250", 1.0, "100%" },
        { percent(), 0.5, "-3", 0.0, "0%" },
        { percent(), 0.5, "50.004", std::nullopt, "50%" },
        { percent(), 0.5, "abc", std::nullopt, "50%" },
        { percent(), 0.5, "", std::nullopt, "50%" },
        { percent(), 0.5, "inf", std::nullopt, "50%" },
        { percent(), 0.5, "1e999", std::nullopt, "50%" },
        { percent(), 0.5, "nan", std::nullopt, "50%" },
        { percent(), 0.5, "0x20", 0.32, "32%" },
        { oneDecimal, 0, "1,5", 1.5, "1.5" },
        { counts, 5, "∞", 0.0, "∞" },
        { counts, 5, "inf", 0.0, "∞" },
        { counts, 5, "0", 0.0, "∞" },
        { counts, 0, "0.00005", std::nullopt, "∞" },
    };
    for (const Case& c : cases) {
        const auto commit = c.rules.commitValueBox(QString::fromUtf8(c.typed), c.current);
        EXPECT_EQ(commit.write.has_value(), c.write.has_value()) << c.typed;
        if (commit.write && c.write) {
            EXPECT_NEAR(*commit.write, *c.write, 1e-12) << c.typed;
        }
        EXPECT_EQ(commit.text, c.text) << c.typed;
    }
}

TEST(InspectorValueText, formatsWithAFullStopAndRoundsHalfAwayFromZero)
{
    test::ScopedLocale german("de_DE.UTF-8");
    InspectorValueText signedWhole;
    signedWhole.lower = -10;
    signedWhole.upper = 10;
    signedWhole.isSigned = true;
    InspectorValueText signedTwo = signedWhole;
    signedTwo.decimals = 2;
    InspectorValueText open;
    open.hasRange = false;
    InspectorValueText counts;
    counts.upper = 100;
    counts.zeroDisplay = QStringLiteral("∞");
    InspectorValueText pixels;
    pixels.prefix = QString();
    pixels.suffix = QStringLiteral(" px");
    pixels.upper = 1000;
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        InspectorValueText rules;
        double value;
        const char* display;
        const char* editing;
    };
    const Case cases[] = {
        { percent(), 0.5, "50%", "50" },
        { signedWhole, 2.5, "+3", "+3" },
        { signedWhole, -2.5, "-3", "-3" },
        { signedWhole, 0, "+0", "+0" },
        { signedTwo, 1.005, "+1.00", "+1.00" },
        { signedTwo, 12, "+10.00", "+10.00" },
        { open, 1e20, "100000000000000000000", "100000000000000000000" },
        { open, -7.5, "-8", "-8" },
        { counts, 0, "∞", "∞" },
        { counts, 0.00005, "∞", "∞" },
        { pixels, 12, "12 px", "12" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.rules.displayText(c.value), QString::fromUtf8(c.display)) << c.display;
        EXPECT_EQ(c.rules.editingText(c.value), QString::fromUtf8(c.editing)) << c.display;
    }
    EXPECT_EQ(percent().formatNumber(std::nan("")), QStringLiteral("0"));
    EXPECT_EQ(open.formatNumber(inf), QStringLiteral("0"));
}

TEST(InspectorSliderValueField, showsBareNumbersWhileFocusedAndCommitsOnReturn)
{
    QWidget window;
    InspectorValueText rules;
    rules.upper = 1000;
    rules.suffix = QStringLiteral(" px");
    auto* box = new InspectorSliderValueField(rules, 48, &window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    other->setFocus();
    QApplication::processEvents();
    QList<double> written;
    QObject::connect(box, &InspectorSliderValueField::valueEdited, [&](double v) { written << v; });
    box->setValue(12);
    EXPECT_EQ(box->text(), QStringLiteral("12 px"));
    box->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(box->hasFocus());
    EXPECT_EQ(box->text(), QStringLiteral("12"));
    box->setValue(30); // from outside while focused: the typing stays
    EXPECT_EQ(box->text(), QStringLiteral("12"));
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("40"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(written, QList<double> { 40 });
    EXPECT_EQ(box->text(), QStringLiteral("40 px"));
    box->setValue(std::nan(""));
    EXPECT_EQ(box->text(), QStringLiteral("40 px"));
    other->setFocus();
    QApplication::processEvents();
    box->setValue(55);
    EXPECT_EQ(box->text(), QStringLiteral("55 px"));
}

TEST(InspectorNumberField, passesCommittedValuesToOnSetOnly)
{
    QList<double> set;
    InspectorNumberField open(
        { QStringLiteral("Width"), QStringLiteral("px"), 0, std::nullopt }, [&](double v) { set << v; });
    open.setValue(100);
    EXPECT_EQ(open.editor()->text(), QStringLiteral("100"));
    struct Case {
        const char* typed;
        QList<double> calls;
        const char* text;
    };
    const Case cases[] = {
        { "-123456.5", { -123456.5 }, "-123457" },
        { "100.00005", {}, "100" },
        { "12 px", { 12 }, "12" },
        { "wide", {}, "100" },
    };
    for (const Case& c : cases) {
        set.clear();
        open.editor()->setText(QString::fromLatin1(c.typed));
        open.commitDraft();
        EXPECT_EQ(set, c.calls) << c.typed;
        EXPECT_EQ(open.editor()->text(), QString::fromLatin1(c.text)) << c.typed;
    }
    open.setValue(1e20);
    EXPECT_EQ(open.editor()->text(), QStringLiteral("100000000000000000000"));
    open.setValue(std::numeric_limits<double>::infinity());
    EXPECT_EQ(open.editor()->text(), QStringLiteral("100000000000000000000"));
    EXPECT_EQ(open.format(std::nan("")), QStringLiteral("0"));

    InspectorNumberField ranged(
        { QString(), QStringLiteral("px"), 0, std::pair { 16.0, 4096.0 } }, [&](double v) { set << v; });
    ranged.setValue(20);
    set.clear();
    ranged.editor()->setText(QStringLiteral("99999"));
    ranged.commitDraft();
    EXPECT_EQ(set, QList<double> { 4096 });
    EXPECT_EQ(ranged.editor()->text(), QStringLiteral("4096"));
}

} // namespace
} // namespace velotrine
