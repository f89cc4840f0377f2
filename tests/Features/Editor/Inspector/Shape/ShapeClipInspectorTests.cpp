#include "App/DesignSystem/Inspector/InspectorAccordion.h"
#include "App/DesignSystem/Inspector/InspectorAspectLockButton.h"
#include "App/DesignSystem/Inspector/InspectorChoiceBar.h"
#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorMenuField.h"
#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/Inspector/InspectorSliderValueField.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "App/DesignSystem/Inspector/InspectorStepper.h"
#include "App/DesignSystem/Inspector/InspectorStepperRow.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "Features/Editor/Inspector/InspectorBoundSlider.h"
#include "Features/Editor/Inspector/LayerInspectorHost.h"
#include "Features/Editor/Inspector/LayerMotionRows.h"
#include "Features/Editor/Inspector/Shape/PathPointsEditor.h"
#include "Features/Editor/Inspector/Shape/ShapeClipInspector.h"
#include "Features/Editor/Style/InAppColorSelector.h"
#include "Support/ManualCommitTimer.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

namespace velotrine {
namespace {

using Kind = ShapeClipStyle::Kind;

const QUuid kShapeViewID = QUuid::fromString(QStringLiteral("{5A1E0000-0000-4000-8000-00000000C001}"));

TimelineClip shapeViewClip(Kind kind)
{
    TimelineClip clip;
    clip.id = kShapeViewID;
    clip.track = TrackKind::overlays;
    clip.kind = kind == Kind::path ? ClipKind::path : ClipKind::shape;
    clip.duration = MediaTime(4);
    clip.shapeStyle = ShapeClipStyle::solid(kind);
    clip.transform.width = 0.4;
    clip.transform.height = 0.4;
    return clip;
}

struct ShapeViewFixture {
    explicit ShapeViewFixture(const TimelineClip& clip, std::optional<int> pathPoint = std::nullopt)
        : host([&] {
            VelotrineProject project = test::titledProject(QStringLiteral("Shape views"));
            project.timeline.clips.append(clip);
            return project;
        }())
    {
        host.pathPoint = pathPoint;
        inspector = std::make_unique<ShapeClipInspector>(
            host.shapeInputs(kShapeViewID), nullptr, std::make_unique<test::ManualCommitTimer>(clock));
        host.echo = [this] { inspector->setInputs(host.shapeInputs(kShapeViewID)); };
        inspector->resize(360, 900);
        inspector->show();
    }
    ~ShapeViewFixture() { inspector->prepareForRemoval(); }

    test::ManualCommitTimer::State clock;
    test::LayerInspectorHost host;
    std::unique_ptr<ShapeClipInspector> inspector;
};

QString shapeShownValue(InspectorBoundSlider* bound) { return bound->slider()->valueField()->text(); }

TEST(ShapeClipInspector, theSectionsShowTheRowsOfTheKind)
{
    TimelineClip polygon = shapeViewClip(Kind::polygon);
    polygon.shapeStyle->polygonSides = 2;
    ShapeViewFixture sides(polygon);
    for (InspectorAccordion* accordion : sides.inspector->accordions())
        EXPECT_TRUE(accordion->isExpanded()) << accordion->title().toStdString();
    EXPECT_FALSE(sides.inspector->privacyAccordion()->isVisibleTo(sides.inspector.get()));
    ShapeKindSection* shape = sides.inspector->shapeSection();
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->sidesRow()->isVisibleTo(shape));
    EXPECT_EQ(shape->sidesRow()->text(), QStringLiteral("Sides 3"));
    QTest::keyClick(shape->sidesRow()->stepper(), Qt::Key_Up);
    EXPECT_EQ(sides.host.lives.last().shapeStyle->polygonSides, 4);
    EXPECT_EQ(shape->sidesRow()->text(), QStringLiteral("Sides 4"));
    EXPECT_FALSE(shape->starPointsRow()->isVisibleTo(shape));

