#include "App/DesignSystem/CanvasToolbarIcons.h"
#include "App/DesignSystem/EditorChromeSplitLayout.h"
#include "Core/Commands/CommandStack.h"
#include "Core/EditorSettingsStore.h"
#include "Features/Editor/Actions/PreviewToolActions.h"
#include "Features/Editor/Shell/EditorPreviewColumn.h"
#include "Features/Editor/Shell/PreviewToolbar.h"
#include "Features/Editor/Style/CombineOpControl.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/EditorWindowActions.h"

#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Support/EventLoopWait.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace velotrine::test {

namespace {

// A recording with its screen media over 0–10 s, a camera clip over its first half and a
// group to open as a room, which runs on to 20 s.
struct ToolbarProject {
    QUuid screenMedia = QUuid::createUuid();
    QUuid screen = QUuid::createUuid();
    QUuid camera = QUuid::createUuid();
    QUuid group = QUuid::createUuid();
    VelotrineProject project = titledProject(QStringLiteral("Toolbar"));

    // Two overlapping rectangles on the overlays (1–6 s), which combine.
    QList<QUuid> addShapes()
    {
        QList<QUuid> ids;
        for (const int layer : { 4, 5 }) {
            TimelineClip shape = makeClip(QUuid::createUuid(), TrackKind::overlays, ClipKind::shape, 1, 5, layer);
            shape.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
            shape.transform.width = 0.3;
            shape.transform.height = 0.3;
            shape.transform.x = layer == 4 ? 0.45 : 0.55;
            project.timeline.clips.append(shape);
            ids.append(shape.id);
        }
        return ids;
    }

    ToolbarProject()
    {
        MediaReference media;
        media.id = screenMedia;
        media.relativePath = QStringLiteral("Media/screen.mov");
        media.width = 1920;
        media.height = 1080;
        project.media.append(media);
        project.metadata.captureWidth = 1920;
        project.metadata.captureHeight = 1080;
        project.canvas.width = 2560;
        project.canvas.height = 1440;
        project.timeline.clips = { makeClip(screen, TrackKind::screen, ClipKind::screenVideo, 0, 10, 0, screenMedia),
            makeClip(camera, TrackKind::camera, ClipKind::cameraVideo, 0, 5),
            makeClip(group, TrackKind::overlays, ClipKind::group, 0, 20, 3) };
    }
};

// The toolbar over the fixture's editor, inside its window (a window of its own would stay
// the active one after the test), at the centre column's width.
std::unique_ptr<PreviewToolbar> shownToolbar(EditorFixture& fixture)
{
    auto toolbar = std::make_unique<PreviewToolbar>(fixture.controller(), fixture.view.get());
    toolbar->setGeometry(0, 0, 1100, 44);
    toolbar->show();
    QApplication::processEvents();
    return toolbar;
}

// Writes the toolbar where VELOTRINE_SHOTS points, for looking at.
void keepToolbarShot(QWidget& toolbar, const char* name)
{
    const QByteArray folder = qgetenv("VELOTRINE_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    toolbar.grab().save(
        QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("toolbar-%1.png").arg(QLatin1String(name))));
}

QStringList menuTitles(QMenu* menu)
{
    emit menu->aboutToShow();
    QStringList titles;
    for (QAction* item : menu->actions())
        titles.append(item->text());
    return titles;
}

QAction* menuItem(QMenu* menu, const QString& title)
{
    emit menu->aboutToShow();
    for (QAction* item : menu->actions())
        if (item->text() == title)
            return item;
    ADD_FAILURE() << "no item " << title.toStdString();
    return nullptr;
}

const TimelineClip* lastAddedClip(EditorFixture& fixture)
{
    if (!fixture.state().selection.focusedClipID())
        return nullptr;
    for (const TimelineClip& clip : fixture.app().currentProject()->timeline.clips)
        if (clip.id == *fixture.state().selection.focusedClipID())
            return &clip;
    return nullptr;
}

} // namespace

