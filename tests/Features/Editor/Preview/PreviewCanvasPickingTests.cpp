#include "Features/Editor/Preview/PreviewCanvasPicking.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewStageGeometry.h"
#include "Features/EditorSession/CanvasSnapSession.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "Core/Commands/GroupClipsCommand.h"
#include "Core/UI/VelotrineTheme.h"
#include "Core/Utilities/EnumNames.h"
#include "Features/Editor/Preview/Layers/CanvasLayerStack.h"
#include "Features/Editor/Preview/Layers/ClipLayerViews.h"
#include "Features/Editor/Preview/PreviewPenBar.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/EditorSession/CanvasEditorBridge.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Render/Frame/ExportTestClips.h"
#include "Support/FakeMediaProbe.h"
#include "Support/FakePreviewMediaPlayer.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

// A shown stage over a project with two shapes on the overlays track, the first selected.
class PreviewCanvasPickingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VelotrineProject project;
        project.canvas = CanvasSettings::polishedDefault();
        project.canvas.width = 1920;
        project.canvas.height = 1080;
        shape = exportClip(ClipKind::shape, TrackKind::overlays, 0, 10, {}, 1);
        shape.shapeStyle = ShapeClipStyle {};
        shape.transform.x = 0.3;
        shape.transform.y = 0.5;
        shape.transform.width = 0.2;
        shape.transform.height = 0.2;
        shape.label = QStringLiteral("  Badge  ");
        other = shape;
        other.id = QUuid::createUuid();
        other.layerIndex = 2;
        other.label.reset();
        other.transform.x = 0.75;
        project.timeline.clips = { shape, other };
        inputs.packageURL = package.path();
        inputs.project = project;
        inputs.selectedClipIDs = { shape.id };
        inputs.onCommitClip = [this](const TimelineClip& clip, const TimelineClip& baseline) {
            commits.append({ clip, baseline });
        };
        inputs.onSelectClip = [this](const QUuid& id) { picked.append(id); };
        stage.resize(1000, 700);
        stage.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
        stage.setInputs(inputs);
    }
    void TearDown() override { stage.hide(); }

    // Stage points of a canvas fraction.
    QPointF at(double x, double y) const
    {
        const QRectF fitted = stage.geometry().fitted;
        return { fitted.left() + x * fitted.width(), fitted.top() + y * fitted.height() };
    }
    void send(QEvent::Type type, QPointF where, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        QMouseEvent event(type, where, stage.mapToGlobal(where),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        event.setTimestamp(++timestamp);
        QApplication::sendEvent(&stage, &event);
    }

    QTemporaryDir package;
    TimelineTestSession testSession;
    EditorSession& session = testSession.session();
    PreviewPlayer stage { session,
        { [] { return std::make_unique<FakePreviewMediaPlayer>(); }, std::make_shared<FakeMediaProbe>(),
            [](std::function<std::function<void()>()>) {} } };
    PreviewPlayerInputs inputs;
    TimelineClip shape;
    TimelineClip other;
    QList<std::pair<TimelineClip, TimelineClip>> commits;
    QList<QUuid> picked;
    quint64 timestamp = 100;
};

TEST_F(PreviewCanvasPickingTest, theStageListsItsLayersWithTheirTitles)
{
    EXPECT_EQ(session.canvasBridge().catcher(), &stage);
    const QList<CanvasLayerBounds> bounds = stage.picking().layerPickBounds(stage.geometry());
    ASSERT_EQ(bounds.size(), 2);
    EXPECT_EQ(bounds[0].id, shape.id) << "the shapes by layer index, lowest first";
    EXPECT_NEAR(bounds[0].rect.center().x(), 0.3 * 1920, 1);
    EXPECT_NEAR(bounds[0].rect.width(), 0.2 * 1920, 1) << "in canvas pixels";
    const QList<CanvasPickCandidate> under
        = stage.picking().layerPickCandidates(QPointF(0.3 * 1920, 0.5 * 1080), stage.geometry());
    ASSERT_EQ(under.size(), 1);
    EXPECT_EQ(under[0].title, QStringLiteral("Badge")) << "the label, trimmed";
    EXPECT_EQ(stage.picking().selectedTitle(other.id), QStringLiteral("Rectangle"));
    EXPECT_EQ(stage.picking().selectedTitle(QUuid::createUuid()), QStringLiteral("Layer"));

    send(QEvent::MouseButtonPress, at(0.75, 0.5));
    send(QEvent::MouseButtonRelease, at(0.75, 0.5), Qt::NoButton);
    EXPECT_EQ(picked, QList<QUuid> { other.id }) << "a press on the unselected shape picks it";
}