    TimelineClip star = shapeViewClip(Kind::star);
    star.shapeStyle->starPoints = 40;
    ShapeViewFixture points(star);
    EXPECT_EQ(points.inspector->shapeSection()->starPointsRow()->text(), QStringLiteral("Points 12"));
    EXPECT_TRUE(points.inspector->shapeSection()->innerRadius()->slider()->isVisibleTo(points.inspector.get()));

    ShapeViewFixture rectangle(shapeViewClip(Kind::roundedRectangle));
    ShapeKindSection* rect = rectangle.inspector->shapeSection();
    EXPECT_EQ(shapeShownValue(rect->fillOpacity()), QStringLiteral("55%"));
    EXPECT_EQ(shapeShownValue(rect->corners()), QStringLiteral("0.18"));
    EXPECT_EQ(rect->kindField()->value(), QString()) << "a rounded rectangle matches no item";
    EXPECT_EQ(rect->kindItems().size(), 7);
    rect->kindItems().at(3)->trigger(); // Line
    EXPECT_FALSE(rect->fillSelector()->isVisibleTo(rect));
    EXPECT_FALSE(rect->fillOpacity()->slider()->isVisibleTo(rect));
    EXPECT_FALSE(rect->corners()->slider()->isVisibleTo(rect));
    EXPECT_EQ(rect->kindField()->value(), QStringLiteral("Line"));