TEST(PreviewToolbar, theFramingControlsFollowTheProjectsMedia_andTheSwitchesItsVideo)
{
    struct Case {
        const char* name;
        std::function<std::optional<VelotrineProject>()> project;
        bool framing;
        bool quality;
        const char* frameLabel;
    };
    const Case cases[] = {
        { "no project", [] { return std::nullopt; }, false, false, "Frame" },
        { "a recording", [] { return std::optional(ToolbarProject().project); }, true, true, "2560\u00D71440" },
        { "only a title",
            [] {
                VelotrineProject project = titledProject(QStringLiteral("Words"));
                project.timeline.clips = { makeClip(QUuid::createUuid(), TrackKind::overlays, ClipKind::title, 0, 3) };
                return std::optional(project);
            },
            false, false, "1080p" },
        { "an image and no video",
            [] {
                VelotrineProject project = titledProject(QStringLiteral("Still"));
                MediaReference image;
                image.id = QUuid::createUuid();
                image.relativePath = QStringLiteral("Media/logo.png");
                project.media = { image };
                project.timeline.clips
                    = { makeClip(QUuid::createUuid(), TrackKind::images, ClipKind::image, 0, 3, 0, image.id) };
                return std::optional(project);
            },
            true, false, "1080p" },
    };
    for (const Case& c : cases) {
        EditorFixture fixture(c.project());
        const std::unique_ptr<PreviewToolbar> shown = shownToolbar(fixture);
        PreviewToolbar* toolbar = shown.get();
        ASSERT_NE(toolbar, nullptr);
        EXPECT_EQ(toolbar->layoutButton()->isVisible(), c.framing) << c.name;
        EXPECT_EQ(toolbar->cropButton()->isVisible(), c.framing) << c.name;
        EXPECT_EQ(toolbar->qualitySwitch()->isVisible(), c.quality) << c.name;
        EXPECT_EQ(toolbar->frameSizeButton()->text(), QString::fromUtf8(c.frameLabel)) << c.name;
        EXPECT_EQ(menuTitles(toolbar->frameSizeMenu()).size(), 6) << c.name << ": every preset, also without a project";
        keepToolbarShot(*toolbar, c.name);
    }
}

TEST(PreviewToolbar, matchCapture_setsTheCanvasToTheCapture_andTheLabelThenNamesThePreset)
{
    ToolbarProject made;
    EditorFixture fixture(made.project);
    const std::unique_ptr<PreviewToolbar> shown = shownToolbar(fixture);
    PreviewToolbar* toolbar = shown.get();
    QAction* match = menuItem(toolbar->frameSizeMenu(), QStringLiteral("Match Capture (1920\u00D71080)"));
    ASSERT_NE(match, nullptr);
    match->trigger();
    EXPECT_EQ(fixture.app().currentProject()->canvas.width, 1920);
    EXPECT_EQ(fixture.app().currentProject()->canvas.height, 1080);
    EXPECT_EQ(fixture.app().commandStack().undoStack().last()->name(), QStringLiteral("SetCanvas"));
    EXPECT_EQ(toolbar->frameSizeButton()->text(), QStringLiteral("1080p"));
    menuItem(toolbar->frameSizeMenu(), QStringLiteral("Vertical \u00B7 1080\u00D71920"))->trigger();
    EXPECT_EQ(toolbar->frameSizeButton()->text(), QStringLiteral("9:16"));
}

TEST(PreviewToolbar, theLayoutMenuOffersWhatLiesUnderThePlayheadWhenItOpens_andAppliesOneStep)
{
    ToolbarProject made;
    made.project.canvas.width = 1920;
    made.project.canvas.height = 1080;
    EditorFixture fixture(made.project);
    const std::unique_ptr<PreviewToolbar> shown = shownToolbar(fixture);
    PreviewToolbar* toolbar = shown.get();
    fixture.controller().setPlayhead(3);
    EXPECT_EQ(menuTitles(toolbar->layoutMenu()),
        QStringList({ QStringLiteral("Side by Side"), QStringLiteral("Focus + PiP"), QStringLiteral("Top / Bottom") }));
    EXPECT_EQ(toolbar->layoutButton()->toolTip(),
        QStringLiteral("2-video layouts \u2014 side by side, top/bottom, or focus + PiP"));
    menuItem(toolbar->layoutMenu(), QStringLiteral("Focus + PiP"))->trigger();
    EXPECT_EQ(fixture.app().commandStack().undoStack().last()->name(), QStringLiteral("ApplyLayout"));

    fixture.controller().setPlayhead(8);
    EXPECT_EQ(menuTitles(toolbar->layoutMenu()).first(), QStringLiteral("Centered"));
}

TEST(PreviewToolbar, aLayoutWithoutAScreenClip_isRefusedWithTheCommandsMessage)
{
    VelotrineProject project = titledProject(QStringLiteral("Camera only"));
    project.timeline.clips = { makeClip(QUuid::createUuid(), TrackKind::camera, ClipKind::cameraVideo, 0, 5) };
    EditorFixture fixture(project);
    const std::unique_ptr<PreviewToolbar> shown = shownToolbar(fixture);
    PreviewToolbar* toolbar = shown.get();
    ASSERT_TRUE(toolbar->layoutButton()->isVisible());
    menuItem(toolbar->layoutMenu(), QStringLiteral("Centered"))->trigger();
    EXPECT_EQ(fixture.app().transientNotice(), QStringLiteral("Edit could not be applied: No screen clip to layout"));
    EXPECT_TRUE(fixture.app().commandStack().undoStack().isEmpty());
}

