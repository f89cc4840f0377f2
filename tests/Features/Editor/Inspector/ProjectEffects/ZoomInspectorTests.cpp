// The zoom inspector through the test host: which edit each control reports, what the rows
// show, the drags on the live road, and the column's one undo step per drag.

#include "Features/Editor/Inspector/ProjectEffects/ZoomInspector.h"

#include "App/DesignSystem/Inspector/InspectorCaption.h"
#include "App/DesignSystem/Inspector/InspectorEvenChip.h"
#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorMenuField.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "App/DesignSystem/Inspector/InspectorSliderValueField.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "App/DesignSystem/Motion/CubicBezierCurveEditor.h"
#include "App/DesignSystem/Motion/CubicBezierHandle.h"
#include "App/DesignSystem/Motion/EasingCurveThumbnail.h"
#include "App/DesignSystem/Motion/EasingPresetThumbnailStack.h"
#include "App/DesignSystem/Motion/MotionEasingEditor.h"
#include "Core/Utilities/NumberText.h"
#include "Features/Editor/Framing/ZoomPlacementPreview.h"
#include "Features/Editor/Inspector/EditorInspectorColumn.h"
#include "Features/Editor/Inspector/ProjectEffects/EffectInspectorTestHost.h"
#include "Features/Editor/Inspector/ProjectEffects/ZoomInspectorEdits.h"
#include "Features/Editor/Inspector/ProjectEffects/ZoomPlacementInspector.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Features/Editor/Style/StyleEditorTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velotrine {
namespace {

namespace Edits = ZoomInspectorEdits;
using ZoomHost = test::EffectInspectorTestHost<ZoomInspectorInputs, ZoomBlock>;
using ZoomCallKind = ZoomHost::Kind;

constexpr double kTwoTimes = 0.7407407;

ZoomBlock inspectedZoom(double start, double end, double strength = kTwoTimes)
{
    ZoomBlock zoom;
    zoom.id = QUuid(QStringLiteral("00000000-0000-4000-8000-000000000114"));
    zoom.range = MediaRange { MediaTime(start), MediaTime(end) };
    zoom.strength = strength;
    zoom.motionStyle = ZoomMotionStyle::smooth;
    zoom.targetX = 0.5;
    zoom.targetY = 0.42;
    zoom.isManual = true;
    zoom.scale = 1.7;
    zoom.anchorX = 0.3;
    zoom.anchorY = 0.6;
    return zoom;
}

// A `seconds` long timeline whose zoom lane holds the inspected block, which the host keeps
// up to date with every reported block.
struct ZoomInspectorRig {
    explicit ZoomInspectorRig(const ZoomBlock& zoom, double seconds = 10, int selectionCount = 1, bool withLive = true)
        : host(zoom, [this, selectionCount, withLive](const ZoomBlock& value, ZoomHost& h) {
            project.timeline.zooms = { value };
            ZoomInspectorInputs inputs;
            inputs.zoom = value;
            inputs.project = &project;
            inputs.playhead = playhead;
            inputs.selectionCount = selectionCount;
            inputs.onChange = h.onChange();
            inputs.live = h.live(withLive);
            return inputs;
        })
    {
        project = VelotrineProject::newUntitled(1920, 1080);
        TimelineClip screen;
        screen.id = QUuid::createUuid();
        screen.track = TrackKind::screen;
        screen.duration = MediaTime(seconds);
        project.timeline.clips = { screen };
        project.timeline.zooms = { zoom };
        view = std::make_unique<ZoomInspector>(host.inputs());
        view->resize(360, 1400);
        view->show();
        host.attach(view.get());
    }