TEST_F(PreviewCanvasPickingTest, aMoveShowsLiveAndCommitsOnceOrFallsBackWhenItsReleaseIsLost)
{
    send(QEvent::MouseButtonPress, at(0.3, 0.5));
    EXPECT_TRUE(stage.moveSession().isDragging());
    send(QEvent::MouseMove, at(0.4, 0.5));
    ASSERT_TRUE(stage.state().liveClipOverrides.contains(shape.id));
    EXPECT_NEAR(stage.state().liveClipOverrides.value(shape.id).transform.x, 0.4, 1e-6);
    const QImage moving = stage.grab().toImage();
    const QString out = qEnvironmentVariable("VELOTRINE_SHOTS");
    if (!out.isEmpty())
        moving.save(QDir(out).filePath(QStringLiteral("preview-stage-moving.png")));
    // The release is lost; the next press drops the live pose without committing it.
    send(QEvent::MouseButtonPress, at(0.9, 0.9));
    EXPECT_TRUE(stage.state().liveClipOverrides.isEmpty());
    EXPECT_TRUE(commits.isEmpty());
    send(QEvent::MouseButtonRelease, at(0.9, 0.9), Qt::NoButton);

    send(QEvent::MouseButtonPress, at(0.3, 0.5));
    send(QEvent::MouseMove, at(0.35, 0.6));
    send(QEvent::MouseButtonRelease, at(0.35, 0.6), Qt::NoButton);
    ASSERT_EQ(commits.size(), 1);
    EXPECT_NEAR(commits[0].first.transform.x, 0.35, 1e-6);
    EXPECT_NEAR(commits[0].first.transform.y, 0.6, 1e-6);
    EXPECT_EQ(commits[0].second.transform, shape.transform) << "against the pose before the move";
    EXPECT_TRUE(stage.state().liveClipOverrides.isEmpty());
    EXPECT_FALSE(stage.moveSession().isDragging());
}

TEST_F(PreviewCanvasPickingTest, aMarqueeIsDrawnWhileDragged)
{
    inputs.selectedClipIDs.clear();
    QSet<QUuid> selected;
    inputs.onSelectClips = [&](const QSet<QUuid>& ids) { selected = ids; };
    stage.setInputs(inputs);
    send(QEvent::MouseButtonPress, at(0.05, 0.1));
    send(QEvent::MouseMove, at(0.5, 0.7));
    ASSERT_TRUE(stage.state().marqueeCanvasRect);
    const QImage shot = stage.grab().toImage();
    const QString out = qEnvironmentVariable("VELOTRINE_SHOTS");
    if (!out.isEmpty())
        shot.save(QDir(out).filePath(QStringLiteral("preview-stage-marquee.png")));
    const QPointF inside = at(0.1, 0.15);
    const QColor tinted = shot.pixelColor(inside.toPoint());
    send(QEvent::MouseButtonRelease, at(0.5, 0.7), Qt::NoButton);
    EXPECT_EQ(selected, QSet<QUuid> { shape.id });
    EXPECT_FALSE(stage.state().marqueeCanvasRect);
    const QColor plain = stage.grab().toImage().pixelColor(inside.toPoint());
    EXPECT_NE(tinted, plain) << "the marquee tints the canvas while it is dragged";
}

TEST_F(PreviewCanvasPickingTest, theStageDrawsTheGhostsOfTheSelectedAnimatedLayer)
{
    TimelineClip animated = shape;
    for (double t : { 0.0, 2.0 }) {
        LayerKeyframe keyframe;
        keyframe.id = QUuid::createUuid();
        keyframe.time = t;
        keyframe.transform = shape.transform;
        keyframe.transform.x = 0.2 + 0.2 * t;
        animated.keyframes.append(keyframe);
    }
    inputs.project->timeline.clips = { animated, other };
    inputs.showKeyframeGhost = true;
    inputs.keyframeGhostCount = 3;
    inputs.selectedKeyframeIDs = { animated.keyframes[1].id };
    stage.setInputs(inputs);
    ASSERT_EQ(stage.keyframeGhosts().size(), 1);
    EXPECT_EQ(stage.keyframeGhosts()[0].label, QStringLiteral("Previous key"));
    const QImage shot = stage.grab().toImage();
    if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty())
        shot.save(QDir(out).filePath(QStringLiteral("preview-stage-ghosts.png")));
    PreviewSessionEdits::setPlaying(session, true);
    EXPECT_TRUE(stage.keyframeGhosts().isEmpty()) << "no ghosts while playing";
    PreviewSessionEdits::setPlaying(session, false);
}