TEST(PreviewToolbar, theMainShapeButtonAddsTheRememberedKind_orARectangleForAnythingElse)
{
    struct Case {
        const char* stored;
        ShapeClipStyle::Kind kind;
        const char* help;
    };
    const Case cases[] = {
        { "roundedRectangle", ShapeClipStyle::Kind::rectangle, "Add Rectangle" },
        { "path", ShapeClipStyle::Kind::rectangle, "Add Rectangle" },
        { "hexagon", ShapeClipStyle::Kind::rectangle, "Add Rectangle" },
        { "ellipse", ShapeClipStyle::Kind::ellipse, "Add Ellipse" },
        { "star", ShapeClipStyle::Kind::star, "Add Star" },
    };
    for (const Case& c : cases) {
        ToolbarProject made;
        EditorFixture fixture(made.project, false);
        fixture.controller().mutate([&](EditorState& s) { s.lastShapeKindRaw = QString::fromLatin1(c.stored); });
        const std::unique_ptr<PreviewToolbar> shown = shownToolbar(fixture);
        PreviewToolbar* toolbar = shown.get();
        EXPECT_EQ(toolbar->shownShapeKind(), c.kind) << c.stored;
        auto* chip = qobject_cast<CanvasToolChip*>(toolbar->shapeButton());
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(chip->help(), QString::fromLatin1(c.help)) << c.stored;
        toolbar->shapeButton()->click();
        const TimelineClip* added = lastAddedClip(fixture);
        ASSERT_NE(added, nullptr) << c.stored;
        ASSERT_TRUE(added->shapeStyle) << c.stored;
        EXPECT_EQ(added->shapeStyle->kind, c.kind) << c.stored;
        EXPECT_EQ(added->kind, ClipKind::shape);
        EXPECT_DOUBLE_EQ(added->duration.seconds, 4);
    }
}

TEST(PreviewToolbar, pickingLine_addsALine_andTheMainButtonThenShowsIt)
{
    ToolbarProject made;
    EditorFixture fixture(made.project, false);
    const std::unique_ptr<PreviewToolbar> shown = shownToolbar(fixture);
    PreviewToolbar* toolbar = shown.get();
    QStringList kinds;
    for (QAction* item : toolbar->shapeKindMenu()->actions())
        kinds.append(item->text());
    EXPECT_EQ(kinds,
        QStringList({ QStringLiteral("Rectangle"), QStringLiteral("Ellipse"), QStringLiteral("Circle"),
            QStringLiteral("Line"), QStringLiteral("Arrow"), QStringLiteral("Polygon"), QStringLiteral("Star") }));
    EXPECT_EQ(toolbar->shapeKindButton()->toolTip(), QStringLiteral("Choose shape"));
    toolbar->shapeKindMenu()->actions().at(3)->trigger();
    ASSERT_NE(lastAddedClip(fixture), nullptr);
    EXPECT_EQ(lastAddedClip(fixture)->shapeStyle->kind, ShapeClipStyle::Kind::line);
    EXPECT_EQ(toolbar->shownShapeKind(), ShapeClipStyle::Kind::line);
    EXPECT_EQ(
        fixture.defaults.stringValue(QString::fromLatin1(EditorController::kLastShapeKindKey)).value_or(QString()),
        QStringLiteral("line"));
    auto* chip = qobject_cast<CanvasToolChip*>(toolbar->shapeButton());
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->glyph(), Lucide::Icon::minus);
    EXPECT_EQ(chip->help(), QStringLiteral("Add Line"));
}

TEST(PreviewToolbar, aShapeAddedWhilePlaying_stopsSelectsAndReturnsToSelect_insideTheOpenRoom)
{
    ToolbarProject made;
    EditorFixture fixture(made.project, false);
    PreviewToolActions tools(fixture.controller());
    for (CanvasEditTool tool : { CanvasEditTool::pen, CanvasEditTool::rotate }) {
        fixture.controller().mutate([&](EditorState& s) {
            s.isPlaying = true;
            s.canvasTool = tool;
            s.compoundEditStack = { made.group };
            s.playhead = 2;
        });
        tools.addShapeAtPlayhead(ShapeClipStyle::solid(ShapeClipStyle::Kind::circle));
        EXPECT_FALSE(fixture.state().isPlaying);
        EXPECT_EQ(fixture.state().canvasTool, CanvasEditTool::select);
        const TimelineClip* added = lastAddedClip(fixture);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(fixture.state().selection.clipIDs(), QSet<QUuid> { added->id });
        EXPECT_EQ(added->parentID, made.group);
        EXPECT_DOUBLE_EQ(added->start.seconds, 2);
    }
    // The later turn selects it once more.
    const QUuid last = *fixture.state().selection.focusedClipID();
    fixture.controller().mutate([](EditorState& s) { s.selection.selectClips({}); });
    ASSERT_TRUE(test::waitUntil([&] { return fixture.state().selection.clipIDs().contains(last); }, 10000));
}

