// The webcam inspector through the test host: its working copy, which edits carry the
// re-posed camera clip, the conditional rows, and the size drag on the live road.

#include "Features/Editor/Inspector/ProjectEffects/WebcamInspector.h"

#include "App/DesignSystem/Inspector/InspectorCaption.h"
#include "App/DesignSystem/Inspector/InspectorMenuField.h"
#include "App/DesignSystem/Inspector/InspectorSegmentTrack.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "App/DesignSystem/Inspector/InspectorSliderValueField.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "Features/Editor/Inspector/ProjectEffects/EffectInspectorTestHost.h"
#include "Features/Editor/Inspector/ProjectEffects/WebcamCornerPicker.h"
#include "Features/Editor/Inspector/ProjectEffects/WebcamShapeGlyph.h"
#include "Features/Editor/Inspector/ProjectEffects/WebcamShapePicker.h"
#include "Features/Editor/Style/InAppColorSelector.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace velotrine {
namespace {

namespace WebcamEdits = WebcamInspectorEdits;
using WebcamHost = test::EffectInspectorTestHost<WebcamInspectorInputs, WebcamLayout>;
using WebcamCall = WebcamHost::Kind;

constexpr double kWebcamCanvasAspect = 16.0 / 9.0;

TimelineClip inspectedCameraClip(const LayerTransform& pose)
{
    TimelineClip clip;
    clip.id = QUuid(QStringLiteral("00000000-0000-4000-8000-000000000117"));
    clip.track = TrackKind::camera;
    clip.kind = ClipKind::cameraVideo;
    clip.duration = MediaTime(8);
    clip.label = QStringLiteral("Face");
    clip.transform = pose;
    return clip;
}

LayerTransform handPosedCamera()
{
    LayerTransform pose;
    pose.x = 0.3;
    pose.width = 0.5;
    pose.rotation = 9;
    return pose;
}

// The host holds the layout and the camera clip (at the layout's pose unless `clipPose` is
// given); every clip sent beside a layout is stored and kept in `clips` (none for a layout
// alone), in the order of the host's changes.
struct WebcamInspectorRig {
    explicit WebcamInspectorRig(
        const WebcamLayout& layout = {}, bool withLive = true, std::optional<LayerTransform> clipPose = std::nullopt)
        : initial(inspectedCameraClip(clipPose.value_or(layout.transform(kWebcamCanvasAspect))))
        , host(layout,
              [this, withLive](const WebcamLayout& value, WebcamHost& h) {
                  WebcamInspectorInputs inputs;
                  inputs.layout = value;
                  inputs.clip = clip;
                  inputs.canvasAspect = kWebcamCanvasAspect;
                  inputs.onChange = [this, change = h.onChange()](
                                        const WebcamLayout& sent, const std::optional<TimelineClip>& camera) {
                      clips.append(camera);
                      if (camera)
                          clip = *camera;
                      change(sent);
                  };
                  inputs.live = h.live(withLive);
                  return inputs;
              })
        , inspector(host.inputs())
    {
        host.attach(&inspector);
        inspector.resize(360, 1400);
        inspector.show();
        QApplication::processEvents();
    }