TEST_F(PreviewCanvasPickingTest, theBridgePicksAndMovesOnlyWithTheToolsThatDoSo)
{
    struct Case {
        const char* name;
        CanvasEditTool tool;
        bool addingZoom;
        bool enabled;
        bool movesAndMarquees;
    };
    const QList<Case> cases = {
        { "select", CanvasEditTool::select, false, true, true },
        { "rotate selects without marquee or move", CanvasEditTool::rotate, false, true, false },
        { "pen", CanvasEditTool::pen, false, false, false },
        { "blur", CanvasEditTool::blur, false, false, false },
        { "placing a zoom turns everything off", CanvasEditTool::select, true, false, false },
    };
    for (const Case& c : cases) {
        inputs.canvasTool = c.tool;
        PreviewSessionEdits::setAddingZoom(session, c.addingZoom);
        stage.setInputs(inputs);
        const CanvasEditorBridge::PickHandlers& pick = session.canvasBridge().pick();
        EXPECT_EQ(pick.enabled, c.enabled) << c.name;
        EXPECT_EQ(pick.marqueeEnabled, c.movesAndMarquees) << c.name;
        EXPECT_EQ(pick.moveEnabled, c.movesAndMarquees) << c.name;
    }
    PreviewSessionEdits::setAddingZoom(session, false);
    PreviewSessionEdits::setView(session, 2, session.state().previewViewOffset);
    PreviewSessionEdits::setView(session, session.state().previewViewScale, QSizeF(30, -12));
    inputs.canvasTool = CanvasEditTool::select;
    inputs.presentationPreview = true;
    stage.setInputs(inputs);
    EXPECT_FALSE(session.canvasBridge().pick().enabled) << "presentation";
    EXPECT_EQ(session.canvasBridge().layout().viewScale, 1);
    EXPECT_EQ(session.canvasBridge().layout().viewOffset, QSizeF(0, 0));
    inputs.presentationPreview = false;
    PreviewSessionEdits::setView(session, 1, session.state().previewViewOffset);
    PreviewSessionEdits::setView(session, session.state().previewViewScale, QSizeF(0, 0));
    stage.setInputs(inputs);
}

TEST_F(PreviewCanvasPickingTest, draggingOneOfTheSelectionMovesItAllAndCommitsEachOnce)
{
    TimelineClip third = other;
    third.id = QUuid::createUuid();
    third.transform.y = 0.2;
    inputs.project->timeline.clips.append(third);
    inputs.selectedClipIDs = { shape.id, other.id, third.id };
    stage.setInputs(inputs);
    send(QEvent::MouseButtonPress, at(0.3, 0.5));
    send(QEvent::MouseMove, at(0.35, 0.5));
    // At 0.35 no edge or centre of the pressed shape is near a line: no snap yet.
    EXPECT_NEAR(stage.state().liveClipOverrides.value(other.id).transform.x, 0.8, 1e-6);
    EXPECT_NEAR(stage.state().liveClipOverrides.value(third.id).transform.x, 0.8, 1e-6);
    send(QEvent::MouseMove, at(0.504, 0.5));
    EXPECT_NEAR(stage.state().liveClipOverrides.value(shape.id).transform.x, 0.5, 1e-6) << "snapped";
    EXPECT_NEAR(stage.state().liveClipOverrides.value(other.id).transform.x, 0.95, 1e-6) << "by the snapped offset";
    EXPECT_EQ(stage.snapSession().activeVertical(), std::optional(0.5));
    if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty())
        stage.grab().save(QDir(out).filePath(QStringLiteral("preview-stage-group-move.png")));
    send(QEvent::MouseButtonRelease, at(0.504, 0.5), Qt::NoButton);
    ASSERT_EQ(commits.size(), 3) << "one undoable edit per moved layer";
    QSet<QUuid> committed;
    for (const auto& [clip, baseline] : commits) {
        committed.insert(clip.id);
        EXPECT_NEAR(clip.transform.x - baseline.transform.x, 0.2, 1e-6);
    }
    EXPECT_EQ(committed, inputs.selectedClipIDs);
    EXPECT_TRUE(stage.state().liveClipOverrides.isEmpty());
}