    InspectorEvenChip* chip(const QList<InspectorEvenChip*>& chips, const QString& label)
    {
        for (InspectorEvenChip* chip : chips)
            if (chip->text() == label)
                return chip;
        ADD_FAILURE() << "no chip " << label.toStdString();
        return nullptr;
    }
    QStringList selectedChips(const QList<InspectorEvenChip*>& chips)
    {
        QStringList labels;
        for (InspectorEvenChip* chip : chips)
            if (chip->isSelected())
                labels << chip->text();
        return labels;
    }
    QAction* styleAction(const QString& name)
    {
        for (QAction* action : view->styleMenu()->actions())
            if (action->text() == name)
                return action;
        ADD_FAILURE() << "no style " << name.toStdString();
        return nullptr;
    }

    VelotrineProject project;
    double playhead = 0;
    ZoomHost host;
    std::unique_ptr<ZoomInspector> view;
};

void typeZoomValue(InspectorSlider* slider, const QString& text)
{
    slider->valueField()->setText(text);
    slider->valueField()->commitDraft();
}

void expectZoomIdentityKept(const ZoomBlock& reported, const ZoomBlock& original)
{
    EXPECT_EQ(reported.id, original.id);
    EXPECT_EQ(reported.isManual, original.isManual);
    EXPECT_EQ(reported.scale, original.scale);
    EXPECT_EQ(reported.anchorX, original.anchorX);
    EXPECT_EQ(reported.anchorY, original.anchorY);
}

TEST(ZoomInspector, opensItsThreeSectionsWithTheBlocksValues)
{
    ZoomInspectorRig rig(inspectedZoom(2, 3));
    ZoomInspector& view = *rig.view;
    QStringList titles;
    for (InspectorAccordion* section : view.accordions()) {
        titles << section->title();
        EXPECT_TRUE(section->isExpanded());
    }
    EXPECT_EQ(titles, (QStringList { "Focus", "Zoom", "Motion" }));
    QStringList amounts;
    for (InspectorEvenChip* chip : view.amountChips())
        amounts << chip->text();
    EXPECT_EQ(amounts, (QStringList { "1.25×", "1.5×", "2×", "2.5×", "3×", "3.5×", "4×", "5×" }));
    EXPECT_EQ(rig.selectedChips(view.amountChips()), QStringList { "2×" });
    EXPECT_NEAR(view.strengthSlider()->value(), 2.0, 1e-6);
    EXPECT_EQ(view.styleField()->value(), QStringLiteral("Smooth"));
    EXPECT_EQ(view.styleHint()->text(),
        QStringLiteral("Soft settle on the control \u2014 best default for screen recordings"));
    QStringList speeds;
    for (InspectorEvenChip* chip : view.speedChips())
        speeds << chip->text();
    EXPECT_EQ(speeds, (QStringList { "Smooth", "Normal", "Snappy" }));
    EXPECT_EQ(view.speedRow()->toolTip(), QStringLiteral("Scales In/Out from this style and zoom amount"));
    EXPECT_NEAR(view.holdSlider()->value(), 1.0, 1e-9);
    EXPECT_TRUE(view.linkRow()->isOn());
    EXPECT_EQ(view.entryCurveCaption()->text(), QStringLiteral("In & Out motion"));
    EXPECT_EQ(view.entryEasingEditor()->footer()->text(), QStringLiteral("Applied to zoom in and zoom out."));
    EXPECT_FALSE(view.exitEasingEditor()->isVisible());
    EXPECT_FALSE(view.exitCurveCaption()->isVisible());
    EXPECT_FALSE(view.selectionLine()->isVisible());
    EXPECT_EQ(view.readoutLine()->text(), QStringLiteral("50% × 42%"));
    EXPECT_FALSE(view.entryAnchorLine()->isVisible());
    EXPECT_EQ(view.preview()->toolTip(), ZoomInspector::previewToolTip(false));
    EXPECT_TRUE(rig.host.calls.isEmpty());
}

// Each control sends exactly one change, the block its rule makes of the block it was given.
TEST(ZoomInspector, eachControlReportsItsRuleOnceAndTheRowsFollow)
{
    struct Case {
        const char* name;
        double start, end;
        std::function<void(ZoomInspectorRig&)> act;
        std::function<ZoomBlock(const ZoomBlock&, const VelotrineProject&)> expected;
    } cases[] = {
        { "2× chip", 2, 3, [](auto& rig) { rig.chip(rig.view->amountChips(), "2×")->click(); },
            [](auto& z, auto& p) { return Edits::withAmount(z, 2, &p); } },
        { "5× chip", 2, 3, [](auto& rig) { rig.chip(rig.view->amountChips(), "5×")->click(); },
            [](auto& z, auto& p) { return Edits::withAmount(z, 5, &p); } },
        { "typed strength 10", 2, 3, [](auto& rig) { typeZoomValue(rig.view->strengthSlider(), "10"); },
            [](auto& z, auto&) { return Edits::withStrength(z, 5); } },
        { "Normal", 0, 3, [](auto& rig) { rig.chip(rig.view->speedChips(), "Normal")->click(); },
            [](auto& z, auto& p) { return Edits::withSpeed(z, ZoomSpeedPreset::normal, &p); } },
        { "Snappy", 0, 3, [](auto& rig) { rig.chip(rig.view->speedChips(), "Snappy")->click(); },
            [](auto& z, auto& p) { return Edits::withSpeed(z, ZoomSpeedPreset::snappy, &p); } },
        { "Cinematic", 0, 1, [](auto& rig) { rig.styleAction("Cinematic")->trigger(); },
            [](auto& z, auto& p) { return Edits::withStyle(z, ZoomMotionStyle::cinematic, &p); } },
        { "typed In", 0, 1, [](auto& rig) { typeZoomValue(rig.view->entrySlider(), "2.5"); },
            [](auto& z, auto& p) { return Edits::withEntry(z, 2.5, &p); } },
        { "typed Out", 0, 1, [](auto& rig) { typeZoomValue(rig.view->exitSlider(), "0.3"); },
            [](auto& z, auto& p) { return Edits::withExit(z, 0.3, &p); } },
        { "typed Hold", 2, 3, [](auto& rig) { typeZoomValue(rig.view->holdSlider(), "4"); },
            [](auto& z, auto& p) { return Edits::withHold(z, 4, &p); } },
        { "Follow cursor", 2, 3, [](auto& rig) { rig.view->followRow()->toggle()->click(); },
            [](auto& z, auto&) { return Edits::withFollow(z, true); } },
        { "link off", 2, 3, [](auto& rig) { rig.view->linkRow()->toggle()->click(); },
            [](auto& z, auto&) { return Edits::withLink(z, false); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ZoomBlock block = inspectedZoom(c.start, c.end);
        ZoomInspectorRig rig(block);
        const ZoomBlock expected = c.expected(block, rig.project);
        ASSERT_NE(expected, block) << "the case must change something";
        c.act(rig);
        ASSERT_EQ(rig.host.calls.size(), 1);
        EXPECT_EQ(rig.host.calls[0].kind, ZoomCallKind::change);
        EXPECT_EQ(rig.host.value(), expected);
        expectZoomIdentityKept(rig.host.value(), block);

        // The rows show the echoed block.
        ZoomInspector& view = *rig.view;
        EXPECT_NEAR(view.strengthSlider()->value(), Edits::magnification(expected), 1e-9);
        EXPECT_NEAR(view.entrySlider()->value(), expected.entryDuration, 1e-9);
        EXPECT_NEAR(view.exitSlider()->value(), expected.exitDuration, 1e-9);
        EXPECT_NEAR(view.holdSlider()->value(), expected.range.end.seconds - expected.range.start.seconds, 1e-9);
        EXPECT_EQ(view.styleField()->value(), Edits::styleLook(expected.motionStyle).name);
        EXPECT_EQ(view.followRow()->isOn(), expected.followCursor);
        EXPECT_EQ(view.linkRow()->isOn(), expected.easingLinked);
        EXPECT_EQ(view.exitEasingEditor()->isVisible(), !expected.easingLinked);
        EXPECT_EQ(view.preview()->toolTip(), ZoomInspector::previewToolTip(expected.followCursor));
        for (InspectorEvenChip* chip : view.amountChips()) {
            double magnification = 0;
            for (const Edits::AmountPreset& preset : Edits::amountPresets())
                if (preset.label == chip->text())
                    magnification = preset.magnification;
            EXPECT_EQ(chip->isSelected(), Edits::isAmountSelected(expected, magnification))
                << chip->text().toStdString();
        }
    }
}

TEST(ZoomInspector, theSpeedAndAmountChipsTintTheShownValues)
{
    ZoomInspectorRig rig(inspectedZoom(0, 3));
    rig.chip(rig.view->speedChips(), "Normal")->click();
    EXPECT_EQ(rig.selectedChips(rig.view->speedChips()), QStringList { "Normal" });
    EXPECT_NEAR(rig.host.value().entryDuration, 0.627991, 1e-6);
    EXPECT_NEAR(rig.host.value().exitDuration, 0.665671, 1e-6);
    typeZoomValue(rig.view->entrySlider(), "0.72");
    EXPECT_TRUE(rig.selectedChips(rig.view->speedChips()).isEmpty()) << "In moved 0.09 s away";
    rig.chip(rig.view->amountChips(), "3×")->click();
    EXPECT_EQ(rig.selectedChips(rig.view->amountChips()), QStringList { "3×" });
}

TEST(ZoomInspector, theLinkDecidesWhichCurveTheEditorsWrite)
{
    ZoomInspectorRig rig(inspectedZoom(2, 3));
    rig.view->linkRow()->toggle()->click();
    ASSERT_FALSE(rig.host.value().easingLinked);
    ZoomInspector& view = *rig.view;
    EXPECT_TRUE(view.exitEasingEditor()->isVisible());
    EXPECT_TRUE(view.exitCurveCaption()->isVisible());
    EXPECT_EQ(view.entryCurveCaption()->text(), QStringLiteral("In motion"));
    EXPECT_EQ(view.entryEasingEditor()->footer()->text(), QStringLiteral("Applied while zooming in."));
    EXPECT_EQ(view.exitEasingEditor()->footer()->text(), QStringLiteral("Applied while zooming out."));

    const ZoomBlock unlinked = rig.host.value();
    EasingCurveThumbnail* snappy = nullptr;
    for (EasingCurveThumbnail* cell : view.exitEasingEditor()->presets()->cells())
        if (cell->title() == QStringLiteral("Snappy"))
            snappy = cell;
    ASSERT_TRUE(snappy);
    snappy->click();
    ASSERT_EQ(rig.host.count(ZoomCallKind::change), 2);
    ZoomBlock onlyExit = unlinked;
    onlyExit.exitEasing = rig.host.value().exitEasing;
    onlyExit.exitBezier = rig.host.value().exitBezier;
    EXPECT_EQ(rig.host.value(), onlyExit) << "the Out curve writes the exit only";
    EXPECT_NE(rig.host.value().exitBezier, unlinked.exitBezier);

    view.linkRow()->toggle()->click();
    EXPECT_TRUE(rig.host.value().easingLinked);
    EXPECT_EQ(rig.host.value().exitEasing, rig.host.value().easing);
    EXPECT_EQ(rig.host.value().exitBezier, rig.host.value().bezier);
    EXPECT_FALSE(view.exitEasingEditor()->isVisible());
}

TEST(ZoomInspector, theReadoutAndTheSelectionLine)
{
    ZoomBlock following = inspectedZoom(2, 3);
    following.followCursor = true;
    struct Case {
        const char* name;
        ZoomBlock zoom;
        int selectionCount;
        QString readout; // empty: hidden
        QString anchor;
        QString selection;
    } cases[] = {
        { "one, still", inspectedZoom(2, 3), 1, "50% × 42%", {}, {} },
        { "three, still", inspectedZoom(2, 3), 3, "50% × 42%", {}, "Applies to 3 selected zooms" },
        { "following, playhead outside", following, 1, {}, "Entry anchor 50% × 42%", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZoomInspectorRig rig(c.zoom, 10, c.selectionCount);
        ZoomInspector& view = *rig.view;
        EXPECT_EQ(view.readoutLine()->isVisible(), !c.readout.isEmpty());
        EXPECT_EQ(view.readoutLine()->text(), c.readout);
        EXPECT_EQ(view.entryAnchorLine()->isVisible(), !c.anchor.isEmpty());
        EXPECT_EQ(view.entryAnchorLine()->text(), c.anchor);
        EXPECT_EQ(view.selectionLine()->isVisible(), !c.selection.isEmpty());
        if (!c.selection.isEmpty()) {
            EXPECT_EQ(view.selectionLine()->text(), c.selection);
            const auto top = [&](QWidget* w) { return w->mapTo(&view, QPoint()).y(); };
            EXPECT_GT(top(view.selectionLine()), top(view.followRow()));
            EXPECT_LT(top(view.selectionLine()), top(view.readoutLine()));
        }
    }
}

QWidget* zoomPreviewBox(ZoomPlacementPreview* preview)
{
    for (QWidget* child : preview->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->inherits("QLabel"))
            return child;
    return nullptr;
}

TEST(ZoomInspector, aPlacementIsOneChangeOfTheTargetAndAFollowingBlockTakesNone)
{
    const ZoomBlock block = inspectedZoom(2, 3);
    ZoomInspectorRig rig(block);
    QWidget* box = zoomPreviewBox(rig.view->preview());
    ASSERT_TRUE(box);
    ASSERT_GT(box->width(), 100);
    // Off the plate to the left: its nearest edge, stored as it comes.
    QTest::mousePress(box, Qt::LeftButton, {}, box->rect().center());
    QTest::mouseMove(box, box->rect().center() + QPoint(30, 0));
    EXPECT_TRUE(rig.host.calls.isEmpty()) << "nothing while the pointer moves";
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(-400, box->rect().center().y()));
    ASSERT_EQ(rig.host.calls.size(), 1);
    EXPECT_EQ(rig.host.calls[0].kind, ZoomCallKind::change);
    EXPECT_EQ(rig.host.value(), Edits::withTarget(block, 0, rig.host.value().targetY));
    EXPECT_NEAR(rig.host.value().targetY, 0.5, 0.02);
    EXPECT_EQ(
        rig.view->readoutLine()->text(), QStringLiteral("0% × %1%").arg(fixedQText(rig.host.value().targetY * 100, 0)));

    rig.view->followRow()->toggle()->click();
    ASSERT_EQ(rig.host.calls.size(), 2);
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    EXPECT_EQ(rig.host.calls.size(), 2) << "a following block is not placed";
}

// A slider drag is live steps, each computed from the block the press found, and one commit.
TEST(ZoomInspector, aStrengthDragIsTenLiveStepsAndOneCommit)
{
    const ZoomBlock block = inspectedZoom(2, 3);
    ZoomInspectorRig rig(block);
    test::dragEffectSliderKnob(rig.view->strengthSlider()->track(), 10, 6);
    EXPECT_EQ(rig.host.count(ZoomCallKind::live), 10);
    EXPECT_EQ(rig.host.count(ZoomCallKind::change), 0);
    ASSERT_EQ(rig.host.count(ZoomCallKind::commit), 1);
    const ZoomHost::Call commit = *rig.host.last(ZoomCallKind::commit);
    EXPECT_EQ(commit.before, block);
    ZoomBlock onlyStrength = block;
    onlyStrength.strength = commit.value.strength;
    EXPECT_EQ(commit.value, onlyStrength) << "the slider changes strength only";
    EXPECT_GT(commit.value.strength, block.strength);

    // "In" grows the block for its transition from the pressed block at every step.
    rig.host.calls.clear();
    const ZoomBlock pressed = rig.host.value();
    test::dragEffectSliderKnob(rig.view->entrySlider()->track(), 8, 10);
    ASSERT_EQ(rig.host.count(ZoomCallKind::commit), 1);
    EXPECT_EQ(rig.host.last(ZoomCallKind::commit)->before, pressed);
    const ZoomBlock last = rig.host.value();
    EXPECT_EQ(last, Edits::withEntry(pressed, last.entryDuration, &rig.project));
}

// A curve drag on the In editor: live steps that write the entry curve (and, linked, the exit
// one), one commit at the release; an inspector removed mid-drag commits it once.
TEST(ZoomInspector, aCurveDragIsLiveAndCommitsOnceEvenWhenTheInspectorGoes)
{
    const ZoomBlock block = inspectedZoom(2, 3);
    for (bool removedMidDrag : { false, true }) {
        SCOPED_TRACE(removedMidDrag ? "removed mid-drag" : "released");
        ZoomInspectorRig rig(block);
        CubicBezierCurveEditor* curve = rig.view->entryEasingEditor()->curveEditor();
        QWidget* handle = curve->handle(CubicBezierPlotGeometry::Handle::p1);
        const QPointF start = QRectF(handle->rect()).center();
        test::styleMouse(handle, QEvent::MouseButtonPress, start);
        for (int i = 1; i <= 4; ++i)
            test::styleMouse(handle, QEvent::MouseMove, start + QPointF(6 * i, -5 * i));
        ASSERT_GE(rig.host.count(ZoomCallKind::live), 1);
        EXPECT_EQ(rig.host.count(ZoomCallKind::change), 0);
        EXPECT_EQ(rig.host.count(ZoomCallKind::commit), 0);
        if (removedMidDrag) {
            rig.view->prepareForRemoval();
            EXPECT_EQ(rig.host.count(ZoomCallKind::commit), 1) << "the column may delete it now";
        }
        test::styleMouse(handle, QEvent::MouseButtonRelease, start + QPointF(24, -20));
        ASSERT_EQ(rig.host.count(ZoomCallKind::commit), 1);
        const ZoomHost::Call commit = *rig.host.last(ZoomCallKind::commit);
        EXPECT_EQ(commit.before, block);
        EXPECT_NE(commit.value.bezier, block.bezier);
        EXPECT_EQ(commit.value.exitBezier, commit.value.bezier) << "linked: the exit follows";
        ZoomBlock onlyCurves = block;
        onlyCurves.easing = commit.value.easing;
        onlyCurves.bezier = commit.value.bezier;
        onlyCurves.exitEasing = commit.value.exitEasing;
        onlyCurves.exitBezier = commit.value.exitBezier;
        EXPECT_EQ(commit.value, onlyCurves);
    }
}

TEST(ZoomInspector, aHostWithoutALiveRoadGetsEveryDragStepAsAChange)
{
    ZoomInspectorRig rig(inspectedZoom(2, 3), 10, 1, false);
    test::dragEffectSliderKnob(rig.view->strengthSlider()->track(), 10, 6);
    EXPECT_EQ(rig.host.count(ZoomCallKind::change), 10);
    EXPECT_EQ(rig.host.count(ZoomCallKind::commit), 0);
}

// An undo hands back an older block: the rows follow it and nothing is reported.
TEST(ZoomInspector, blocksFromOutsideOnlyRedraw)
{
    ZoomInspectorRig rig(inspectedZoom(2, 3));
    ZoomBlock other = inspectedZoom(1, 6, 2.2);
    other.followCursor = true;
    other.easingLinked = false;
    other.motionStyle = ZoomMotionStyle::slide;
    rig.host.setValue(other);
    rig.host.setValue(inspectedZoom(2, 3));
    rig.host.setValue(other);
    EXPECT_TRUE(rig.host.calls.isEmpty());
    EXPECT_EQ(rig.view->styleField()->value(), QStringLiteral("Slide"));
    EXPECT_TRUE(rig.view->followRow()->isOn());
    EXPECT_FALSE(rig.view->linkRow()->isOn());
    EXPECT_NEAR(rig.view->holdSlider()->value(), 5, 1e-9);
}

// The running column: the standard factory's zoom inspector, a drag as one undo step.
TEST(ZoomInspectorColumn, aStrengthDragInTheColumnIsOneUndoStep)
{
    VelotrineProject project = VelotrineProject::newUntitled(1920, 1080);
    TimelineClip screen;
    screen.id = QUuid::createUuid();
    screen.track = TrackKind::screen;
    screen.duration = MediaTime(10);
    project.timeline.clips = { screen };
    const ZoomBlock block = inspectedZoom(2, 3);
    project.timeline.zooms = { block };
    test::EditorFixture fixture { project };
    EditorInspectorColumn column(fixture.controller(), InspectorFactory::standard());
    column.resize(360, 1200);
    column.show();
    fixture.controller().mutate([&](EditorState& state) { state.selection.selectZooms({ block.id }, block.id); });
    QApplication::processEvents();
    ASSERT_EQ(column.inspectors().size(), 1);
    auto* inspector = qobject_cast<ZoomInspector*>(column.inspectors().first());
    ASSERT_NE(inspector, nullptr);
    const int made = column.inspectorsMade();
    const qsizetype steps = fixture.app().commandStack().undoStack().size();
    test::dragEffectSliderKnob(inspector->strengthSlider()->track(), 10, 6);
    EXPECT_EQ(fixture.app().commandStack().undoStack().size(), steps + 1) << "the drag is one step";
    EXPECT_EQ(column.inspectorsMade(), made) << "the echoes keep the inspector";
    const double dragged = fixture.app().currentProject()->timeline.zooms.first().strength;
    EXPECT_GT(dragged, block.strength);
    fixture.app().undo();
    EXPECT_EQ(fixture.app().currentProject()->timeline.zooms.first(), block);
    EXPECT_NEAR(inspector->strengthSlider()->value(), 2.0, 1e-6) << "the inspector follows the undo";

    // A chip is one step too.
    inspector->amountChips().last()->click();
    EXPECT_EQ(fixture.app().commandStack().undoStack().size(), steps + 1);
    EXPECT_NEAR(fixture.app().currentProject()->timeline.zooms.first().strength, 2.962963, 1e-6);

    // Placing a new zoom shows the standalone preview with its chrome.
    fixture.controller().mutate([](EditorState& state) {
        state.selection.clearZooms();
        state.addingZoom = true;
    });
    QApplication::processEvents();
    ASSERT_EQ(column.inspectors().size(), 1);
    auto* placement = qobject_cast<ZoomPlacementInspector*>(column.inspectors().first());
    ASSERT_NE(placement, nullptr);
    EXPECT_TRUE(placement->preview()->inputs().showsChrome);
}

TEST(ZoomPlacementInspector, placesOnceWithItsChromeAtTheCentreTarget)
{
    QList<QPointF> placed;
    ZoomPlacementInspectorInputs inputs;
    inputs.strength = kTwoTimes;
    inputs.onPlace = [&](double x, double y) { placed.append(QPointF(x, y)); };
    ZoomPlacementInspector view(inputs);
    view.resize(340, 400);
    view.show();
    ZoomPlacementPreview* preview = view.preview();
    EXPECT_TRUE(preview->inputs().showsChrome);
    EXPECT_FALSE(preview->inputs().zoom);
    EXPECT_EQ(preview->focusLabel(), QStringLiteral("50% × 50% · 2×"));
    EXPECT_EQ(preview->x(), 10);
    QWidget* box = zoomPreviewBox(preview);
    ASSERT_TRUE(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    ASSERT_EQ(placed.size(), 1);
    EXPECT_NEAR(placed.first().x(), 0.5, 0.02);
}

} // namespace
} // namespace velotrine
