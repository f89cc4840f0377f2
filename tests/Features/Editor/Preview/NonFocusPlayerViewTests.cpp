#include "Features/Editor/Preview/NonFocusPlayerView.h"

#include "Support/EventLoopWait.h"
#include "Support/FakePreviewMediaPlayer.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

PreviewPlayerItem screenItem()
{
    PreviewPlayerItem item;
    CompositionTrack& track = item.composition.addTrack(CompositionMediaType::video);
    track.insertEmptyTimeRange({ 0, compositionTicks(3) });
    item.screenVideoTrackId = track.trackId();
    return item;
}

TEST(NonFocusPlayerViewTest, cornerRadiusClipsOnlyAboveHalfAPoint)
{
    const struct {
        double radius;
        double applied;
        bool clips;
    } cases[] = { { 0.4, 0.4, false }, { 0.6, 0.6, true }, { -3, 0, false }, { 12, 12, true } };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.radius);
        EXPECT_EQ(NonFocusPlayerView::appliedCornerRadius(testCase.radius), testCase.applied);
        EXPECT_EQ(NonFocusPlayerView::cornerRadiusClips(testCase.radius), testCase.clips);
    }
    // A large radius leaves the corner clear and the middle painted.
    QImage canvas(100, 60, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QImage red(100, 60, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    {
        QPainter painter(&canvas);
        NonFocusPlayerView::paintFrame(painter, canvas.rect(), red, NonFocusPlayerView::VideoGravity::resize, 20);
    }
    EXPECT_EQ(qAlpha(canvas.pixel(0, 0)), 0);
    EXPECT_EQ(canvas.pixelColor(50, 30), QColor(Qt::red));
}

TEST(NonFocusPlayerViewTest, theCursorMarginFollowsTheScaleAndNeedsTrackAndSettings)
{
    EXPECT_EQ(NonFocusPlayerView::cursorMargin(1), 31);
    EXPECT_EQ(NonFocusPlayerView::cursorMargin(2), 57);
    NonFocusPlayerView view;
    const auto painter = [](QPainter&, const QRectF&) {};
    view.setCursor(InteractionTrack {}, std::nullopt, painter);
    EXPECT_FALSE(view.isCursorShown());
    view.setCursor(std::nullopt, CursorEnhancement {}, painter);
    EXPECT_FALSE(view.isCursorShown());
    view.setCursor(InteractionTrack {}, CursorEnhancement {}, painter);
    EXPECT_TRUE(view.isCursorShown());
}

TEST(NonFocusPlayerViewTest, neverTakesTheFocusNorTouchesTheSound)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    auto* view = new NonFocusPlayerView(&window);
    view->setMinimumSize(320, 180);
    layout->addWidget(field);
    layout->addWidget(view);
    window.show();
    window.activateWindow();
    field->setFocus();
    ASSERT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() == field; }, 2000));

    test::FakePreviewMediaPlayer player;
    player.replaceCurrentItem(screenItem());
    player.setMuted(true);
    player.setVolume(0);
    view->attach(&player);
    view->attach(&player); // the same object: no second connection
    QImage frame(640, 360, QImage::Format_ARGB32_Premultiplied);
    frame.fill(QColor(40, 120, 200));
    player.setFrames({ { player.currentItem()->screenVideoTrackId, frame } });
    EXPECT_EQ(view->framesSeen(), 1);
    EXPECT_TRUE(player.isMuted());
    EXPECT_EQ(player.volume(), 0.0f);

    const QPointF centre = QRectF(view->rect()).center();
    QMouseEvent press(
        QEvent::MouseButtonPress, centre, view->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(
        QEvent::MouseButtonRelease, centre, view->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    QApplication::sendEvent(view, &release);
    test::runEventLoop(20);
    EXPECT_EQ(QApplication::focusWidget(), field);

    view->setCornerRadius(12);
    const QImage shot = view->grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(40, 120, 200));
}

} // namespace
} // namespace velotrine
