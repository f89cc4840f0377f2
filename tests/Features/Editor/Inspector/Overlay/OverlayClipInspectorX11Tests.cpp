// The media layer inspector's "Opacity" dragged on a real X server with xdotool: the host
// gets the live steps and one commit, and one undo takes the whole drag back.

#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "Features/Editor/Inspector/InspectorBoundSlider.h"
#include "Features/Editor/Inspector/InspectorX11Drive.h"
#include "Features/Editor/Inspector/LayerInspectorHost.h"
#include "Features/Editor/Inspector/Overlay/OverlayClipInspector.h"
#include "Features/Recording/Pickers/PickerX11Child.h"
#include "Platform/Capture/XvfbServer.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace velotrine {

namespace {

void layerOpacityDragIsOneUndoStep()
{
    const QUuid id = QUuid::createUuid();
    VelotrineProject project = test::titledProject(QStringLiteral("Layer under X"));
    TimelineClip clip;
    clip.id = id;
    clip.track = TrackKind::broll;
    clip.kind = ClipKind::broll;
    clip.duration = MediaTime(5);
    clip.transform.width = 0.5;
    clip.transform.height = 0.5;
    project.timeline.clips.append(clip);
    test::LayerInspectorHost host(project);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* inspector = new OverlayClipInspector(host.overlayInputs(id, false), &window);
    column->addWidget(inspector);
    column->addStretch(1);
    window.resize(360, 1000);
    host.echo = [&] { inspector->setInputs(host.overlayInputs(id, false)); };
    test::showInspectorWindow(window);

    InspectorSliderTrack* opacity = inspector->layoutSection()->slider(QStringLiteral("Opacity"))->slider()->track();
    const int steps = host.undoCount();
    test::inspectorDrag(opacity, -120, 30, [&] {
        EXPECT_EQ(host.undoCount(), steps) << "nothing recorded while held";
        EXPECT_TRUE(host.commits.isEmpty());
    });
    EXPECT_GE(host.calls.count(QStringLiteral("live")), 10) << host.calls.join(", ").toStdString();
    EXPECT_EQ(host.calls.count(QStringLiteral("commit")), 1);
    EXPECT_EQ(host.calls.count(QStringLiteral("change")), 0);
    EXPECT_EQ(host.undoCount(), steps + 1);
    EXPECT_LT(host.clip(id).transform.opacity, 0.9);
    host.app().undo();
    EXPECT_DOUBLE_EQ(host.clip(id).transform.opacity, 1.0);
}

[[maybe_unused]] const bool layerInspectorX11Registered
    = test::registerPickerChild("LayerInspectorsUnderX", "opacity", layerOpacityDragIsOneUndoStep);

} // namespace

TEST(OverlayClipInspectorX11, anOpacityDragOnARealServerIsOneUndoStep)
{
    test::XvfbServer server(QSize(1280, 1100));
    if (const char* missing = test::missingForPickers(server))
        VELOTRINE_SKIP_WITHOUT(missing);
    server.fillRoot(0x406080);
    test::runPickerChildren(server.displayName(), QStringLiteral("LayerInspectorsUnderX.*"), 1);
}

} // namespace velotrine
