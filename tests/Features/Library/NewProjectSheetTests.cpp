#include "Features/Library/NewProjectSheet.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(NewProjectSheetModel, createRulesForNameAndCustomSize)
{
    const struct {
        const char* title;
        CanvasPreset preset;
        std::int64_t width;
        std::int64_t height;
        const char* expectedTitle;
        std::int64_t expectedWidth;
        std::int64_t expectedHeight;
    } cases[] = {
        { "", CanvasPreset::hd1080, 1920, 1080, "Untitled Project", 1920, 1080 },
        { "   ", CanvasPreset::hd720, 1920, 1080, "Untitled Project", 1280, 720 },
        { "  Demo\n", CanvasPreset::qhd, 1920, 1080, "Demo", 2560, 1440 },
        { "My  demo", CanvasPreset::portrait, 1920, 1080, "My  demo", 1080, 1920 },
        { "x", CanvasPreset::custom, 0, -5, "x", 2, 2 }, { "x", CanvasPreset::custom, 1, 2, "x", 2, 2 },
        { "x", CanvasPreset::custom, 100000, 1080, "x", 8192, 1080 },
        { "x", CanvasPreset::square, 100000, 7, "x", 1080, 1080 }, // custom values unused
    };
    for (const auto& c : cases) {
        NewProjectSheetModel model;
        model.title = QString::fromUtf8(c.title);
        model.preset = c.preset;
        model.customWidth = c.width;
        model.customHeight = c.height;
        const NewProjectRequest request = model.request();
        EXPECT_EQ(request.title, QString::fromUtf8(c.expectedTitle)) << c.title;
        EXPECT_EQ(request.width, c.expectedWidth) << c.title << int(c.preset);
        EXPECT_EQ(request.height, c.expectedHeight) << c.title << int(c.preset);
        EXPECT_EQ(request.durationSeconds, 0);
    }
    EXPECT_EQ(NewProjectSheetModel::cardTitle(CanvasPreset::hd1080), QStringLiteral("1920 × 1080"));
    EXPECT_EQ(NewProjectSheetModel::subtitle(CanvasPreset::portrait), QStringLiteral("Portrait · 9:16"));
    EXPECT_FALSE(NewProjectSheetModel::subtitle(CanvasPreset::custom).has_value());
}

struct SheetRun {
    int calls = 0;
    NewProjectRequest request;
    std::unique_ptr<NewProjectSheet> sheet;
    SheetRun()
        : sheet(std::make_unique<NewProjectSheet>([this](const NewProjectRequest& made) {
            ++calls;
            request = made;
        }))
    {
        sheet->show();
    }
};

TEST(NewProjectSheet, startsAtTheDefaultsAndReturnCreatesOnce)
{
    for (int opening = 0; opening < 2; ++opening) {
        SheetRun run;
        EXPECT_EQ(run.sheet->titleField()->text(), QStringLiteral("Untitled Project"));
        EXPECT_TRUE(run.sheet->card(CanvasPreset::hd1080)->isChecked());
        EXPECT_EQ(run.sheet->widthField()->text(), QStringLiteral("1920"));
        EXPECT_EQ(run.sheet->heightField()->text(), QStringLiteral("1080"));
        EXPECT_EQ(run.sheet->width(), 420);
        // Changes in this opening must not leak into the next one.
        run.sheet->titleField()->setText(QStringLiteral("Changed"));
        QTest::mouseClick(run.sheet->card(CanvasPreset::square), Qt::LeftButton);
        QTest::keyClick(run.sheet->titleField(), Qt::Key_Return);
        QTest::keyClick(run.sheet.get(), Qt::Key_Return);
        EXPECT_EQ(run.calls, 1);
        EXPECT_EQ(run.request.title, QStringLiteral("Changed"));
        EXPECT_EQ(run.request.width, 1080);
        EXPECT_FALSE(run.sheet->isVisible());
    }
}

TEST(NewProjectSheet, escapeCancelsWithoutCreating)
{
    SheetRun run;
    QTest::keyClick(run.sheet->titleField(), Qt::Key_Escape);
    EXPECT_EQ(run.calls, 0);
    EXPECT_FALSE(run.sheet->isVisible());
    EXPECT_EQ(run.sheet->result(), QDialog::Rejected);
}

TEST(NewProjectSheet, typedCustomSizeCountsAndSurvivesAnotherPreset)
{
    {
        SheetRun run;
        QTest::mouseClick(run.sheet->card(CanvasPreset::custom), Qt::LeftButton);
        EXPECT_TRUE(run.sheet->widthField()->isVisible());
        run.sheet->widthField()->setText(QStringLiteral("800"));
        run.sheet->heightField()->setText(QStringLiteral("600"));
        QTest::mouseClick(run.sheet->card(CanvasPreset::square), Qt::LeftButton);
        EXPECT_FALSE(run.sheet->widthField()->isVisible());
        QTest::mouseClick(run.sheet->card(CanvasPreset::custom), Qt::LeftButton);
        EXPECT_EQ(run.sheet->widthField()->text(), QStringLiteral("800"));
        EXPECT_EQ(run.sheet->heightField()->text(), QStringLiteral("600"));
        QTest::mouseClick(run.sheet->card(CanvasPreset::square), Qt::LeftButton);
        QTest::mouseClick(run.sheet->createButton(), Qt::LeftButton);
        EXPECT_EQ(run.calls, 1);
        EXPECT_EQ(run.request.width, 1080);
        EXPECT_EQ(run.request.height, 1080);
    }
    {
        // Typed without Return, with a bad height: the width counts, the height stays.
        SheetRun run;
        QTest::mouseClick(run.sheet->card(CanvasPreset::custom), Qt::LeftButton);
        run.sheet->widthField()->setText(QStringLiteral("640"));
        run.sheet->heightField()->setText(QStringLiteral("abc"));
        run.sheet->create();
        EXPECT_EQ(run.request.width, 640);
        EXPECT_EQ(run.request.height, 1080);
    }
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        SheetRun run;
        QTest::mouseClick(run.sheet->card(CanvasPreset::custom), Qt::LeftButton);
        run.sheet->widthField()->setText(QStringLiteral("1.920"));
        run.sheet->create();
        QLocale::setDefault(before);
        EXPECT_EQ(run.request.width, 1920);
    }
}

} // namespace
} // namespace velotrine
