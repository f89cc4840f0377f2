#include "Features/Recording/RecordBar/RecordingFloatingBar.h"

#include "App/DesignSystem/VelotrineAppearance.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Recording/RecordBar/RecordBarRailButton.h"
#include "Features/Recording/RecordBar/RecordBarSourceRail.h"

#include <QDir>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace velotrine;

namespace {

// Renders the bar; keeps a copy under VELOTRINE_RENDER_DIR when that is set.
QImage render(RecordingFloatingBar& bar, QSize size, const QString& name)
{
    bar.resize(size);
    bar.layout()->activate();
    const QImage image = bar.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QString dir = qEnvironmentVariable("VELOTRINE_RENDER_DIR");
    if (!dir.isEmpty())
        image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
    return image;
}

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 12;
}

} // namespace

TEST(RecordingFloatingBar, DrawsTheCardInsideItsMarginInBothPalettes)
{
    for (const ColorScheme scheme : { ColorScheme::light, ColorScheme::dark }) {
        VelotrineAppearance::syncPalette(VelotrinePalette::forScheme(scheme), scheme);
        const QString tag = scheme == ColorScheme::light ? QStringLiteral("light") : QStringLiteral("dark");
        RecordingFloatingBar bar(true);
        const QImage idle = render(bar, { 72, 560 }, QStringLiteral("bar-collapsed-") + tag);
        EXPECT_EQ(qAlpha(idle.pixel(2, 2)), 0) << "the margin stays clear";
        EXPECT_EQ(qAlpha(idle.pixel(9, 9)), 0) << "the card's corner is rounded";
        EXPECT_TRUE(near(idle.pixelColor(36, idle.height() - 24), VelotrineChromeContext::palette().surface));
        // The shadow falls below the card.
        EXPECT_GT(qAlpha(idle.pixel(36, idle.height() - 3)), qAlpha(idle.pixel(36, 3)));

        bar.rail()->setRecording(true);
        render(bar, { 72, 180 }, QStringLiteral("bar-recording-") + tag);
    }
    VelotrineAppearance::syncPalette(VelotrinePalette::dark(), ColorScheme::dark);
}

TEST(RecordingFloatingBar, RailForwardsClicksAndShowsStates)
{
    RecordingFloatingBar bar(false);
    bar.resize(72, 560);
    RecordBarSourceRail* rail = bar.rail();
    QSignalSpy sources(rail, &RecordBarSourceRail::sourceClicked);
    QSignalSpy options(rail, &RecordBarSourceRail::optionClicked);
    QSignalSpy closes(rail, &RecordBarSourceRail::closeClicked);
    bar.show();
    QTest::mouseClick(rail->sourceButton(SourcePanel::area), Qt::LeftButton);
    QTest::mouseClick(rail->optionButton(RecordBarOption::webcam), Qt::LeftButton);
    QTest::mouseClick(rail->closeButton(), Qt::LeftButton);
    ASSERT_EQ(sources.count(), 1);
    EXPECT_EQ(sources.at(0).at(0).value<SourcePanel>(), SourcePanel::area);
    ASSERT_EQ(options.count(), 1);
    EXPECT_EQ(options.at(0).at(0).value<RecordBarOption>(), RecordBarOption::webcam);
    EXPECT_EQ(closes.count(), 1);

    rail->setOptionOn(RecordBarOption::microphone, false);
    EXPECT_EQ(rail->optionButton(RecordBarOption::microphone)->icon(), Lucide::Icon::micOff);
    rail->setOptionOn(RecordBarOption::microphone, true);
    EXPECT_EQ(rail->optionButton(RecordBarOption::microphone)->icon(), Lucide::Icon::mic);
    EXPECT_TRUE(rail->optionButton(RecordBarOption::microphone)->isActive());

    // Recording: only the handle and the close button are left, and they fit 180 px.
    rail->setRecording(true);
    EXPECT_FALSE(rail->sourceButton(SourcePanel::screen)->isVisibleTo(&bar));
    EXPECT_FALSE(rail->optionButton(RecordBarOption::typingSounds)->isVisibleTo(&bar));
    EXPECT_TRUE(rail->closeButton()->isVisibleTo(&bar));
    bar.layout()->activate();
    EXPECT_LE(bar.sizeHint().height(), 180);
    rail->setRecording(false);
    bar.layout()->activate();
    EXPECT_LE(bar.sizeHint().height(), 560);
}
