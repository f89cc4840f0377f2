#include "Features/Editor/Style/InAppColorSelector.h"

#include "App/DesignSystem/Inspector/InspectorSegmentTrack.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "Features/Editor/Style/CustomColorSheet.h"
#include "Features/Editor/Style/InAppOptionalColorSelector.h"
#include "Features/Editor/Style/SpectrumHueSlider.h"
#include "Features/Editor/Style/StyleEditorTestSupport.h"
#include "Support/EventLoopWait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QLayout>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

// A selector whose host echoes every edit back, as an inspector does.
struct EchoSelector {
    explicit EchoSelector(InAppColorSelector::Options options, const QString& hex, double opacity = 1)
        : selector(std::move(options))
        , hex(hex)
        , opacity(opacity)
    {
        selector.setHex(hex);
        selector.setOpacity(opacity);
        QObject::connect(&selector, &InAppColorSelector::colorEdited, [this](const ColorEdit& edit) {
            edits << edit;
            this->hex = edit.hex;
            selector.setHex(edit.hex);
            if (edit.opacity) {
                this->opacity = *edit.opacity;
                selector.setOpacity(*edit.opacity);
            }
        });
        selector.resize(216, 60);
        selector.show();
        selector.layout()->activate();
    }

    InAppColorSelector selector;
    QString hex;
    double opacity;
    QList<ColorEdit> edits;
};

InAppColorSelector::Options withOpacity()
{
    InAppColorSelector::Options options;
    options.bindsOpacity = true;
    return options;
}

QAbstractButton* quick(InAppColorSelector& selector, const char* title)
{
    static const QStringList titles { "Transparent", "Black", "Gray", "White" };
    return selector.quickSwatches().at(titles.indexOf(QString::fromLatin1(title)));
}

TEST(InAppColorSelector, aQuickSwatchIsOneEdit_withTheOpacityOnlyWhenTheRuleSetsIt)
{
    EchoSelector low(withOpacity(), QStringLiteral("#FF8800"), 0.02);
    quick(low.selector, "Black")->click();
    ASSERT_EQ(low.edits.size(), 1);
    EXPECT_EQ(low.edits[0], (ColorEdit { "#000000", 1.0 }));

    EchoSelector kept(withOpacity(), QStringLiteral("#FF8800"), 0.05);
    quick(kept.selector, "Black")->click();
    ASSERT_EQ(kept.edits.size(), 1);
    EXPECT_EQ(kept.edits[0], (ColorEdit { "#000000", std::nullopt }));

    quick(kept.selector, "Transparent")->click();
    ASSERT_EQ(kept.edits.size(), 2);
    EXPECT_EQ(kept.edits[1], (ColorEdit { "#00000000", 0.0 }));
    EXPECT_EQ(kept.selector.hexField()->text(), QStringLiteral("CLEAR"));

    // Without an opacity binding no edit carries one.
    EchoSelector plain({}, QStringLiteral("#FF8800"));
    quick(plain.selector, "Transparent")->click();
    EXPECT_EQ(plain.edits.value(0), (ColorEdit { "#00000000", std::nullopt }));
}