TEST(PreviewToolbar, thePrivacyBlur_addsTheBlurredRectangle_andRemembersRectangle)
{
    ToolbarProject made;
    EditorFixture fixture(made.project, false);
    fixture.controller().mutate([](EditorState& s) {
        s.canvasTool = CanvasEditTool::pen;
        s.lastShapeKindRaw = QStringLiteral("star");
    });
    PreviewToolActions tools(fixture.controller());
    tools.addPrivacyBlur();
    const TimelineClip* added = lastAddedClip(fixture);
    ASSERT_NE(added, nullptr);
    ASSERT_TRUE(added->shapeStyle);
    EXPECT_EQ(*added->shapeStyle, PreviewToolActions::privacyBlurStyle());
    EXPECT_EQ(added->shapeStyle->kind, ShapeClipStyle::Kind::roundedRectangle);
    EXPECT_EQ(added->shapeStyle->fillHex, QStringLiteral("#8E8E93"));
    EXPECT_DOUBLE_EQ(added->shapeStyle->fillOpacity, 0.28);
    EXPECT_DOUBLE_EQ(added->shapeStyle->blurRadius, 32);
    EXPECT_DOUBLE_EQ(added->shapeStyle->cornerRadius, 0.22);
    EXPECT_EQ(fixture.state().canvasTool, CanvasEditTool::select);
    EXPECT_EQ(fixture.state().lastShapeKindRaw, QStringLiteral("rectangle"));
}

TEST(PreviewToolbar, theToolsSetTheirFlags_andThePenAlwaysDropsAHalfDrawnPath)
{
    ToolbarProject made;
    EditorFixture fixture(made.project, false);
    PreviewToolActions tools(fixture.controller());
    const auto draft = [&](bool autoRotate) {
        fixture.controller().mutate([autoRotate](EditorState& s) {
            PathPoint point;
            point.x = 0.2;
            s.penDraftPoints = { point, point };
            s.rotateAutoEngaged = autoRotate;
        });
    };
    fixture.controller().mutate([](EditorState& s) { s.canvasTool = CanvasEditTool::pen; });
    draft(true);
    tools.choosePenTool();
    EXPECT_EQ(fixture.state().canvasTool, CanvasEditTool::pen);
    EXPECT_TRUE(fixture.state().penDraftPoints.isEmpty()) << "also when the pen was on already";
    EXPECT_TRUE(fixture.state().rotateAutoEngaged) << "the pen leaves the rotate flag alone";
    draft(true);
    fixture.controller().session().actions().action(EditorActionID::selectRotateTool)->trigger();
    EXPECT_EQ(fixture.state().canvasTool, CanvasEditTool::rotate);
    EXPECT_FALSE(fixture.state().rotateAutoEngaged);
    EXPECT_TRUE(fixture.state().penDraftPoints.isEmpty());
    draft(true);
    fixture.controller().session().actions().action(EditorActionID::selectSelectTool)->trigger();
    EXPECT_EQ(fixture.state().canvasTool, CanvasEditTool::select);
    EXPECT_FALSE(fixture.state().rotateAutoEngaged);
    EXPECT_TRUE(fixture.state().penDraftPoints.isEmpty());
}

TEST(PreviewToolbar, theToolChipsSwitchTheToolAndShowWhichIsOn_theBlurChipNever)
{
    ToolbarProject made;
    EditorFixture fixture(made.project, false);
    fixture.hooks->canPresent = true;
    const std::unique_ptr<PreviewToolbar> toolbar = shownToolbar(fixture);
    const auto chip = [&](const char* name) {
        auto* found = toolbar->findChild<CanvasToolChip*>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    };
    CanvasToolChip* select = chip("selectToolChip");
    CanvasToolChip* rotate = chip("rotateToolChip");
    CanvasToolChip* pen = chip("penToolChip");
    CanvasToolChip* blur = chip("privacyBlurChip");
    ASSERT_TRUE(select && rotate && pen && blur);
    EXPECT_EQ(select->help(), QStringLiteral("Select (V)"));
    EXPECT_EQ(blur->help(), QStringLiteral("Privacy blur shape (passwords / sensitive UI)"));
    struct Case {
        CanvasToolChip* pressed;
        CanvasEditTool tool;
    } cases[]
        = { { rotate, CanvasEditTool::rotate }, { pen, CanvasEditTool::pen }, { select, CanvasEditTool::select } };
    for (const Case& c : cases) {
        QTest::mouseClick(c.pressed, Qt::LeftButton);
        EXPECT_EQ(fixture.state().canvasTool, c.tool);
        EXPECT_EQ(select->isSelectedLook(), c.tool == CanvasEditTool::select);
        EXPECT_EQ(rotate->isSelectedLook(), c.tool == CanvasEditTool::rotate);
        EXPECT_EQ(pen->isSelectedLook(), c.tool == CanvasEditTool::pen);
        EXPECT_FALSE(blur->isSelectedLook());
    }
    const qsizetype clips = fixture.app().currentProject()->timeline.clips.size();
    QTest::mouseClick(blur, Qt::LeftButton);
    EXPECT_EQ(fixture.app().currentProject()->timeline.clips.size(), clips + 1) << "one blurred shape added";
    EXPECT_FALSE(blur->isSelectedLook());

    auto* fullscreen = toolbar->findChild<QToolButton*>(QStringLiteral("fullscreenButton"));
    ASSERT_TRUE(fullscreen);
    EXPECT_EQ(fullscreen->toolTip(), QStringLiteral("Preview full screen"));
    QTest::mouseClick(fullscreen, Qt::LeftButton);
    EXPECT_TRUE(fixture.state().showFullscreenPreview);
    EXPECT_TRUE(fixture.hooks->presented) << "the request reached the full-screen window's hook";
    keepToolbarShot(*toolbar, "chips");

    fixture.hooks->canPresent = false;
    const std::unique_ptr<PreviewToolbar> standIn = shownToolbar(fixture);
    EXPECT_FALSE(standIn->findChild<QToolButton*>(QStringLiteral("fullscreenButton"))->isVisible())
        << "no button without the window";
}