TEST_F(PreviewCanvasPickingTest, thePenDrawsPointsOnTheCanvasWithTheCrosshair)
{
    inputs.canvasTool = CanvasEditTool::pen;
    int closes = 0;
    inputs.onPenClose = [&] { ++closes; };
    stage.setInputs(inputs);
    ASSERT_TRUE(stage.penBar()->isVisible());
    send(QEvent::MouseMove, at(0.4, 0.4), Qt::NoButton);
    EXPECT_EQ(stage.cursor().shape(), Qt::CrossCursor);
    send(QEvent::MouseButtonPress, at(0.2, 0.3));
    send(QEvent::MouseButtonRelease, at(0.2, 0.3), Qt::NoButton);
    send(QEvent::MouseButtonPress, at(0.5, 0.6));
    send(QEvent::MouseMove, at(0.6, 0.6));
    send(QEvent::MouseButtonRelease, at(0.6, 0.6), Qt::NoButton);
    send(QEvent::MouseButtonPress, at(0.7, 0.3));
    send(QEvent::MouseButtonRelease, at(0.7, 0.3), Qt::NoButton);
    const QList<PathPoint> points = session.state().penDraftPoints;
    ASSERT_EQ(points.size(), 3);
    EXPECT_NEAR(points[0].x, 0.2, 1e-6);
    EXPECT_NEAR(points[1].handleOut->dx, 0.1, 1e-6) << "the dragged point curves";
    EXPECT_FALSE(points[2].handleOut);
    EXPECT_TRUE(picked.isEmpty()) << "the pen picks nothing";
    const QImage shot = stage.grab().toImage();
    if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty())
        shot.save(QDir(out).filePath(QStringLiteral("preview-stage-pen.png")));
    send(QEvent::MouseButtonPress, at(0.2, 0.3));
    send(QEvent::MouseButtonRelease, at(0.2, 0.3), Qt::NoButton);
    EXPECT_EQ(closes, 1) << "a click on the first point closes";
    EXPECT_EQ(session.state().penDraftPoints.size(), 3);
    PreviewSessionEdits::setPenDraftPoints(session, {});
    EXPECT_NE(stage.grab().toImage().pixelColor(at(0.5, 0.6).toPoint()), shot.pixelColor(at(0.5, 0.6).toPoint()))
        << "the draft is painted over the canvas";
}

TEST_F(PreviewCanvasPickingTest, aDoubleClickOpensAGroupAndNothingElse)
{
    TimelineClip group = exportClip(ClipKind::group, TrackKind::overlays, 0, 10, {}, 5);
    group.transform.x = 0.5;
    group.transform.y = 0.2;
    group.transform.width = 0.2;
    group.transform.height = 0.2;
    inputs.project->timeline.clips.append(group);
    QList<QUuid> opened;
    inputs.onOpenCompound = [&](const QUuid& id) { opened.append(id); };
    stage.setInputs(inputs);
    for (const QPointF where : { at(0.3, 0.5), at(0.5, 0.2) }) {
        send(QEvent::MouseButtonPress, where);
        send(QEvent::MouseButtonRelease, where, Qt::NoButton);
        send(QEvent::MouseButtonDblClick, where);
        send(QEvent::MouseButtonRelease, where, Qt::NoButton);
    }
    EXPECT_EQ(opened, QList<QUuid> { group.id }) << "the shape's double-click opens nothing";
    EXPECT_TRUE(commits.isEmpty());
}

