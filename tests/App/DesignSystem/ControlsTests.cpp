#include "App/DesignSystem/EmptyStateView.h"
#include "App/DesignSystem/FitText.h"
#include "App/DesignSystem/InspectorChipGrid.h"
#include "App/DesignSystem/LibraryPageHeader.h"
#include "App/DesignSystem/TransientNoticeBanner.h"
#include "App/DesignSystem/VelotrineAppearance.h"
#include "App/DesignSystem/VelotrineMenuPicker.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/UI/VelotrineTheme.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QVariantAnimation>

#include <cmath>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

// Renders without the window background, so opacity shows in the alpha channel.
QImage render(QWidget& widget)
{
    widget.ensurePolished();
    widget.resize(widget.sizeHint().expandedTo(widget.size()));
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(VelotrineButtons, opacityFollowsTheEnabledAndPressedStates)
{
    struct Case {
        bool enabled, pressed;
        qreal background, label;
    };
    const Case cases[] = {
        { true, false, 1.0, 1.0 },
        { true, true, 0.88 * 0.92, 0.92 },
        { false, false, 0.45, 0.7 },
    };
    for (const Case& c : cases) {
        VelotrineProminentButton button(QStringLiteral("Export"));
        button.setEnabled(c.enabled);
        button.setDown(c.pressed);
        const QImage image = render(button);
        // A corner-free point of the background, left of the label.
        EXPECT_NEAR(qAlpha(image.pixel(5, image.height() / 2)), c.background * 255, 2) << c.enabled << c.pressed;
        const auto look = VelotrineProminentButton::look(c.enabled, c.pressed);
        EXPECT_DOUBLE_EQ(look.background, c.background);
        EXPECT_DOUBLE_EQ(look.label, c.label);
    }
    VelotrineAppearance::applyMode(AppearanceMode::dark);
    EXPECT_DOUBLE_EQ(VelotrineSecondaryButton::opacity(false, false), 0.55);
    EXPECT_DOUBLE_EQ(VelotrineSecondaryButton::opacity(true, true), 0.88);
    EXPECT_EQ(VelotrineSecondaryButton::labelColor(false), VelotrinePalette::dark().secondaryLabel);
    EXPECT_EQ(VelotrineSecondaryButton::labelColor(true), VelotrinePalette::dark().controlAccent);
    VelotrineSecondaryButton secondary(QStringLiteral("Choose"));
    secondary.setEnabled(false);
    const QImage image = render(secondary);
    // The elevated fill (opaque) drawn at 0.55.
    EXPECT_NEAR(qAlpha(image.pixel(4, image.height() / 2)), 0.55 * 255, 2);
}

TEST(VelotrineMenuPicker, showsAndChecksOnlyTheMatchingValue)
{
    VelotrineMenuPicker picker;
    picker.setOptions(
        { { 1, QStringLiteral("Same") }, { 2, QStringLiteral("Same") }, { 3, QStringLiteral("Save & Quit") } });
    struct Case {
        QVariant selection;
        QString title;
        int checked; // index of the checked item, -1 for none
    };
    const Case cases[] = {
        { 2, QStringLiteral("Same"), 1 },
        { 3, QStringLiteral("Save & Quit"), 2 },
        { 9, QString(), -1 },
    };
    for (const Case& c : cases) {
        picker.setSelection(c.selection);
        EXPECT_EQ(picker.selectedTitle(), c.title);
        std::unique_ptr<QMenu> menu(picker.buildMenu());
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), 3);
        EXPECT_EQ(actions[2]->text(), QStringLiteral("Save && Quit"));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(actions[i]->isChecked(), i == c.checked) << i;
    }
    std::unique_ptr<QMenu> menu(picker.buildMenu());
    QVariant picked;
    QObject::connect(&picker, &VelotrineMenuPicker::picked, [&](const QVariant& value) { picked = value; });
    menu->actions()[0]->trigger();
    EXPECT_EQ(picked, QVariant(1));
    EXPECT_EQ(picker.selection(), QVariant(9)); // the caller owns the selection

    // No match: an empty title, the chevron still drawn at the trailing edge.
    picker.resize(160, 22);
    const QImage face = render(picker);
    int inkLeft = 0;
    int inkRight = 0;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            (x < face.width() - 14 ? inkLeft : inkRight) += qAlpha(face.pixel(x, y)) > 40;
    EXPECT_EQ(inkLeft, 0);
    EXPECT_GT(inkRight, 0);
}