TEST(PreviewToolbar, theZoomButtonsStepByAQuarter_withinAQuarterAndFourTimes)
{
    ToolbarProject made;
    EditorFixture fixture(made.project);
    const std::unique_ptr<PreviewToolbar> shown = shownToolbar(fixture);
    PreviewToolbar* toolbar = shown.get();
    fixture.controller().mutate([](EditorState& s) { s.previewViewOffset = QSizeF(30, -12); });
    const QList<double> up = { 1.25, 1.5625, 1.953125, 2.44140625, 3.0517578125, 3.814697265625, 4 };
    for (double expected : up) {
        ASSERT_TRUE(toolbar->zoomInButton()->isEnabled());
        toolbar->zoomInButton()->click();
        EXPECT_DOUBLE_EQ(fixture.state().previewViewScale, expected);
    }
    EXPECT_FALSE(toolbar->zoomInButton()->isEnabled());
    EXPECT_EQ(toolbar->zoomReadout()->text(), QStringLiteral("400%"));
    fixture.controller().mutate([](EditorState& s) { s.previewViewScale = 3.99; });
    EXPECT_FALSE(toolbar->zoomInButton()->isEnabled());
    fixture.controller().mutate([](EditorState& s) { s.previewViewScale = 3.98; });
    EXPECT_TRUE(toolbar->zoomInButton()->isEnabled());
    EXPECT_EQ(toolbar->zoomReadout()->text(), QStringLiteral("398%"));

    fixture.controller().mutate([](EditorState& s) { s.previewViewScale = 1; });
    const QList<double> down = { 0.8, 0.64, 0.512, 0.4096, 0.32768, 0.262144, 0.25, 0.25 };
    for (double expected : down) {
        toolbar->zoomOutButton()->click();
        EXPECT_DOUBLE_EQ(fixture.state().previewViewScale, expected);
    }
    EXPECT_TRUE(toolbar->zoomOutButton()->isEnabled());
    EXPECT_EQ(toolbar->zoomReadout()->text(), QStringLiteral("25%"));
    toolbar->fitButton()->click();
    EXPECT_DOUBLE_EQ(fixture.state().previewViewScale, 1);
    EXPECT_EQ(fixture.state().previewViewOffset, QSizeF(0, 0)) << "unpanned, not QSizeF()'s (-1, -1)";
    EXPECT_EQ(PreviewToolActions::zoomReadout(0.125), QStringLiteral("13%")) << "halves away from zero";
}

TEST(PreviewToolbar, theQualitySwitchWritesTheSetting_andItsHelpFollowsIt)
{
    ToolbarProject made;
    EditorFixture fixture(made.project);
    const std::unique_ptr<PreviewToolbar> shown = shownToolbar(fixture);
    PreviewToolbar* toolbar = shown.get();
    EditorSettingsStore& settings = fixture.app().editorSettings();
    settings.setPreviewUsesOriginal(false);
    EXPECT_TRUE(toolbar->proxyButton()->isChecked());
    EXPECT_EQ(toolbar->qualitySwitch()->width(), 148);
    toolbar->originalButton()->click();
    EXPECT_TRUE(settings.previewUsesOriginal());
    EXPECT_TRUE(toolbar->originalButton()->isChecked());
    EXPECT_EQ(toolbar->qualitySwitch()->toolTip(),
        QStringLiteral("Playing the original capture (export quality). Uses more memory on large recordings."));
    settings.setPreviewUsesOriginal(false);
    EXPECT_TRUE(toolbar->proxyButton()->isChecked()) << "the switch reads the setting";
    EXPECT_EQ(toolbar->qualitySwitch()->toolTip(),
        QStringLiteral("Playing the edit proxy to keep memory down. Switch to Original to check export sharpness."));
}

