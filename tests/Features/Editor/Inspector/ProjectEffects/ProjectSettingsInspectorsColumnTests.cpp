// The webcam, key display and interaction sounds inspectors in the real inspector column with
// the running program's factory, on a real AppState: one undo step per drag or click, the
// camera clip at the layout's pose re-posed with it while one posed by hand stays, and the
// inspectors following an undo.

#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "Core/Commands/CommandStack.h"
#include "Features/Editor/Inspector/EditorInspectorColumn.h"
#include "Features/Editor/Inspector/InspectorRouting.h"
#include "Features/Editor/Inspector/ProjectEffects/EffectInspectorTestHost.h"
#include "Features/Editor/Inspector/ProjectEffects/InteractionSoundsInspector.h"
#include "Features/Editor/Inspector/ProjectEffects/KeyDisplayInspector.h"
#include "Features/Editor/Inspector/ProjectEffects/WebcamInspector.h"
#include "Features/Editor/Shell/EditorShellFixture.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using namespace velotrine::test;

struct SettingsColumnIDs {
    QUuid media = QUuid::createUuid();
    QUuid screen = QUuid::createUuid();
    QUuid camera = QUuid::createUuid();
    QUuid handPosedCamera = QUuid::createUuid();
    QUuid clicks = QUuid::createUuid();
};

VelotrineProject settingsColumnProject(const SettingsColumnIDs& ids)
{
    VelotrineProject project = titledProject(QStringLiteral("Settings"));
    MediaReference media;
    media.id = ids.media;
    media.relativePath = QStringLiteral("Media/screen.mov");
    media.width = 1920;
    media.height = 1080;
    project.media.append(media);
    project.timeline.clips.append(makeClip(ids.screen, TrackKind::screen, ClipKind::screenVideo, 0, 10, 0, ids.media));
    TimelineClip camera = makeClip(ids.camera, TrackKind::camera, ClipKind::cameraVideo, 0, 10);
    camera.transform = project.webcam.transform(16.0 / 9.0);
    project.timeline.clips.append(camera);
    TimelineClip handPosed = makeClip(ids.handPosedCamera, TrackKind::camera, ClipKind::cameraVideo, 10, 5);
    handPosed.transform.x = 0.3;
    project.timeline.clips.append(handPosed);
    project.timeline.clips.append(
        makeClip(ids.clicks, TrackKind::interactionSounds, ClipKind::interactionSound, 0, 10));
    InteractionEvent key;
    key.id = QUuid::createUuid();
    key.kind = InteractionEventKind::keyActivity;
    key.time = MediaTime(2);
    key.keyLabel = QStringLiteral("Ctrl+S");
    project.interactions.events.append(key);
    return project;
}

template <typename Inspector> Inspector* shownInspector(const EditorInspectorColumn& column)
{
    for (InspectorView* view : column.inspectors())
        if (auto* inspector = qobject_cast<Inspector*>(view))
            return inspector;
    return nullptr;
}

TEST(ProjectSettingsInspectorsColumn, theStandardColumnMakesTheseInspectorsAndEachGestureIsOneUndoStep)
{
    SettingsColumnIDs ids;
    EditorFixture fixture { settingsColumnProject(ids) };
    AppState& app = fixture.app();
    EditorInspectorColumn column(fixture.controller(), InspectorFactory::standard());
    column.resize(360, 1400);
    column.show();
    const auto steps = [&] { return app.commandStack().undoStack().size(); };
    const auto camera = [&] { return *InspectorRouting::findClip(app.currentProject(), ids.camera); };
    const auto handPosed
        = [&] { return InspectorRouting::findClip(app.currentProject(), ids.handPosedCamera)->transform; };
    const LayerTransform ownPose = handPosed();
    const LayerTransform bubblePose = camera().transform;

    fixture.controller().mutate([&](EditorState& state) { state.selection.selectClips({ ids.camera }, ids.camera); });
    QApplication::processEvents();
    WebcamInspector* webcam = shownInspector<WebcamInspector>(column);
    ASSERT_NE(webcam, nullptr) << "no placeholder card";
    const int made = column.inspectorsMade();
    const qsizetype before = steps();
    dragEffectSliderKnob(webcam->sizeTrack(), 10, 3);
    EXPECT_EQ(steps(), before + 1) << "the size drag is one undo step";
    EXPECT_GT(app.currentProject()->webcam.size, 0.22);
    EXPECT_EQ(camera().transform, app.currentProject()->webcam.transform(16.0 / 9.0)) << "the clip follows";
    EXPECT_EQ(handPosed(), ownPose) << "a clip posed by hand stays";
    EXPECT_EQ(column.inspectorsMade(), made) << "the echoes keep the inspector";

    QTest::mouseClick(webcam->cornerPicker()->tile(WebcamLayout::Corner::topLeft), Qt::LeftButton);
    EXPECT_EQ(app.currentProject()->webcam.corner, WebcamLayout::Corner::topLeft);
    EXPECT_EQ(steps(), before + 2) << "the corner pick is one undo step";
    EXPECT_LT(camera().transform.x, 0.5);
    EXPECT_EQ(handPosed(), ownPose);
    QTest::mouseClick(webcam->mirrorToggle()->toggle(), Qt::LeftButton);
    EXPECT_FALSE(app.currentProject()->webcam.mirror);
    EXPECT_EQ(handPosed(), ownPose);
    app.undo();
    app.undo();
    app.undo();
    EXPECT_EQ(app.currentProject()->webcam.corner, WebcamLayout::Corner::bottomRight);
    EXPECT_EQ(camera().transform, bubblePose);
    EXPECT_EQ(handPosed(), ownPose);
    EXPECT_TRUE(webcam->cornerPicker()->tile(WebcamLayout::Corner::bottomRight)->isChecked())
        << "the working copy follows the undo";

    fixture.controller().mutate([&](EditorState& state) { state.selection.clearClips(); });
    QApplication::processEvents();
    auto* sounds = shownInspector<InteractionSoundsInspector>(column);
    ASSERT_NE(sounds, nullptr);
    EXPECT_NE(shownInspector<KeyDisplayInspector>(column), nullptr);
    const qsizetype beforeSounds = steps();
    QTest::mouseClick(sounds->clicksToggle(), Qt::LeftButton);
    EXPECT_FALSE(app.currentProject()->interactionSounds.clicksEnabled);
    EXPECT_EQ(steps(), beforeSounds + 1);
    EXPECT_FALSE(sounds->clicksToggle()->isChecked());
    EXPECT_FALSE(sounds->clickMenu()->isVisible());
}

} // namespace
} // namespace velotrine