TEST(FitText, shrinksToTheMinimumScaleAndThenElides)
{
    const QFont font = VelotrineTheme::menuPickerFont();
    const QString longTitle = QStringLiteral("A very long option title that never fits");
    const FittedText fitted = fitText(font, longTitle, 120, 0.85);
    EXPECT_DOUBLE_EQ(fitted.scale, 0.85);
    EXPECT_EQ(fitted.font.pixelSize(), 11);
    EXPECT_TRUE(fitted.text.endsWith(QChar(0x2026)));
    EXPECT_LE(QFontMetricsF(fitted.font).horizontalAdvance(fitted.text), 120);

    const qreal natural = QFontMetricsF(font).horizontalAdvance(QStringLiteral("Medium"));
    const FittedText slightly = fitText(font, QStringLiteral("Medium"), natural * 0.95, 0.85);
    EXPECT_NEAR(slightly.scale, 0.95, 0.01);
    EXPECT_EQ(slightly.text, QStringLiteral("Medium"));
    EXPECT_EQ(fitText(font, QStringLiteral("Medium"), natural + 1, 0.85).font, font);
}

// A pixel size rounded up from the scale overshot the width, so a text that fits at a
// smaller size was elided.
TEST(FitText, keepsTheTextWholeWheneverASizeAboveTheMinimumFits)
{
    const QFont font = VelotrineTheme::systemFont(11, QFont::DemiBold);
    for (const QString& text : { QStringLiteral("2 words"), QStringLiteral("Bottom"), QStringLiteral("Auto W") }) {
        QFont smallest = font;
        smallest.setPixelSize(8); // 11 × 0.75, rounded
        const qreal floor = QFontMetricsF(smallest).horizontalAdvance(text);
        const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
        for (qreal width = std::ceil(floor); width <= natural + 1; width += 0.5) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(text).arg(width).toStdString());
            const FittedText fitted = fitText(font, text, width, 0.75);
            EXPECT_EQ(fitted.text, text);
            EXPECT_LE(QFontMetricsF(fitted.font).horizontalAdvance(fitted.text), width);
        }
    }
}

TEST(InspectorChipGrid, columnsFitTheWidthAndNeverFallBelowOne)
{
    EXPECT_EQ(InspectorChipGrid::columnCount(100, 120, 8), 1);
    EXPECT_EQ(InspectorChipGrid::columnCount(0, 120, 8), 1);
    EXPECT_EQ(InspectorChipGrid::columnCount(500, 120, 8), 3);
    EXPECT_EQ(InspectorChipGrid::columnCount(504, 120, 8), 4);
    InspectorChipGrid grid(120, 8);
    for (int i = 0; i < 5; ++i) {
        auto* chip = new QWidget;
        chip->setMinimumHeight(20);
        grid.addChip(chip);
    }
    grid.resize(504, grid.heightForWidth(504));
    grid.show();
    QApplication::processEvents();
    EXPECT_EQ(grid.heightForWidth(504), 48);
    const auto chips = grid.findChildren<QWidget*>();
    EXPECT_EQ(chips[4]->geometry(), QRect(0, 28, 120, 20));
}

TEST(InspectorChipGrid, cappedCellsStopGrowingAndTheGridIsCentred)
{
    // 56…72 px cells, 8 apart: the column count comes from the minimum, the cap only stops
    // the cells growing.
    const auto loose = InspectorChipGrid::columnLayout(300, 56, 8, 72);
    EXPECT_EQ(loose.columns, 4);
    EXPECT_DOUBLE_EQ(loose.columnWidth, 69);
    EXPECT_DOUBLE_EQ(loose.left, 0);
    const auto six = InspectorChipGrid::columnLayout(400, 56, 8, 72);
    EXPECT_EQ(six.columns, 6);
    EXPECT_DOUBLE_EQ(six.columnWidth, 60);
    const auto eight = InspectorChipGrid::columnLayout(530, 56, 8, 72);
    EXPECT_EQ(eight.columns, 8);
    EXPECT_DOUBLE_EQ(eight.columnWidth, 59.25);
    const auto narrowCap = InspectorChipGrid::columnLayout(530, 56, 8, 50);
    EXPECT_DOUBLE_EQ(narrowCap.columnWidth, 50);
    EXPECT_DOUBLE_EQ(narrowCap.left, (530 - (8 * 50 + 7 * 8)) / 2.0);

    InspectorChipGrid grid(56, 8);
    grid.setMaximumChipWidth(72);
    for (int i = 0; i < 3; ++i) {
        auto* chip = new QWidget;
        chip->setMinimumHeight(20);
        grid.addChip(chip);
    }
    // At 170 px two columns would be 81 wide: they stop at 72 and the grid sits 9 px in.
    grid.resize(170, grid.heightForWidth(170));
    grid.show();
    QApplication::processEvents();
    const auto chips = grid.findChildren<QWidget*>();
    EXPECT_EQ(chips[0]->geometry(), QRect(9, 0, 72, 20));
    EXPECT_EQ(chips[1]->geometry(), QRect(89, 0, 72, 20));
    EXPECT_EQ(chips[2]->geometry(), QRect(9, 28, 72, 20));
}