TEST(PreviewToolbar, theCombineControlShowsOnlyForACombinableSelection_andAppliesItsOperation)
{
    ToolbarProject made;
    const QList<QUuid> shapes = made.addShapes();
    EditorFixture fixture(made.project);
    const std::unique_ptr<PreviewToolbar> shown = shownToolbar(fixture);
    PreviewToolbar* toolbar = shown.get();
    fixture.controller().mutate([&](EditorState& s) { s.selection.selectClips({ shapes.first() }); });
    EXPECT_FALSE(toolbar->combineControl()->isVisible()) << "one shape alone";
    fixture.controller().mutate([&](EditorState& s) {
        s.selection.selectClips(QSet<QUuid>(shapes.cbegin(), shapes.cend()));
        s.toolbarCombineOp = ShapeBooleanOp::subtract;
    });
    EXPECT_TRUE(toolbar->combineControl()->isVisible());
    EXPECT_EQ(toolbar->combineControl()->selectedOp(), ShapeBooleanOp::subtract);
    keepToolbarShot(*toolbar, "combine");
    emit toolbar->combineControl()->selectedOpEdited(ShapeBooleanOp::exclude);
    emit toolbar->combineControl()->applyRequested(ShapeBooleanOp::exclude);
    EXPECT_EQ(fixture.state().toolbarCombineOp, ShapeBooleanOp::exclude);
    EXPECT_EQ(fixture.app().commandStack().undoStack().size(), 1) << "one combine";
    ASSERT_EQ(fixture.state().selection.clipIDs().size(), 1);
    EXPECT_FALSE(shapes.contains(*fixture.state().selection.clipIDs().cbegin())) << "the combined shape is selected";

    const qsizetype clips = fixture.app().currentProject()->timeline.clips.size();
    toolbar->titleChip()->click();
    ASSERT_EQ(fixture.app().currentProject()->timeline.clips.size(), clips + 1);
    ASSERT_EQ(fixture.state().selection.clipIDs().size(), 1);
    EXPECT_TRUE(fixture.clip(*fixture.state().selection.clipIDs().cbegin())->kind == ClipKind::title)
        << "the new title is selected";
}

TEST(PreviewToolbar, theCropButtonNamesItsTarget_stopsPlayback_andOpensTheEditor)
{
    ToolbarProject made;
    made.project.canvas.cropLeft = 0.2;
    EditorFixture fixture(made.project);
    const std::unique_ptr<PreviewToolbar> shown = shownToolbar(fixture);
    PreviewToolbar* toolbar = shown.get();
    fixture.controller().setPlayhead(4);
    EXPECT_EQ(toolbar->cropButton()->text(), QStringLiteral("Crop Layer"));
    EXPECT_FALSE(toolbar->resetCropButton()->isVisible());
    fixture.controller().setPlayhead(12);
    EXPECT_EQ(toolbar->cropButton()->text(), QStringLiteral("Cropped"));
    EXPECT_EQ(toolbar->cropButton()->toolTip(), QStringLiteral("Crop the recording region"));
    EXPECT_TRUE(toolbar->resetCropButton()->isVisible());
    EXPECT_EQ(toolbar->resetCropButton()->toolTip(), QStringLiteral("Clear crop"));

    fixture.controller().mutate([](EditorState& s) { s.isPlaying = true; });
    toolbar->cropButton()->click();
    EXPECT_FALSE(fixture.state().isPlaying);
    EXPECT_EQ(fixture.state().cropSheet, CropSheetRoute::canvas());

    toolbar->resetCropButton()->click();
    EXPECT_DOUBLE_EQ(fixture.app().currentProject()->canvas.cropLeft, 0);
    EXPECT_FALSE(toolbar->resetCropButton()->isVisible());
    EXPECT_EQ(toolbar->cropButton()->text(), QStringLiteral("Crop"));
}

TEST(PreviewToolbar, whilePlaying_thePlayheadValuesWaitForTheQuarterSecondRefresh)
{
    ToolbarProject made;
    EditorFixture fixture(made.project, false);
    const std::unique_ptr<PreviewToolbar> shown = shownToolbar(fixture);
    PreviewToolbar* toolbar = shown.get();
    int before = toolbar->playheadRefreshCount();
    fixture.controller().setPlayhead(1);
    EXPECT_EQ(toolbar->playheadRefreshCount(), before + 1) << "a parked playhead refreshes at once";

    fixture.controller().mutate([](EditorState& s) { s.isPlaying = true; });
    before = toolbar->playheadRefreshCount();
    for (int step = 1; step <= 30; ++step)
        fixture.controller().setPlayhead(1 + step / 30.0);
    EXPECT_EQ(toolbar->playheadRefreshCount(), before) << "no refresh per frame";
    ASSERT_TRUE(test::waitUntil([&] { return toolbar->playheadRefreshCount() >= before + 1; }, 10000));
}