TEST(InAppColorSelector, hueStrip_liftsNeutralsToAVisibleHue_andIsDeadOnTransparent)
{
    EchoSelector black({}, QStringLiteral("#000000"));
    SpectrumHueSlider* strip = black.selector.hueSlider();
    ASSERT_EQ(strip->width(), 216); // no label, no gutter
    EXPECT_EQ(strip->focusPolicy(), Qt::NoFocus);
    styleClick(strip, QPointF(108, 9));
    ASSERT_EQ(black.edits.size(), 1);
    EXPECT_EQ(black.edits[0].hex, QStringLiteral("#26FFFF"));

    EchoSelector half({}, QStringLiteral("#FF000080"));
    EXPECT_TRUE(half.selector.hueSlider()->isEnabled());
    EXPECT_FALSE(half.selector.swatchShowsCheckerboard());
    styleClick(half.selector.hueSlider(), QPointF(60, 9));
    ASSERT_EQ(half.edits.size(), 1);
    EXPECT_EQ(half.edits[0].hex.size(), 7);

    EchoSelector clear(withOpacity(), QStringLiteral("#FFFFFF00"), 0);
    EXPECT_FALSE(clear.selector.hueSlider()->isEnabled());
    EXPECT_TRUE(clear.selector.swatchShowsCheckerboard());
    QTest::mouseClick(clear.selector.hueSlider(), Qt::LeftButton, {}, QPoint(60, 9));
    EXPECT_TRUE(clear.edits.isEmpty());

    // Dimmed to 35 %: the track's most saturated pixel (right of the thumbs, which sit at
    // hue 0 and 0.5) is far from the live track's.
    auto onWhite = [](QWidget* widget) {
        QImage image(widget->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const QImage live = onWhite(black.selector.hueSlider());
    const QImage dimmed = onWhite(clear.selector.hueSlider());
    auto saturation = [](const QImage& image) {
        int best = 0;
        for (int x = image.width() * 3 / 4; x < image.width() - 12; ++x)
            best = std::max(best, image.pixelColor(x, image.height() / 2).hsvSaturation());
        return best;
    };
    EXPECT_GT(saturation(live), 230);
    EXPECT_LT(saturation(dimmed), 100); // 35 % of full saturation over white
}

TEST(InAppColorSelector, hueDrag_isOnePairAroundItsEdits)
{
    EchoSelector selector({}, QStringLiteral("#3366CC"));
    QStringList order;
    QObject::connect(&selector.selector, &InAppColorSelector::dragStarted, [&] { order << "start"; });
    QObject::connect(&selector.selector, &InAppColorSelector::dragFinished, [&] { order << "finish"; });
    QObject::connect(&selector.selector, &InAppColorSelector::colorEdited, [&] { order << "edit"; });
    SpectrumHueSlider* strip = selector.selector.hueSlider();
    styleMouse(strip, QEvent::MouseButtonPress, QPointF(20, 9));
    for (int step = 1; step <= 5; ++step)
        styleMouse(strip, QEvent::MouseMove, QPointF(20 + step * 20, 9));
    styleMouse(strip, QEvent::MouseButtonRelease, QPointF(120, 9));
    EXPECT_EQ(order, (QStringList { "start", "edit", "edit", "edit", "edit", "edit", "edit", "finish" }));

    // Hidden mid-drag: the pair still ends, once.
    order.clear();
    styleMouse(strip, QEvent::MouseButtonPress, QPointF(20, 9));
    selector.selector.hide();
    styleMouse(strip, QEvent::MouseButtonRelease, QPointF(20, 9));
    EXPECT_EQ(order, (QStringList { "start", "edit", "finish" }));
}

TEST(InAppColorSelector, fieldCommitsOnReturnAndFocusLoss_butNotForAPopupOrAHiddenRow)
{
    EchoSelector selector(withOpacity(), QStringLiteral("#123456"), 0.5);
    QLineEdit* field = selector.selector.hexField();
    EXPECT_EQ(field->text(), QStringLiteral("123456"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("000000"));
    EXPECT_GE(field->width(), 54);
    EXPECT_LE(field->width(), 72);
    EXPECT_EQ(field->validator(), nullptr);

    field->setText(QString());
    QTest::keyClicks(field, QStringLiteral(" #fff "));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(selector.edits.size(), 1);
    EXPECT_EQ(selector.edits[0], (ColorEdit { "#FFFFFF", std::nullopt }));
    EXPECT_EQ(field->text(), QStringLiteral("FFFFFF"));

    field->setText(QString());
    QTest::keyClicks(field, QStringLiteral("12345"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(selector.edits.size(), 1);
    EXPECT_EQ(field->text(), QStringLiteral("FFFFFF"));

    auto focusOut = [&](Qt::FocusReason reason) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(field, &out);
    };
    field->setText(QString());
    QTest::keyClicks(field, QStringLiteral("clear"));
    focusOut(Qt::PopupFocusReason);
    EXPECT_EQ(selector.edits.size(), 1);
    focusOut(Qt::MouseFocusReason);
    ASSERT_EQ(selector.edits.size(), 2);
    EXPECT_EQ(selector.edits[1], (ColorEdit { "#00000000", 0.0 }));
    EXPECT_EQ(field->text(), QStringLiteral("CLEAR"));

    field->setText(QString());
    QTest::keyClicks(field, QStringLiteral("00ff00"));
    selector.selector.hide();
    focusOut(Qt::OtherFocusReason);
    EXPECT_EQ(selector.edits.size(), 2);
}

TEST(InAppColorSelector, leavingTheFieldUntyped_keepsAnOutsideChange_andReCommitsAnUnchangedValue)
{
    EchoSelector selector(withOpacity(), QStringLiteral("#FF8800"), 0.01);
    QLineEdit* field = selector.selector.hexField();
    selector.selector.activateWindow();
    field->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }, 20000));
    // An undo from the menu bar changes the value; the field keeps its text meanwhile.
    selector.selector.setHex(QStringLiteral("#0044CC"));
    EXPECT_EQ(field->text(), QStringLiteral("FF8800"));
    field->clearFocus();
    EXPECT_TRUE(selector.edits.isEmpty());
    EXPECT_EQ(field->text(), QStringLiteral("0044CC"));

    // Unchanged: the shown text is committed again, with the opacity rule.
    field->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }, 20000));
    field->clearFocus();
    ASSERT_EQ(selector.edits.size(), 1);
    EXPECT_EQ(selector.edits[0], (ColorEdit { "#0044CC", 1.0 }));
}

// Closing an inspector while its field has focus moves the window's focus during the
// selector's destruction: nothing may be committed then.
TEST(InAppColorSelector, destroyedWhileTheFieldHasFocus_commitsNothing)
{
    auto* selector = new InAppColorSelector({});
    selector->setHex(QStringLiteral("#FF8800"));
    int edits = 0;
    QObject::connect(selector, &InAppColorSelector::colorEdited, [&](const ColorEdit&) { ++edits; });
    selector->show();
    selector->activateWindow();
    selector->hexField()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitUntil([&] { return selector->hexField()->hasFocus(); }, 20000));
    QTest::keyClicks(selector->hexField(), QStringLiteral("12"));
    delete selector;
    EXPECT_EQ(edits, 0);
}