TEST(SmallViews, optionalPartsShowOnlyWhenComplete)
{
    int pressed = 0;
    EmptyStateView titleOnly(
        QStringLiteral("No projects"), QStringLiteral("Record something"), QStringLiteral("Record"));
    EXPECT_EQ(titleOnly.actionButton(), nullptr);
    EmptyStateView actionOnly(
        QStringLiteral("No projects"), QStringLiteral("Record"), std::nullopt, [&] { ++pressed; });
    EXPECT_EQ(actionOnly.actionButton(), nullptr);
    EmptyStateView both(
        QStringLiteral("No projects"), QStringLiteral("Record"), QStringLiteral("Record"), [&] { ++pressed; });
    ASSERT_NE(both.actionButton(), nullptr);
    QTest::mouseClick(both.actionButton(), Qt::LeftButton);
    EXPECT_EQ(pressed, 1);

    LibraryPageHeader plain(QStringLiteral("Assets"), QString());
    EXPECT_EQ(plain.subtitleLabel(), nullptr);
    LibraryPageHeader described(QStringLiteral("Assets"), QStringLiteral("Shared across projects"));
    ASSERT_NE(described.subtitleLabel(), nullptr);
    EXPECT_EQ(described.subtitleLabel()->text(), QStringLiteral("Shared across projects"));
}

// The slide runs on the animation clock, which a loaded machine slows: waits for its end.
bool bannerAnimationEnded(const TransientNoticeBanner& banner)
{
    return QTest::qWaitFor(
        [&] {
            const auto* animation = banner.findChild<QAbstractAnimation*>(QString(), Qt::FindDirectChildrenOnly);
            return !animation || animation->state() == QAbstractAnimation::Stopped;
        },
        30000);
}

TEST(TransientNoticeBanner, sitsBelowTheTopAndCutsLongTextToTwoLines)
{
    QWidget page;
    page.resize(600, 400);
    page.show();
    TransientNoticeBanner banner(&page);
    const QString longText = QStringLiteral("The project could not be saved because the disk is full. ").repeated(6);
    banner.present(longText);
    EXPECT_TRUE(banner.isPresented());
    EXPECT_EQ(banner.text(), longText);
    EXPECT_EQ(banner.displayedText().count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(banner.displayedText().endsWith(QChar(0x2026)));
    EXPECT_EQ(banner.accessibleName(), longText);
    ASSERT_TRUE(bannerAnimationEnded(banner));
    EXPECT_EQ(banner.geometry().topLeft(), QPoint(0, TransientNoticeBanner::kTopOffset));
    EXPECT_EQ(banner.width(), 600);
    EXPECT_TRUE(banner.testAttribute(Qt::WA_TransparentForMouseEvents));

    const QString shortText = QStringLiteral("Saved");
    banner.present(shortText);
    EXPECT_EQ(banner.displayedText(), shortText);
    banner.dismiss();
    ASSERT_TRUE(bannerAnimationEnded(banner));
    EXPECT_FALSE(banner.isVisible());
}

// A new text on the shown banner is a change the user sees: over 200 ms (ease-out) the old
// text fades out under the new one and the card grows to the new text's height.
TEST(TransientNoticeBanner, aNewTextWhileShownCrossFadesOver200ms)
{
    QWidget page;
    page.resize(600, 400);
    page.show();
    TransientNoticeBanner banner(&page);
    banner.present(QStringLiteral("Saved"));
    ASSERT_TRUE(bannerAnimationEnded(banner));
    const int oneLine = banner.height();

    banner.present(QStringLiteral("The project could not be saved because the disk is full. ").repeated(3));
    auto* change = banner.findChild<QAbstractAnimation*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->state(), QAbstractAnimation::Running);
    EXPECT_EQ(change->duration(), 200);
    const auto* step = change->findChild<QVariantAnimation*>();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->easingCurve().type(), QEasingCurve::OutCubic);
    // Halfway through, on the animation's own clock: the card between its two heights.
    change->pause();
    change->setCurrentTime(100);
    const int halfway = banner.height();
    if (const QString shots = qEnvironmentVariable("VELOTRINE_SHOT_DIR"); !shots.isEmpty())
        page.grab().save(QDir(shots).filePath(QStringLiteral("notice-text-change-halfway.png")));
    change->resume();
    ASSERT_TRUE(bannerAnimationEnded(banner));
    EXPECT_GT(halfway, oneLine);
    EXPECT_LT(halfway, banner.height());
    EXPECT_EQ(banner.geometry().topLeft(), QPoint(0, TransientNoticeBanner::kTopOffset));
    EXPECT_EQ(banner.displayedText().count(QLatin1Char('\n')), 1);

    // The same text again is no change.
    banner.present(banner.text());
    change = banner.findChild<QAbstractAnimation*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(change->state(), QAbstractAnimation::Stopped);
}

} // namespace
} // namespace velotrine
