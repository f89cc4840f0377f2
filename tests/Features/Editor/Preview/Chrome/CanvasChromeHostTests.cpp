#include "Features/Editor/Preview/Chrome/CanvasChromeHost.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "Features/Editor/Preview/Layers/CanvasLayerStack.h"
#include "Features/EditorSession/CanvasEditorBridge.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

struct FakeChromeFields {
    CanvasChromeConfig config;
};

// A layer whose identity stays while the clip it shows changes, as a playback slot's does.
class FakeChromeLayer final : public CanvasLayerRecord<FakeChromeFields> {
public:
    explicit FakeChromeLayer(FakeChromeFields fields)
        : CanvasLayerRecord(CanvasLayerKind::video, QStringLiteral("slot:one"), std::move(fields))
    {
    }
    std::optional<CanvasChromeConfig> chromeConfig() const override { return m_fields.config; }
    void appendFrameLayers(QList<FrameLayer>&) const override { }
};

class CanvasChromeHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config.box = QRectF(100, 100, 200, 100);
        config.canvasSize = QSizeF(1000, 700);
        config.clip.id = QUuid::createUuid();
        config.clip.transform.width = 0.2;
        config.clip.transform.height = 0.1;
        config.minWidth = config.minHeight = 0.08;
        config.showsEdgeHandles = true;
        config.onLive = [this](const TimelineClip& clip) { live.append(clip.id); };
        config.onCommit = [this](const TimelineClip&, const TimelineClip& after) { commits.append(after.id); };
        restack(config);
        bridge.reset();
    }
    void restack(const CanvasChromeConfig& shown)
    {
        CanvasStackPlan plan;
        plan.identity = QStringLiteral("zoom-x-0");
        CanvasStackPlan::Track track;
        track.track = TrackKind::overlays;
        track.elements.push_back(std::make_unique<FakeChromeLayer>(FakeChromeFields { shown }));
        plan.tracks.push_back(std::move(track));
        stack.reconcile(std::move(plan));
        host.update(stack, QTransform(), CanvasManipulationContext {}, true);
    }
    void mouse(QEvent::Type type, QPointF at)
    {
        QMouseEvent event(type, at, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        if (type == QEvent::MouseButtonPress)
            host.press(event);
        else if (type == QEvent::MouseMove)
            host.move(event);
        else
            host.release(event);
    }

    QWidget widget;
    EditorTypingSession typing;
    CanvasEditorBridge bridge { typing };
    CanvasChromeConfig config;
    CanvasLayerStack stack;
    QList<QUuid> live;
    QList<QUuid> commits;
    QList<QUuid> dropped;
    int restacks = 0;
    CanvasChromeHost host { widget, bridge, [this] { ++restacks; }, [this](const QUuid& id) { dropped.append(id); } };
};

TEST_F(CanvasChromeHostTest, aClipChangingUnderAResizeDropsItsLivePoseWithoutACommit)
{
    const QUuid first = config.clip.id;
    mouse(QEvent::MouseButtonPress, QPointF(300, 200));
    ASSERT_TRUE(host.chrome().isRunning());
    mouse(QEvent::MouseMove, QPointF(340, 220));
    EXPECT_EQ(live, QList<QUuid> { first });
    CanvasChromeConfig other = config;
    other.clip.id = QUuid::createUuid();
    restack(other);
    EXPECT_FALSE(host.chrome().isRunning());
    EXPECT_EQ(dropped, QList<QUuid> { first });
    EXPECT_TRUE(commits.isEmpty());
    EXPECT_EQ(bridge.pointerCaptureDepth(), 0);
    mouse(QEvent::MouseButtonRelease, QPointF(340, 220));
    EXPECT_TRUE(commits.isEmpty());
}

TEST_F(CanvasChromeHostTest, aLayerLeavingTheStackCommitsItsGestureOnce)
{
    mouse(QEvent::MouseButtonPress, QPointF(100, 100));
    mouse(QEvent::MouseMove, QPointF(80, 90));
    stack.reconcile(CanvasStackPlan { QStringLiteral("zoom-x-0"), {}, nullptr });
    host.update(stack, QTransform(), CanvasManipulationContext {}, true);
    EXPECT_EQ(commits, QList<QUuid> { config.clip.id });
    EXPECT_TRUE(dropped.isEmpty());
    EXPECT_EQ(bridge.pointerCaptureDepth(), 0);
    host.end();
    EXPECT_EQ(commits.size(), 1);
}

} // namespace
} // namespace velotrine::test