TEST_F(PreviewCanvasPickingTest, aCompoundIsOutlinedMovedAsOneAndOpenedOnTheTrackItGoesTo)
{
    struct Case {
        const char* name;
        ClipKind kind;
        TrackKind memberTrack;
        TrackKind groupTrack;
    };
    const QList<Case> cases = {
        { "two shapes", ClipKind::shape, TrackKind::overlays, TrackKind::overlays },
        { "two titles", ClipKind::title, TrackKind::overlays, TrackKind::captions },
        { "two pictures", ClipKind::image, TrackKind::images, TrackKind::images },
    };
    for (const Case& c : cases) {
        VelotrineProject project = *inputs.project;
        project.timeline.clips.clear();
        QList<QUuid> memberIDs;
        for (const double x : { 0.3, 0.7 }) {
            TimelineClip member = exportClip(c.kind, c.memberTrack, 0, 10, {}, memberIDs.size() + 1);
            if (c.kind == ClipKind::shape)
                member.shapeStyle = ShapeClipStyle {};
            member.transform.x = x;
            member.transform.y = 0.5;
            member.transform.width = 0.2;
            member.transform.height = 0.2;
            project.timeline.clips.append(member);
            memberIDs.append(member.id);
        }
        GroupClipsCommand compound(memberIDs);
        compound.execute(project);
        const QUuid groupID = *compound.createdGroupID();
        const TimelineClip group = *std::find_if(project.timeline.clips.cbegin(), project.timeline.clips.cend(),
            [&](const TimelineClip& clip) { return clip.id == groupID; });
        ASSERT_EQ(group.track, c.groupTrack) << c.name;
        inputs.project = project;
        inputs.selectedClipIDs.clear();
        QList<QUuid> opened;
        inputs.onOpenCompound = [&](const QUuid& id) { opened.append(id); };
        commits.clear();
        stage.setInputs(inputs);
        const QImage unselected = stage.grab().toImage();
        inputs.selectedClipIDs = { groupID };
        stage.setInputs(inputs);

        const QList<const CanvasLayerView*> layers = stage.layerStack().layers();
        EXPECT_EQ(std::count_if(layers.cbegin(), layers.cend(),
                      [&](const CanvasLayerView* layer) {
                          const auto* view = dynamic_cast<const GroupLayerView*>(layer);
                          return view && view->fields().clip.id == groupID && view->fields().childCount == 2;
                      }),
            1)
            << c.name;
        const QImage selected = stage.grab().toImage();
        if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty())
            selected.save(QDir(out).filePath(QStringLiteral("preview-stage-compound-%1.png").arg(enumName(c.kind))));
        // The badge sits inside the outline's top-left corner, 44 points off the group's box.
        const QPoint badge = (at(0.2, 0.4) + QPointF(-44 + 10, -44 + 10)).toPoint();
        const QColor compoundColor = VelotrineTheme::compound();
        const QColor shown = selected.pixelColor(badge);
        EXPECT_NEAR(shown.red(), compoundColor.red(), 30) << c.name << ": the badge";
        EXPECT_NEAR(shown.green(), compoundColor.green(), 30) << c.name;
        EXPECT_NEAR(shown.blue(), compoundColor.blue(), 30) << c.name;
        EXPECT_NE(unselected.pixelColor(badge), shown) << c.name << ": only while selected";

        // A drag on the box between the members moves the group, and its members with it.
        send(QEvent::MouseButtonPress, at(0.5, 0.5));
        send(QEvent::MouseMove, at(0.55, 0.5));
        for (const QUuid& id : memberIDs)
            EXPECT_TRUE(stage.state().liveClipOverrides.contains(id)) << c.name << ": the members follow live";
        send(QEvent::MouseButtonRelease, at(0.55, 0.5), Qt::NoButton);
        ASSERT_EQ(commits.size(), 1) << c.name << ": one edit, of the group";
        EXPECT_EQ(commits[0].first.id, groupID) << c.name;
        EXPECT_NEAR(commits[0].first.transform.x - commits[0].second.transform.x, 0.05, 1e-6) << c.name;

        send(QEvent::MouseButtonPress, at(0.5, 0.5));
        send(QEvent::MouseButtonRelease, at(0.5, 0.5), Qt::NoButton);
        send(QEvent::MouseButtonDblClick, at(0.5, 0.5));
        send(QEvent::MouseButtonRelease, at(0.5, 0.5), Qt::NoButton);
        EXPECT_EQ(opened, QList<QUuid> { groupID }) << c.name;
        inputs.onOpenCompound = nullptr;
    }
}

} // namespace
} // namespace velotrine::test
