#include "Features/Recording/Pickers/RegionPickerActionBar.h"
#include "Features/Recording/Pickers/RegionPickerView.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {

namespace {

// A 1280 × 720 logical screen at root (1920, 0), drawn at scale 2.
PickerOverlaySpace scaledSpace() { return { QRectF(1920, 0, 2560, 1440), 2 }; }

QImage plainBackdrop(QSize pixels, QColor fill)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

void drag(QWidget& view, QPoint from, QPoint to)
{
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&view, (from + to) / 2);
    QTest::mouseMove(&view, to);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, to);
}

} // namespace

TEST(RegionPickerView, aDragDrawsTheRectangleAndConfirmsItOnceInRootPixelsOnALaterTurn)
{
    RegionPickerView view(scaledSpace(), plainBackdrop({ 2560, 1440 }, Qt::gray));
    view.show();
    int completions = 0;
    QRectF confirmed;
    view.onComplete = [&](const QRectF& rect) {
        ++completions;
        confirmed = rect;
    };
    drag(view, { 100, 100 }, { 420, 280 });
    EXPECT_EQ(view.currentRect(), QRectF(100, 100, 320, 180));
    ASSERT_TRUE(view.actionBar()->isVisible());
    EXPECT_EQ(view.actionBar()->geometry(), QRect(100, 294, 320, 56));
    QTest::mouseClick(view.actionBar()->confirmButton(), Qt::LeftButton);
    QTest::mouseClick(view.actionBar()->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(completions, 0); // never inside the click
    QApplication::processEvents();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(confirmed, QRectF(2120, 200, 640, 360));
}

TEST(RegionPickerView, aClickWithoutADragLeavesNoRectangleAndASmallOneNoBar)
{
    RegionPickerView view(scaledSpace(), QImage());
    view.show();
    bool completed = false;
    view.onComplete = [&](const QRectF&) { completed = true; };
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, { 300, 300 });
    EXPECT_TRUE(view.currentRect().isEmpty());
    EXPECT_FALSE(view.actionBar()->isVisible());

    drag(view, { 100, 100 }, { 131, 300 });
    EXPECT_EQ(view.currentRect().width(), 31);
    EXPECT_FALSE(view.actionBar()->isVisible());
    QTest::keyClick(&view, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(completed);
    // The label and border are drawn (the rectangle is over 2 wide): the border is white.
    const QImage picture = view.grab().toImage();
    EXPECT_EQ(picture.pixelColor(QPoint(100, 200) * picture.devicePixelRatio()), QColor(Qt::white));
}

TEST(RegionPickerView, aPresetIsCentredThenPlacedByAClickAtItsTopLeft)
{
    RegionPickerView view(scaledSpace(), QImage());
    view.presetSize = QSizeF(960, 540);
    view.show();
    view.placePreset();
    EXPECT_EQ(view.currentRect(), QRectF(160, 90, 960, 540));
    // A press outside it places a new one there, unclamped until the first drag.
    view.setCurrentRect(QRectF(0, 0, 100, 100));
    view.presetSize = QSizeF(400, 300);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, { 1000, 600 });
    EXPECT_EQ(view.currentRect(), QRectF(1000, 600, 400, 300));
    QTest::mouseMove(&view, { 1100, 650 });
    EXPECT_EQ(view.currentRect(), QRectF(880, 420, 400, 300));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, { 1100, 650 });
}

TEST(RegionPickerView, resizingAndMovingFollowTheGrabbedEdgeAndStayOnTheScreen)
{
    RegionPickerView view(scaledSpace(), QImage());
    view.show();
    view.setCurrentRect(QRectF(100, 100, 400, 300));
    drag(view, { 497, 397 }, { 600, 450 }); // bottom-right corner, 3 inside
    EXPECT_EQ(view.currentRect(), QRectF(100, 100, 500, 350));
    drag(view, { 300, 300 }, { -400, 300 }); // moved far left: stops at the edge
    EXPECT_EQ(view.currentRect(), QRectF(0, 100, 500, 350));
}