    TimelineClip path = shapeViewClip(Kind::path);
    path.shapeStyle->pathPoints = { { 0.1, 0.1, {}, {} } };
    ShapeViewFixture pen(path);
    ShapeKindSection* penShape = pen.inspector->shapeSection();
    ASSERT_EQ(penShape->kindItems().size(), 8);
    EXPECT_EQ(penShape->kindItems().last()->text(), QStringLiteral("Pen"));
    EXPECT_TRUE(penShape->pointsEditor()->isVisibleTo(penShape));
    EXPECT_FALSE(penShape->corners()->slider()->isVisibleTo(penShape));
    EXPECT_EQ(penShape->pointsEditor()->header()->title(), QStringLiteral("1 points"));
    EXPECT_FALSE(penShape->pointsEditor()->addButton()->isEnabled());
    EXPECT_FALSE(penShape->pointsEditor()->deleteButton()->isEnabled());
    ShapeBorderSection* border = pen.inspector->borderSection();
    EXPECT_TRUE(border->joins()->isVisibleTo(border));
}

TEST(ShapeClipInspector, aCircleLocksItsAspect_andTheTitleNamesThePoseEdited)
{
    TimelineClip circle = shapeViewClip(Kind::circle);
    circle.keyframes = { LayerKeyframe { QUuid::createUuid(), 0.5, circle.transform } };
    ShapeViewFixture f(circle);
    ShapeLayoutSection* layout = f.inspector->layoutSection();
    EXPECT_TRUE(layout->lockButton()->isLocked());
    EXPECT_FALSE(layout->lockButton()->isEnabled());
    EXPECT_EQ(f.inspector->layoutAccordion()->title(), QStringLiteral("Layout · at playhead"));
    f.host.selectedKeys = { circle.keyframes.first().id };
    f.inspector->setInputs(f.host.shapeInputs(kShapeViewID));
    EXPECT_EQ(f.inspector->layoutAccordion()->title(), QStringLiteral("Layout · selected key"));
    EXPECT_TRUE(f.inspector->shapeSection()->keyframeHint()->isVisibleTo(f.inspector.get()));
}

TEST(ShapeClipInspector, thePrivacyBlurHidesItselfDuringItsOwnDrag)
{
    TimelineClip blur = shapeViewClip(Kind::rectangle);
    blur.shapeStyle->blurRadius = 12;
    ShapeViewFixture f(blur);
    ASSERT_TRUE(f.inspector->privacyAccordion()->isVisible());
    InspectorSlider* slider = f.inspector->privacySection()->blur()->slider();
    emit slider->dragStarted();
    emit slider->valueEdited(6);
    emit slider->valueEdited(0.4);
    EXPECT_FALSE(f.inspector->privacyAccordion()->isVisible());
    EXPECT_NE(f.inspector->privacySection(), nullptr) << "hidden, never deleted in its own signal";
    emit slider->dragFinished();
    EXPECT_EQ(f.host.lives.last().label, QStringLiteral("Rectangle"));
}

TEST(ShapeClipInspector, theMotionRowsFollowTheKeyframes_andAnEditorDragIsOneCommit)
{
    struct Case {
        const char* name;
        int keys;
        bool autoAnimate;
        bool button;
        bool editor;
        bool step;
    };
    const Case cases[] = {
        { "no keyframes", 0, true, true, false, false },
        { "one keyframe, eased", 1, true, true, false, false },
        { "two keyframes, eased", 2, true, false, true, false },
        { "two keyframes, held", 2, false, false, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineClip clip = shapeViewClip(Kind::rectangle);
        clip.autoAnimate = c.autoAnimate;
        for (int i = 0; i < c.keys; ++i)
            clip.keyframes.append(LayerKeyframe { QUuid::createUuid(), 3.0 * i, clip.transform });
        ShapeViewFixture f(clip);
        LayerMotionRows* rows = f.inspector->motionSection()->rows();
        QWidget* root = f.inspector.get();
        EXPECT_TRUE(rows->toggle()->isVisibleTo(root));
        EXPECT_EQ(rows->createButton()->isVisibleTo(root), c.button);
        EXPECT_EQ(rows->easingEditor()->isVisibleTo(root), c.editor);
        EXPECT_EQ(rows->stepText()->isVisibleTo(root), c.step);
        if (c.step) {
            EXPECT_EQ(rows->stepText()->text(), QStringLiteral("Step mode — each key holds until the next."));
        }
        if (!c.editor)
            continue;
        // The editor's gesture signals around 30 pace steps: live steps, one commit.
        const int steps = f.host.undoCount();
        MotionEasingEditor* editor = rows->easingEditor();
        emit editor->dragStarted();
        for (int i = 1; i <= 30; ++i)
            emit editor->easingChanged({ std::nullopt, 1.0 + 0.02 * i, std::nullopt });
        emit editor->dragFinished();
        EXPECT_EQ(f.host.calls.count(QStringLiteral("live")), 30);
        EXPECT_EQ(f.host.calls.count(QStringLiteral("commit")), 1);
        EXPECT_EQ(f.host.undoCount(), steps + 1);
        EXPECT_DOUBLE_EQ(f.host.clip(kShapeViewID).keyframes.last().pace, 1.6);
    }
}

TEST(InspectorStepperRow, showsTheStoredCountClamped_andWritesTheStep)
{
    InspectorStepperRow row(QStringLiteral("Sides "), 3, 12);
    QList<qint64> written;
    QObject::connect(&row, &InspectorStepperRow::valueEdited, [&](qint64 value) { written.append(value); });
    const std::pair<qint64, const char*> shown[]
        = { { 2, "Sides 3" }, { 40, "Sides 12" }, { 1000000, "Sides 12" }, { 7, "Sides 7" } };
    for (const auto& [stored, text] : shown) {
        row.setValue(stored);
        EXPECT_EQ(row.text(), QString::fromLatin1(text));
    }
    EXPECT_TRUE(written.isEmpty()) << "showing writes nothing";
    QTest::keyClick(row.stepper(), Qt::Key_Down);
    row.setValue(40); // shown as 12: the first step replaces it
    QTest::keyClick(row.stepper(), Qt::Key_Down);
    EXPECT_EQ(written, (QList<qint64> { 6, 11 }));
}

} // namespace
} // namespace velotrine