    const TimelineClip initial;
    TimelineClip clip = initial;
    WebcamHost host;
    QList<std::optional<TimelineClip>> clips;
    WebcamInspector inspector;
};

QString webcamShownValue(InspectorSlider* slider) { return slider->valueField()->text(); }

void clickWebcamSwitch(InspectorToggleRow* row) { QTest::mouseClick(row->toggle(), Qt::LeftButton); }

void pickWebcamMotion(InspectorMenuField* field, const QString& name)
{
    for (QAction* action : field->findChild<QMenu*>()->actions())
        if (action->text() == name) {
            action->trigger();
            return;
        }
    ADD_FAILURE() << "no motion " << name.toStdString();
}

TEST(WebcamInspector, defaultsShowAsTheModelStoresThem)
{
    WebcamInspectorRig rig;
    WebcamInspector& inspector = rig.inspector;
    ASSERT_EQ(inspector.accordions().size(), 4);
    QStringList titles;
    for (InspectorAccordion* section : inspector.accordions()) {
        titles << section->title();
        EXPECT_TRUE(section->isExpanded());
    }
    EXPECT_EQ(titles, (QStringList { "Webcam", "Border", "Zoom sync", "Animation" }));
    EXPECT_TRUE(inspector.visibleToggle()->isOn());
    EXPECT_TRUE(inspector.mirrorToggle()->isOn());
    for (WebcamLayout::Corner corner : WebcamEdits::corners())
        EXPECT_EQ(inspector.cornerPicker()->tile(corner)->isChecked(), corner == WebcamLayout::Corner::bottomRight);
    for (WebcamLayout::Shape shape : WebcamEdits::shapes())
        EXPECT_EQ(inspector.shapePicker()->glyph(shape)->isSelected(), shape == WebcamLayout::Shape::rounded);
    EXPECT_EQ(inspector.sizeReadout()->text(), QStringLiteral("22% \u00B7 1:1"));
    EXPECT_NEAR(inspector.sizeTrack()->realValue(), 0.22, 1e-4);
    EXPECT_EQ(inspector.borderColor()->hex(), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(webcamShownValue(inspector.borderOpacity()), QStringLiteral("85%"));
    EXPECT_EQ(webcamShownValue(inspector.borderWidth()), QStringLiteral("2.0"));
    EXPECT_FALSE(inspector.syncToggle()->isOn());
    EXPECT_FALSE(inspector.behaviorPicker()->isVisible());
    EXPECT_FALSE(inspector.zoomedSize()->isVisible());
    EXPECT_EQ(inspector.entrancePicker()->value(), QStringLiteral("Slide"));
    EXPECT_TRUE(inspector.entranceDuration()->isVisible());
    EXPECT_DOUBLE_EQ(inspector.entranceDuration()->value(), 0.5);
    EXPECT_EQ(inspector.exitPicker()->value(), QStringLiteral("Fade"));
    EXPECT_DOUBLE_EQ(inspector.exitDuration()->value(), 0.35);
    EXPECT_EQ(inspector.syncToggle()->toolTip(), QStringLiteral("Off = fixed size; On = PiP follows Smart Zoom"));
    EXPECT_EQ(inspector.cornerPicker()->tile(WebcamLayout::Corner::topLeft)->toolTip(), QStringLiteral("Top Left"));
    EXPECT_EQ(inspector.shapePicker()->glyph(WebcamLayout::Shape::portrait)->toolTip(),
        QStringLiteral("Portrait \u00B7 9:16"));
    EXPECT_TRUE(rig.host.calls.isEmpty()) << "showing reports nothing";
}

TEST(WebcamInspector, cornerAndShapeTilesSendTheReposedClipAgainEvenWhenSelected)
{
    WebcamInspectorRig rig;
    QTest::mouseClick(rig.inspector.cornerPicker()->tile(WebcamLayout::Corner::topLeft), Qt::LeftButton);
    ASSERT_EQ(rig.clips.size(), 1);
    ASSERT_TRUE(rig.clips[0]);
    const LayerTransform& pose = rig.clips[0]->transform;
    EXPECT_NEAR(pose.x, 0.145, 1e-6);
    EXPECT_NEAR(pose.y, 0.230556, 1e-6);
    EXPECT_NEAR(pose.width, 0.22, 1e-6);
    EXPECT_NEAR(pose.height, 0.391111, 1e-6);
    EXPECT_NEAR(pose.cornerRadius, 0.016667, 1e-6);
    TimelineClip others = *rig.clips[0];
    others.transform = rig.initial.transform;
    EXPECT_EQ(others, rig.initial) << "every other clip field stays";
    EXPECT_EQ(rig.host.value().corner, WebcamLayout::Corner::topLeft);
    EXPECT_TRUE(rig.inspector.cornerPicker()->tile(WebcamLayout::Corner::topLeft)->isChecked());

    QTest::mouseClick(rig.inspector.cornerPicker()->tile(WebcamLayout::Corner::topLeft), Qt::LeftButton);
    ASSERT_EQ(rig.clips.size(), 2) << "the selected tile sends again";
    EXPECT_EQ(rig.clips[1], rig.clips[0]);

    QTest::mouseClick(rig.inspector.shapePicker()->glyph(WebcamLayout::Shape::portrait), Qt::LeftButton);
    QTest::mouseClick(rig.inspector.shapePicker()->glyph(WebcamLayout::Shape::portrait), Qt::LeftButton);
    ASSERT_EQ(rig.clips.size(), 4);
    for (int i : { 2, 3 }) {
        ASSERT_TRUE(rig.clips[i]);
        EXPECT_EQ(rig.clips[i]->transform, rig.host.value().transform(kWebcamCanvasAspect));
    }
    EXPECT_EQ(rig.host.value().shape, WebcamLayout::Shape::portrait);
    EXPECT_EQ(rig.inspector.sizeReadout()->text(), QStringLiteral("22% \u00B7 9:16"));
    EXPECT_EQ(rig.host.count(WebcamCall::change), 4);
}

TEST(WebcamInspector, aClipPosedByHandKeepsItsPoseThroughCornerSizeAndShapeEdits)
{
    WebcamInspectorRig rig(WebcamLayout {}, false, handPosedCamera());
    QTest::mouseClick(rig.inspector.cornerPicker()->tile(WebcamLayout::Corner::topLeft), Qt::LeftButton);
    QTest::mouseClick(rig.inspector.shapePicker()->glyph(WebcamLayout::Shape::circle), Qt::LeftButton);
    test::dragEffectSliderKnob(rig.inspector.sizeTrack(), 10, 3);
    EXPECT_EQ(rig.host.value().corner, WebcamLayout::Corner::topLeft);
    EXPECT_EQ(rig.host.value().shape, WebcamLayout::Shape::circle);
    EXPECT_GT(rig.host.value().size, 0.22);
    ASSERT_EQ(rig.clips.size(), 12);
    for (const std::optional<TimelineClip>& clip : rig.clips) {
        ASSERT_TRUE(clip) << "the three edits still send the clip";
        EXPECT_EQ(*clip, rig.initial);
    }
}

TEST(WebcamInspector, everyOtherEditSendsTheLayoutAloneAndKeepsMarginRadiusAndShadow)
{
    WebcamLayout layout;
    layout.margin = 0.05;
    layout.cornerRadius = 40;
    layout.shadowOpacity = 0.1;
    WebcamInspectorRig rig(layout);
    WebcamInspector& inspector = rig.inspector;
    struct Case {
        const char* name;
        std::function<void()> edit;
        std::function<bool(const WebcamLayout&)> stored;
    } cases[] = {
        { "visible", [&] { clickWebcamSwitch(inspector.visibleToggle()); }, [](auto& l) { return !l.visible; } },
        { "mirror", [&] { clickWebcamSwitch(inspector.mirrorToggle()); }, [](auto& l) { return !l.mirror; } },
        { "colour",
            [&] {
                inspector.borderColor()->hexField()->setText(QStringLiteral("#FF0000"));
                QTest::keyClick(inspector.borderColor()->hexField(), Qt::Key_Return);
            },
            [](auto& l) { return l.borderColorHex.compare(QStringLiteral("#FF0000"), Qt::CaseInsensitive) == 0; } },
        { "opacity",
            [&] {
                inspector.borderOpacity()->valueField()->setText(QStringLiteral("40"));
                inspector.borderOpacity()->valueField()->commitDraft();
            },
            [](auto& l) { return std::abs(l.borderOpacity - 0.4) < 1e-9; } },
        { "width",
            [&] {
                inspector.borderWidth()->valueField()->setText(QStringLiteral("4.5"));
                inspector.borderWidth()->valueField()->commitDraft();
            },
            [](auto& l) { return l.borderWidth == 4.5; } },
        { "sync", [&] { clickWebcamSwitch(inspector.syncToggle()); }, [](auto& l) { return l.syncWithZoom; } },
        { "grow", [&] { emit inspector.behaviorPicker()->picked(QVariant(true)); },
            [](auto& l) { return l.invertZoomSync; } },
        { "entrance", [&] { pickWebcamMotion(inspector.entrancePicker(), QStringLiteral("Pop")); },
            [](auto& l) { return l.entrance == WebcamLayout::Motion::pop; } },
        { "exit", [&] { pickWebcamMotion(inspector.exitPicker(), QStringLiteral("None")); },
            [](auto& l) { return l.exit == WebcamLayout::Motion::none; } },
        { "entrance duration",
            [&] {
                inspector.entranceDuration()->valueField()->setText(QStringLiteral("1.2"));
                inspector.entranceDuration()->valueField()->commitDraft();
            },
            [](auto& l) { return std::abs(l.entranceDuration - 1.2) < 1e-9; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = rig.clips.size();
        c.edit();
        ASSERT_EQ(rig.clips.size(), before + 1);
        EXPECT_FALSE(rig.clips.last()) << "no clip";
        EXPECT_TRUE(c.stored(rig.host.value()));
    }
    ASSERT_GE(rig.host.calls.size(), 10);
    EXPECT_EQ(rig.host.value().margin, 0.05);
    EXPECT_EQ(rig.host.value().cornerRadius, 40);
    EXPECT_EQ(rig.host.value().shadowOpacity, 0.1);
}

TEST(WebcamInspector, theWorkingCopyFollowsAChangedIncomingLayoutOnly)
{
    WebcamInspectorRig rig;
    rig.host.echo = false;
    clickWebcamSwitch(rig.inspector.mirrorToggle());
    EXPECT_FALSE(rig.inspector.draft().mirror);
    EXPECT_FALSE(rig.inspector.mirrorToggle()->isOn()) << "an edit the host did not store stays";
    rig.inspector.setInputs(rig.host.inputs()); // the same incoming layout again
    EXPECT_FALSE(rig.inspector.draft().mirror);

    // An undo brings a different layout: it replaces the working copy.
    WebcamLayout undone;
    undone.corner = WebcamLayout::Corner::topRight;
    undone.borderWidth = 5;
    rig.host.echo = true;
    rig.host.setValue(undone);
    EXPECT_TRUE(rig.inspector.draft().mirror);
    EXPECT_TRUE(rig.inspector.cornerPicker()->tile(WebcamLayout::Corner::topRight)->isChecked());
    EXPECT_EQ(webcamShownValue(rig.inspector.borderWidth()), QStringLiteral("5.0"));
    clickWebcamSwitch(rig.inspector.visibleToggle());
    EXPECT_EQ(rig.host.value().corner, WebcamLayout::Corner::topRight) << "the next edit starts from it";
    EXPECT_EQ(rig.host.value().borderWidth, 5);
    EXPECT_FALSE(rig.host.value().visible);
}

TEST(WebcamInspector, syncAndMotionRowsShowWithTheirSettingsAndKeepTheirValues)
{
    WebcamLayout layout;
    layout.zoomedSizeFactor = 0.6;
    layout.entranceDuration = 1.1;
    layout.exitDuration = 0.9;
    WebcamInspectorRig rig(layout);
    WebcamInspector& inspector = rig.inspector;
    clickWebcamSwitch(inspector.syncToggle());
    EXPECT_TRUE(inspector.behaviorPicker()->isVisible());
    ASSERT_TRUE(inspector.zoomedSize()->isVisible());
    EXPECT_EQ(inspector.zoomedSize()->title(), QStringLiteral("Zoomed size"));
    InspectorSlider* factor = inspector.zoomedSize();
    emit inspector.behaviorPicker()->picked(QVariant(true));
    EXPECT_EQ(inspector.zoomedSize(), factor) << "relabelled, not rebuilt";
    EXPECT_EQ(factor->title(), QStringLiteral("Resting size"));
    EXPECT_EQ(rig.host.value().zoomedSizeFactor, 0.6);
    EXPECT_DOUBLE_EQ(factor->value(), 0.6);

    pickWebcamMotion(inspector.entrancePicker(), QStringLiteral("None"));
    EXPECT_FALSE(inspector.entranceDuration()->isVisible());
    EXPECT_EQ(rig.host.value().entranceDuration, 1.1);
    pickWebcamMotion(inspector.entrancePicker(), QStringLiteral("Fade"));
    EXPECT_TRUE(inspector.entranceDuration()->isVisible());
    EXPECT_DOUBLE_EQ(inspector.entranceDuration()->value(), 1.1);
    pickWebcamMotion(inspector.exitPicker(), QStringLiteral("None"));
    EXPECT_FALSE(inspector.exitDuration()->isVisible());
    EXPECT_EQ(rig.host.value().exitDuration, 0.9);
    pickWebcamMotion(inspector.exitPicker(), QStringLiteral("Slide"));
    EXPECT_TRUE(inspector.exitDuration()->isVisible());
    EXPECT_DOUBLE_EQ(inspector.exitDuration()->value(), 0.9);
    clickWebcamSwitch(inspector.syncToggle());
    EXPECT_FALSE(inspector.behaviorPicker()->isVisible());
    EXPECT_FALSE(inspector.zoomedSize()->isVisible());
}

TEST(WebcamInspector, aSizeDragIsLiveStepsAndOneCommitAndWithoutALiveRoadEachStepCarriesItsClip)
{
    WebcamInspectorRig rig;
    test::dragEffectSliderKnob(rig.inspector.sizeTrack(), 10, 3);
    EXPECT_EQ(rig.host.count(WebcamCall::live), 10);
    EXPECT_EQ(rig.host.count(WebcamCall::commit), 1);
    EXPECT_EQ(rig.host.count(WebcamCall::change), 0);
    const std::optional<WebcamHost::Call> commit = rig.host.last(WebcamCall::commit);
    ASSERT_TRUE(commit);
    EXPECT_NEAR(commit->before->size, 0.22, 1e-12);
    EXPECT_GT(commit->value.size, 0.22);
    EXPECT_EQ(rig.inspector.sizeReadout()->text(),
        WebcamEdits::sizeReadout(commit->value.size, WebcamLayout::Shape::rounded));

    WebcamInspectorRig bare(WebcamLayout {}, false);
    test::dragEffectSliderKnob(bare.inspector.sizeTrack(), 10, 3);
    EXPECT_EQ(bare.host.count(WebcamCall::change), 10);
    ASSERT_EQ(bare.clips.size(), 10);
    for (const std::optional<TimelineClip>& clip : bare.clips) {
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->id, bare.initial.id);
    }
    EXPECT_EQ(bare.clips.last()->transform, bare.host.value().transform(kWebcamCanvasAspect));
    EXPECT_NE(bare.clips.first()->transform, bare.clips.last()->transform) << "each step its own pose";
}

TEST(WebcamShapeGlyph, previewsHaveTheShapesSizesCentredOnTheTile)
{
    const QRectF tile(0, 0, WebcamShapeGlyph::kWidth, WebcamShapeGlyph::kHeight);
    struct Case {
        WebcamLayout::Shape shape;
        QSizeF size;
    } cases[] = {
        { WebcamLayout::Shape::rounded, { 18, 18 } },
        { WebcamLayout::Shape::circle, { 18, 18 } },
        { WebcamLayout::Shape::rectangle, { 24, 14 } },
        { WebcamLayout::Shape::portrait, { 14, 24 } },
    };
    for (const Case& c : cases) {
        const QRectF bounds = WebcamShapeGlyph::shapePreview(c.shape, tile).boundingRect();
        EXPECT_NEAR(bounds.width(), c.size.width(), 1e-6) << int(c.shape);
        EXPECT_NEAR(bounds.height(), c.size.height(), 1e-6) << int(c.shape);
        EXPECT_EQ(bounds.center(), tile.center());
    }
    const QPainterPath circle = WebcamShapeGlyph::shapePreview(WebcamLayout::Shape::circle, tile);
    const QPainterPath rounded = WebcamShapeGlyph::shapePreview(WebcamLayout::Shape::rounded, tile);
    const QPointF nearCorner = tile.center() + QPointF(-7, -7);
    EXPECT_FALSE(circle.contains(nearCorner));
    EXPECT_TRUE(rounded.contains(nearCorner)) << "radius 4, not a circle";
    WebcamShapeGlyph glyph(WebcamLayout::Shape::rectangle);
    EXPECT_EQ(glyph.size(), QSize(40, 36));
    EXPECT_EQ(glyph.toolTip(), QStringLiteral("Landscape \u00B7 16:9"));
}

TEST(WebcamInspector, outsideStoredSizesReadAsText)
{
    WebcamLayout layout;
    layout.size = std::nan("");
    WebcamInspectorRig rig(layout);
    EXPECT_EQ(rig.inspector.sizeReadout()->text(), QStringLiteral("0% \u00B7 1:1"));
    layout.size = 1e300;
    rig.host.setValue(layout);
    EXPECT_EQ(rig.inspector.sizeReadout()->text(), QStringLiteral("1000000000000000% \u00B7 1:1"));
    layout.size = 0.04;
    rig.host.setValue(layout);
    EXPECT_EQ(rig.inspector.sizeReadout()->text(), QStringLiteral("4% \u00B7 1:1"));
    EXPECT_TRUE(rig.host.calls.isEmpty()) << "a stored size is shown, not rewritten";
}

} // namespace
} // namespace velotrine