TEST(PreviewToolbar, theBuildNumberShowsWhenTheBuildHasOne)
{
    ToolbarProject made;
    EditorFixture fixture(made.project);
    PreviewToolbar::Options options;
    options.useBuildDefault = false;
    options.buildNumber = QStringLiteral("417");
    PreviewToolbar numbered(fixture.controller(), options);
    EXPECT_EQ(numbered.buildNumberLabel()->text(), QStringLiteral("b417"));
    EXPECT_EQ(numbered.buildNumberLabel()->toolTip(), QStringLiteral("App build number"));
    EXPECT_FALSE(numbered.buildNumberLabel()->isHidden());
    options.buildNumber.reset();
    PreviewToolbar plain(fixture.controller(), options);
    EXPECT_TRUE(plain.buildNumberLabel()->isHidden());
}

namespace {

// The toolbar's width in the editor: the centre column between the side columns (resolved
// for the window's width), less the row's 14-px padding on both sides.
int toolbarWidthInWindow(qreal windowWidth, qreal leftWidth, qreal rightWidth, bool showsLeft = true)
{
    EditorChromeSplitLayout::State columns;
    columns.showLeft = showsLeft;
    columns.leftWidth = EditorChromeSplitLayout::clampLeft(leftWidth, columns, windowWidth);
    columns.rightWidth = EditorChromeSplitLayout::clampRight(rightWidth, columns, windowWidth);
    return int(EditorChromeSplitLayout::resolvedColumnWidths(columns, windowWidth).center) - 28;
}

// The row's visible buttons and labels, each with its box in the row.
QList<std::pair<QWidget*, QRect>> shownControls(PreviewToolbar& toolbar)
{
    QList<std::pair<QWidget*, QRect>> controls;
    for (QWidget* child : toolbar.findChildren<QWidget*>())
        if (child->isVisibleTo(&toolbar) && (qobject_cast<QAbstractButton*>(child) || qobject_cast<QLabel*>(child)))
            controls.append({ child, QRect(child->mapTo(&toolbar, QPoint(0, 0)), child->size()) });
    return controls;
}

QString controlName(const QWidget* control)
{
    if (!control->objectName().isEmpty())
        return control->objectName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control); button && !button->text().isEmpty())
        return button->text();
    return control->toolTip();
}

void expectWhollyShownApart(PreviewToolbar& toolbar, const std::string& where)
{
    const QList<std::pair<QWidget*, QRect>> controls = shownControls(toolbar);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const auto& [control, box] = controls[i];
        const std::string name = where + ": " + controlName(control).toStdString();
        EXPECT_TRUE(toolbar.rect().contains(box)) << name << " lies in the row";
        // A control of a fixed size (the kind menu's chevron, the icon buttons) is drawn to it.
        if (control->minimumWidth() != control->maximumWidth()) {
            EXPECT_GE(box.width(), control->sizeHint().width()) << name << " shows its whole text";
        }
        EXPECT_GE(box.height(), std::min(control->sizeHint().height(), toolbar.height())) << name;
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(box.intersects(controls[j].second))
                << name << " overlaps " << controlName(controls[j].first).toStdString();
    }
}

} // namespace

// At the widths the editor gives the row (1280 and 1600 wide windows, and the side columns
// dragged to their widest at 1280), with the longest crop title, the reset and the combine
// control showing, no control overlaps another or is cut, and what gave way is in More.
TEST(PreviewToolbar, atEveryWidthTheEditorGivesIt_noControlOverlapsOrIsCut)
{
    struct Width {
        const char* name;
        int width;
        bool fitsWhole = false;
    };
    using Split = EditorChromeSplitLayout;
    const Width widths[] = {
        { "1600 wide", toolbarWidthInWindow(1600, Split::kDefaultLeft, Split::kDefaultRight), true },
        { "1280 wide", toolbarWidthInWindow(1280, Split::kDefaultLeft, Split::kDefaultRight) },
        { "1280 wide without the sidebar",
            toolbarWidthInWindow(1280, Split::kDefaultLeft, Split::kDefaultRight, false) },
        { "1280 wide, side columns widest", toolbarWidthInWindow(1280, Split::kMaxLeft, Split::kMaxRight) },
    };
    struct Look {
        const char* name;
        bool cropped;
    };
    for (const Look look : { Look { "Crop Layer", false }, Look { "Cropped, Reset and Combine", true } }) {
        ToolbarProject made;
        if (look.cropped)
            made.project.timeline.clips[0].transform.cropLeft = 0.2;
        const QList<QUuid> shapes = made.addShapes();
        EditorFixture fixture(made.project);
        if (look.cropped)
            fixture.controller().mutate(
                [&](EditorState& s) { s.selection.selectClips(QSet<QUuid>(shapes.cbegin(), shapes.cend())); });
        PreviewToolbar::Options options;
        options.useBuildDefault = false;
        options.buildNumber = QStringLiteral("4172");
        PreviewToolbar toolbar(fixture.controller(), options, fixture.view.get());
        fixture.controller().setPlayhead(2);
        toolbar.setGeometry(0, 0, widths[0].width, 44);
        toolbar.show();
        for (const Width& width : widths) {
            const std::string where = std::string(look.name) + " at " + width.name;
            toolbar.resize(width.width, 44);
            toolbar.layout()->activate();
            QApplication::processEvents();
            EXPECT_EQ(toolbar.cropButton()->text(), QString::fromUtf8(look.cropped ? "Cropped" : "Crop Layer"))
                << where;
            EXPECT_EQ(toolbar.resetCropButton()->isVisible(), look.cropped) << where;
            expectWhollyShownApart(toolbar, where);
            if (width.fitsWhole) {
                EXPECT_EQ(toolbar.foldStep(), 0) << where << ": nothing gives way where everything fits";
            }
            keepToolbarShot(
                toolbar, (std::string(look.cropped ? "cropped-" : "layer-") + std::to_string(width.width)).c_str());
        }
    }
}

