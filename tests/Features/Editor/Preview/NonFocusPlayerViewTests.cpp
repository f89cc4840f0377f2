#include "Features/Editor/Preview/NonFocusPlayerView.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/CanvasScreenPlateGeometry.h"
#include "Core/Timeline/CompositionTestClips.h"
#include "Render/Cursor/ExportCursorPainter.h"
#include "Render/Frame/ExportFrameGeometry.h"
#include "Render/Frame/ExportRenderSnapshot.h"
#include "Support/EventLoopWait.h"
#include "Support/FakePreviewMediaPlayer.h"
#include "Support/InteractionTestEvents.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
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
    const NonFocusPlayerView::CursorPlacement painter;
    view.setCursor(InteractionTrack {}, std::nullopt, painter);
    EXPECT_FALSE(view.isCursorShown());
    view.setCursor(std::nullopt, CursorEnhancement {}, painter);
    EXPECT_FALSE(view.isCursorShown());
    view.setCursor(InteractionTrack {}, CursorEnhancement {}, painter);
    EXPECT_TRUE(view.isCursorShown());
}

TEST(NonFocusPlayerViewTest, neverTakesTheFocusNorTouchesTheSound)
{
    // The focus sits on a button, not a text field: once an editor has run in this process, its
    // application-wide rule ends text editing at any press outside the field, which is not the
    // view's doing.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton(QStringLiteral("Record"), &window);
    button->setFocusPolicy(Qt::StrongFocus);
    auto* view = new NonFocusPlayerView(&window);
    view->setMinimumSize(320, 180);
    layout->addWidget(button);
    layout->addWidget(view);
    window.show();
    window.activateWindow();
    button->setFocus();
    ASSERT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() == button; }, 30000));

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
    // Whatever the click queued is handled; a focus change the server reports later can only
    // make this pass.
    ASSERT_TRUE(test::runUntilIdle());
    EXPECT_EQ(QApplication::focusWidget(), button);

    view->setCornerRadius(12);
    const QImage shot = view->grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(40, 120, 200));
}

// The view drawn on a clear picture, as the export draws its cursor: the application's
// palette (which an earlier test may have changed) paints no background under it.
QImage drawnOnClear(QWidget& view)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The box of the pixels that differ between two images of one size (empty when none do).
QRect changedBox(const QImage& a, const QImage& b)
{
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

TEST(NonFocusPlayerViewTest, drawsTheCursorWhereTheExportDoes)
{
    // A cropped 16:9 recording on a polished 320 x 180 canvas, drawn 1:1; the pointer moves from
    // the upper left to the far right edge.
    VelotrineProject project;
    project.canvas.width = 320;
    project.canvas.height = 180;
    MediaReference screen;
    screen.id = QUuid::createUuid();
    screen.relativePath = QStringLiteral("Media/screen.mov");
    screen.width = 1920;
    screen.height = 1080;
    project.media = { screen };
    TimelineClip clip = test::screenClip(0, 10, 0);
    clip.mediaID = screen.id;
    clip.transform.cropLeft = 0.2;
    clip.transform.cropTop = 0.1;
    project.timeline.clips = { clip };
    project.interactions.captureWidth = 1920;
    project.interactions.captureHeight = 1080;
    for (int i = 0; i <= 100; ++i)
        project.interactions.events.append(
            test::interactionEvent(i * 0.1, InteractionEventKind::move, 600 + i * 13, 300 + i * 4));
    const QSizeF canvas(320, 180);
    const ExportRenderSnapshot snapshot = ExportRenderSnapshot::make(project, QStringLiteral("/tmp/none"), canvas, 1,
        VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::high, 30);
    const CanvasPresentationLayout::Result layout
        = ExportFrameRenderer::presentationLayout(project.canvas, canvas, QSizeF(1920, 1080));

    // The view shows the export's screen plate, placed at its margin.
    const QRectF plate = ExportFrameRenderer::plateRect(clip, 1, canvas, layout, snapshot.canvas);
    const int margin = int(NonFocusPlayerView::cursorMargin(project.cursor.scale));
    const QRect picture(margin, margin, qRound(plate.width()), qRound(plate.height()));
    const QPoint shift = QPoint(margin, margin) - plate.topLeft().toPoint();
    NonFocusPlayerView view;
    view.resize(picture.width() + 2 * margin, picture.height() + 2 * margin);

    const struct {
        double time;
        bool reachesPastTheRightEdge;
    } rows[] = { { 1.0, false }, { 4.5, false }, { 9.8, true } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.time);
        QImage exported(320, 180, QImage::Format_ARGB32_Premultiplied);
        exported.fill(Qt::transparent);
        {
            QPainter painter(&exported);
            ExportFrameRenderer::drawCursorAboveOverlays(
                painter, row.time, snapshot, ZoomLayout::Frame {}, layout, canvas);
        }
        QImage blank = exported.copy();
        blank.fill(Qt::transparent);
        const QRect expected = changedBox(exported, blank).translated(shift);
        ASSERT_FALSE(expected.isEmpty()) << "the export draws a cursor";

        view.setCursor(std::nullopt, std::nullopt, {});
        const QImage without = drawnOnClear(view);
        NonFocusPlayerView::CursorPlacement placement;
        placement.time = row.time;
        placement.screenClips = project.timeline.clips;
        placement.plateSize = plate.size();
        placement.plateTransform
            = CanvasScreenPlate::mergedContentTransform(CanvasScreenPlate::plateFrameTransform(clip, row.time), layout);
        view.setCursor(project.interactions, project.cursor, placement);
        const QImage with = drawnOnClear(view);
        const QRect drawn = changedBox(with, without);
        // The export clips to the plate; the view lets the cursor reach past the picture.
        const QRect inside = drawn & picture;
        EXPECT_LE(std::abs(inside.left() - expected.left()), 1);
        EXPECT_LE(std::abs(inside.top() - expected.top()), 1);
        EXPECT_LE(std::abs(inside.right() - expected.right()), 1);
        EXPECT_LE(std::abs(inside.bottom() - expected.bottom()), 1);
        EXPECT_EQ(drawn.right() > picture.right(), row.reachesPastTheRightEdge);
    }
}

} // namespace
} // namespace velotrine