TEST(RegionPickerView, escapeCancelsOnceAndShiftedKeysSetTheAspectLock)
{
    RegionPickerView view(scaledSpace(), QImage());
    view.show();
    int cancels = 0;
    view.onCancel = [&] { ++cancels; };
    QTest::keyClick(&view, Qt::Key_A, Qt::ShiftModifier);
    EXPECT_TRUE(view.lockAspect());
    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::keyClick(&view, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(cancels, 1);
}

TEST(RegionPickerView, aMoveRepaintsOnlyTheStripsThatChangedAndShadesInsideAndOutside)
{
    const QColor fill(200, 100, 50);
    RegionPickerView view(PickerOverlaySpace { QRectF(0, 0, 1920, 1080), 1 }, plainBackdrop({ 1920, 1080 }, fill));
    view.show();
    view.setCurrentRect(QRectF(400, 300, 640, 360));
    view.setCurrentRect(QRectF(410, 300, 640, 360));
    const QRegion dirty = view.lastDirtyRegion();
    qint64 area = 0;
    for (const QRect& rect : dirty)
        area += qint64(rect.width()) * rect.height();
    EXPECT_LT(area, 640 * 360 / 4) << "a 10 px move repaints strips, not the rectangle";
    EXPECT_TRUE(dirty.contains(QPoint(405, 500))); // left behind
    EXPECT_TRUE(dirty.contains(QPoint(1045, 500))); // newly covered
    EXPECT_FALSE(dirty.contains(QPoint(700, 500))); // inside both

    const QImage picture = view.grab().toImage();
    const QColor inside = picture.pixelColor(700, 500);
    const QColor outside = picture.pixelColor(100, 100);
    // Black at 0.25, then 0.35 (inside), then 0.45 more outside.
    EXPECT_NEAR(inside.red(), 200 * 0.75 * 0.65, 2);
    EXPECT_NEAR(outside.red(), 200 * 0.75 * 0.65 * 0.55, 2);
}

// Painting only what a change asks to repaint, over the picture as it was, gives the picture
// a full repaint gives: the whole outside changes shade when a selection appears or goes.
TEST(RegionPickerView, theAreaAChangeRepaintsBringsThePictureOfAFullRepaint)
{
    const QSize screen(1280, 720);
    const QRectF drawn(400, 300, 640, 360);
    const struct {
        const char* name;
        QRectF before;
        std::optional<QRectF> after; // none: the selection is reset
        bool strips; // only strips repaint, not the whole view
    } cases[] = {
        { "none to drawn", QRectF(), drawn, false },
        { "moved", drawn, drawn.translated(10, 6), true },
        { "resized", drawn, drawn.adjusted(0, 0, 60, 60), true },
        { "reset", drawn, std::nullopt, false },
        { "2 x 2", drawn, QRectF(400, 300, 2, 2), false },
    };
    const auto render = [&](RegionPickerView& view, QImage& target, const QRegion& region) {
        // The view's own drawing, without the action bar (a child that repaints itself).
        view.render(&target, region.boundingRect().topLeft(), region, QWidget::DrawWindowBackground);
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        RegionPickerView view(
            PickerOverlaySpace { QRectF(QPointF(0, 0), screen), 1 }, plainBackdrop(screen, QColor(200, 100, 50)));
        view.show();
        view.setCurrentRect(test.before);
        QImage kept(screen, QImage::Format_ARGB32_Premultiplied);
        kept.fill(Qt::transparent);
        render(view, kept, QRegion(QRect(QPoint(0, 0), screen)));

        if (test.after)
            view.setCurrentRect(*test.after);
        else
            view.resetSelection();
        const QRegion dirty = view.lastDirtyRegion();
        render(view, kept, dirty);
        QImage full(screen, QImage::Format_ARGB32_Premultiplied);
        full.fill(Qt::transparent);
        render(view, full, QRegion(QRect(QPoint(0, 0), screen)));

        int differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                if (kept.pixel(x, y) != full.pixel(x, y) && differing++ == 0)
                    first = QPoint(x, y);
            }
        }
        EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
        EXPECT_EQ((QRegion(QRect(QPoint(0, 0), screen)) - dirty).isEmpty(), !test.strips);
    }
}

} // namespace velotrine