// What gave way to a narrow row stays at hand in its More menu, and works from there.
TEST(PreviewToolbar, whatGivesWayToANarrowRow_isInItsMoreMenu_andWorksFromThere)
{
    ToolbarProject made;
    EditorFixture fixture(made.project);
    PreviewToolbar toolbar(fixture.controller(), fixture.view.get());
    toolbar.setGeometry(0, 0, 1100, 44);
    toolbar.show();
    QApplication::processEvents();
    EXPECT_FALSE(toolbar.moreButton()->isVisible()) << "nothing to hold while all fits";
    EXPECT_TRUE(toolbar.cropButton()->toolTip() == QStringLiteral("Crop the selected layer\u2019s content"));

    toolbar.resize(
        toolbarWidthInWindow(1280, EditorChromeSplitLayout::kMaxLeft, EditorChromeSplitLayout::kMaxRight), 44);
    QApplication::processEvents();
    ASSERT_TRUE(toolbar.moreButton()->isVisible());
    EXPECT_FALSE(toolbar.qualitySwitch()->isVisible());
    EXPECT_FALSE(toolbar.zoomInButton()->isVisible());
    EXPECT_TRUE(toolbar.cropButton()->isVisible()) << "the crop button folds to its icon, it does not go";
    EXPECT_EQ(toolbar.cropButton()->toolTip(), QStringLiteral("Crop the selected layer\u2019s content"));
    EXPECT_EQ(toolbar.cropButton()->text(), QStringLiteral("Crop Layer")) << "its title stays its name";

    QAction* original = menuItem(toolbar.moreMenu(), QStringLiteral("Original"));
    ASSERT_NE(original, nullptr);
    original->trigger();
    EXPECT_TRUE(fixture.app().editorSettings().previewUsesOriginal());
    EXPECT_TRUE(menuItem(toolbar.moreMenu(), QStringLiteral("Original"))->isChecked());
    menuItem(toolbar.moreMenu(), QStringLiteral("Zoom in preview"))->trigger();
    EXPECT_DOUBLE_EQ(fixture.state().previewViewScale, 1.25);
    menuItem(toolbar.moreMenu(), QStringLiteral("Fit preview at 100%"))->trigger();
    EXPECT_DOUBLE_EQ(fixture.state().previewViewScale, 1);
    const qsizetype titles = fixture.app().currentProject()->timeline.clips.size();
    menuItem(toolbar.moreMenu(), QStringLiteral("Title"))->trigger();
    ASSERT_EQ(fixture.app().currentProject()->timeline.clips.size(), titles + 1);
    ASSERT_EQ(fixture.state().selection.clipIDs().size(), 1);
    EXPECT_TRUE(fixture.clip(*fixture.state().selection.clipIDs().cbegin())->kind == ClipKind::title);
    const qsizetype clips = fixture.app().currentProject()->timeline.clips.size();
    menuItem(toolbar.moreMenu(), QStringLiteral("Add Rectangle"))->trigger();
    EXPECT_EQ(fixture.app().currentProject()->timeline.clips.size(), clips + 1);

    toolbar.resize(1100, 44);
    QApplication::processEvents();
    EXPECT_FALSE(toolbar.moreButton()->isVisible()) << "room again brings everything back";
    EXPECT_TRUE(toolbar.qualitySwitch()->isVisible());
    EXPECT_TRUE(toolbar.zoomInButton()->isVisible());
    EXPECT_EQ(toolbar.foldStep(), 0);
}

} // namespace velotrine::test