TEST(InAppColorSelector, useColor_writesTheSheetsColourWithItsAlpha_andReturnPressesIt)
{
    EchoSelector selector(withOpacity(), QStringLiteral("#FF8800"), 1);
    ASSERT_NE(selector.selector.panelButton(), nullptr);
    selector.selector.panelButton()->click();
    CustomColorSheet* sheet = selector.selector.sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Custom color"));
    EXPECT_EQ(sheet->width(), 280);
    EXPECT_EQ(sheet->color(), QColor(255, 136, 0));
    sheet->setColor(QColor(255, 0, 0, 128));
    sheet->useButton()->click();
    ASSERT_EQ(selector.edits.size(), 1);
    EXPECT_EQ(selector.edits[0], (ColorEdit { "#FF000080", std::nullopt }));
    EXPECT_FALSE(sheet->isVisible());

    selector.selector.panelButton()->click();
    sheet->setColor(QColor(0, 0, 255, 0));
    QTest::keyClick(sheet, Qt::Key_Return);
    ASSERT_EQ(selector.edits.size(), 2);
    EXPECT_EQ(selector.edits[1], (ColorEdit { "#00000000", 0.0 }));

    selector.selector.panelButton()->click();
    sheet->setColor(QColor(0, 255, 0));
    sheet->cancelButton()->click();
    EXPECT_EQ(selector.edits.size(), 2);
}

TEST(InAppOptionalColorSelector, colorWritesTheDefaultOnlyWhenNoneIsSet_andNoneClears)
{
    InAppOptionalColorSelector row(QStringLiteral("Outline"), QStringLiteral("#FFFFFF"));
    QList<std::optional<QString>> edits;
    QObject::connect(&row, &InAppOptionalColorSelector::colorEdited, [&](const std::optional<QString>& hex) {
        edits << hex;
        row.setHex(hex);
    });
    row.resize(360, 120);
    row.show();
    EXPECT_FALSE(row.selector()->isVisible());
    InspectorSegmentTrack* track = row.picker()->track();
    const QPoint none(track->width() / 4, track->height() / 2);
    const QPoint color(track->width() * 3 / 4, track->height() / 2);

    QTest::mouseClick(track, Qt::LeftButton, {}, color);
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits[0], QStringLiteral("#FFFFFF"));
    EXPECT_TRUE(row.selector()->isVisible());
    quick(*row.selector(), "Black")->click();
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits[1], QStringLiteral("#000000"));

    // "Color" again keeps the user's colour.
    QTest::mouseClick(track, Qt::LeftButton, {}, color);
    EXPECT_EQ(edits.size(), 2);
    EXPECT_EQ(row.hex(), QStringLiteral("#000000"));

    QTest::mouseClick(track, Qt::LeftButton, {}, none);
    ASSERT_EQ(edits.size(), 3);
    EXPECT_EQ(edits[2], std::nullopt);
    EXPECT_FALSE(row.selector()->isVisible());
}

// In a narrow setting group the chip gets less than its row asks for; the hex text must
// still stand clear of the first quick swatch, and the row must stay inside the chip.
TEST(InAppColorSelector, aNarrowChipTightensItsRowInsteadOfOverlappingTheField)
{
    struct Case {
        int width;
        bool ideal; // roomy enough for the field's ideal 58 px
    };
    const Case cases[] = { { 360, true }, { 300, true }, { 255, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        InAppColorSelector::Options options;
        options.label = QStringLiteral("Color");
        // A fixed-width column squeezes its rows below their minimum, as the inspector does.
        QWidget column;
        auto* rows = new QVBoxLayout(&column);
        rows->setContentsMargins(0, 0, 0, 0);
        auto* selector = new InAppColorSelector(options);
        selector->setHex(QStringLiteral("#F5C542"));
        rows->addWidget(selector);
        column.setFixedWidth(c.width);
        column.show();
        QApplication::processEvents();
        ASSERT_EQ(selector->width(), c.width);
        QWidget* chip = selector->hexField()->parentWidget();
        chip->layout()->activate();
        const QRect field = selector->hexField()->geometry();
        const QRect firstQuick = selector->quickSwatches().first()->geometry();
        const QRect panel = selector->panelButton()->geometry();
        EXPECT_GE(field.width(), c.ideal ? 58 : 54);
        const int textRight
            = field.left() + QFontMetrics(selector->hexField()->font()).horizontalAdvance(selector->hexField()->text());
        EXPECT_LT(textRight, firstQuick.left());
        EXPECT_LT(field.right(), firstQuick.left());
        EXPECT_LE(panel.right(), chip->width());
    }
}

} // namespace
} // namespace velotrine::test
