#include "App/DesignSystem/Inspector/InspectorAccordion.h"
#include "App/DesignSystem/Inspector/InspectorChoiceBar.h"
#include "App/DesignSystem/Inspector/InspectorEvenChip.h"
#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorSegmentTrack.h"
#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "App/DesignSystem/Inspector/InspectorSliderValueField.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "Features/Editor/Inspector/InspectorBoundSlider.h"
#include "Features/Editor/Inspector/InspectorSpeedChips.h"
#include "Features/Editor/Inspector/InspectorX11Drive.h"
#include "Features/Editor/Inspector/LayerInspectorHost.h"
#include "Features/Editor/Inspector/LayerMotionRows.h"
#include "Features/Editor/Inspector/Overlay/OverlayClipInspector.h"
#include "Features/Editor/Style/InAppOptionalColorSelector.h"
#include "Support/TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace velotrine {
namespace {

const QUuid kLayerViewID = QUuid::fromString(QStringLiteral("{0E1A0000-0000-4000-8000-00000000E001}"));
const QUuid kOtherLayerViewID = QUuid::fromString(QStringLiteral("{0E1A0000-0000-4000-8000-00000000E002}"));

TimelineClip layerViewClip(const QUuid& id, TrackKind track, ClipKind kind)
{
    TimelineClip clip;
    clip.id = id;
    clip.track = track;
    clip.kind = kind;
    clip.duration = MediaTime(4);
    clip.transform.width = 0.5;
    clip.transform.height = 0.5;
    return clip;
}

struct LayerViewFixture {
    LayerViewFixture(const TimelineClip& clip, bool mainForm, const TimelineClip& other = {})
        : host([&] {
            VelotrineProject project = test::titledProject(QStringLiteral("Layer views"));
            project.timeline.clips.append(clip);
            if (!other.id.isNull())
                project.timeline.clips.append(other);
            return project;
        }())
        , mainForm(mainForm)
        , shownID(clip.id)
    {
        inspector = std::make_unique<OverlayClipInspector>(host.overlayInputs(shownID, mainForm));
        host.echo = [this] { inspector->setInputs(host.overlayInputs(shownID, this->mainForm)); };
        inspector->resize(360, 1400);
        inspector->show();
    }
    ~LayerViewFixture() { inspector->prepareForRemoval(); }
    TimelineClip stored() { return host.clip(shownID); }
    QWidget* root() { return inspector.get(); }

    test::LayerInspectorHost host;
    bool mainForm;
    QUuid shownID;
    std::unique_ptr<OverlayClipInspector> inspector;
};

void typeLayerValue(InspectorSlider* slider, const QString& text)
{
    slider->valueField()->setText(text);
    slider->valueField()->commitDraft();
}

QStringList shownLayerSections(OverlayClipInspector& inspector)
{
    QStringList shown;
    for (InspectorAccordion* accordion : inspector.accordions())
        if (accordion->isVisibleTo(&inspector))
            shown.append(accordion->title());
    return shown;
}

TEST(OverlayClipInspector, aSliderDragIsLiveAndOneUndoStep_aTypedValueOneChange)
{
    LayerViewFixture f(layerViewClip(kLayerViewID, TrackKind::broll, ClipKind::broll), false);
    InspectorSlider* opacity = f.inspector->layoutSection()->slider(QStringLiteral("Opacity"))->slider();
    const int steps = f.host.undoCount();
    emit opacity->dragStarted();
    for (int i = 1; i <= 30; ++i)
        emit opacity->valueEdited(1.0 - 0.02 * i);
    EXPECT_EQ(f.host.undoCount(), steps) << "nothing recorded while held";
    emit opacity->dragFinished();
    EXPECT_EQ(f.host.calls.count(QStringLiteral("live")), 30);
    EXPECT_EQ(f.host.calls.count(QStringLiteral("commit")), 1);
    EXPECT_EQ(f.host.calls.count(QStringLiteral("change")), 0);
    EXPECT_DOUBLE_EQ(f.host.commits.first().first.transform.opacity, 1) << "from the clip before the drag";
    EXPECT_DOUBLE_EQ(f.stored().transform.opacity, 0.4);
    EXPECT_EQ(f.host.undoCount(), steps + 1);
    f.host.app().undo();
    EXPECT_DOUBLE_EQ(f.stored().transform.opacity, 1);

    f.host.calls.clear();
    typeLayerValue(opacity, QStringLiteral("50%"));
    EXPECT_EQ(f.host.calls, QStringList { QStringLiteral("change") });
    EXPECT_DOUBLE_EQ(f.stored().transform.opacity, 0.5);
    f.host.calls.clear();
    f.inspector->layoutSection()->clipToFrame()->toggle()->click();
    EXPECT_EQ(f.host.calls, QStringList { QStringLiteral("change") });
    EXPECT_FALSE(f.stored().clipsToBounds);
}

TEST(OverlayClipInspector, theSectionsFitTheLayer_andTheirOpenFlagsOutlastAClipChange)
{
    LayerViewFixture image(layerViewClip(kLayerViewID, TrackKind::images, ClipKind::image), false,
        layerViewClip(kOtherLayerViewID, TrackKind::broll, ClipKind::overlay));
    EXPECT_EQ(shownLayerSections(*image.inspector),
        (QStringList { QStringLiteral("Layout"), QStringLiteral("Appearance"), QStringLiteral("Look"),
            QStringLiteral("Motion") }));
    image.inspector->layoutAccordion()->pressHeader();
    image.shownID = kOtherLayerViewID;
    image.inspector->setInputs(image.host.overlayInputs(kOtherLayerViewID, false));
    EXPECT_EQ(shownLayerSections(*image.inspector).last(), QStringLiteral("Media"));
    EXPECT_FALSE(image.inspector->layoutAccordion()->isExpanded()) << "the user's choice stays";

    LayerViewFixture main(layerViewClip(kLayerViewID, TrackKind::screen, ClipKind::screenVideo), true);
    EXPECT_EQ(shownLayerSections(*main.inspector).size(), 6);
    // Two Reverse toggles: the Media one writes the clip, the Playback one asks the host.
    main.inspector->mediaSection()->reverse()->toggle()->click();
    EXPECT_EQ(main.host.calls, QStringList { QStringLiteral("change") });
    EXPECT_TRUE(main.stored().isReversed);
    main.host.calls.clear();
    ASSERT_TRUE(main.inspector->playbackSection()->reverse()->isVisibleTo(main.root()));
    main.inspector->playbackSection()->reverse()->toggle()->click();
    EXPECT_EQ(main.host.calls, QStringList { QStringLiteral("reverse") });
    EXPECT_TRUE(main.stored().isReversed) << "left to the host";
}

TEST(OverlayClipInspector, theLookOpensByItselfForALookThatIsNotNeutral)
{
    struct Case {
        const char* name;
        ClipLook look;
        bool opens;
    };
    const Case cases[] = {
        { "a vignette of 0.01", ClipLook { 0, 0, 0, 0, 0.01, 0, 0 }, true },
        { "a brightness of 0.003", ClipLook { 0.003, 0, 0, 0, 0, 0, 0 }, false },
        { "a vignette of -0.5", ClipLook { 0, 0, 0, 0, -0.5, 0, 0 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayerViewFixture f(layerViewClip(kLayerViewID, TrackKind::images, ClipKind::image), false,
            layerViewClip(kOtherLayerViewID, TrackKind::images, ClipKind::image));
        f.inspector->lookAccordion()->pressHeader();
        ASSERT_FALSE(f.inspector->lookAccordion()->isExpanded());
        // Handed over as the host passes it (a saved file drops a look of 0.01 as no effect).
        f.shownID = kOtherLayerViewID;
        OverlayInspectorInputs other = f.host.overlayInputs(kOtherLayerViewID, false);
        other.common.clip.look = c.look;
        f.inspector->setInputs(other);
        EXPECT_EQ(f.inspector->lookAccordion()->isExpanded(), c.opens);
    }
    // A look set back to neutral leaves the section open.
    TimelineClip graded = layerViewClip(kLayerViewID, TrackKind::images, ClipKind::image);
    graded.look.brightness = 0.25;
    LayerViewFixture f(graded, false);
    OverlayLookSection* look = f.inspector->lookSection();
    EXPECT_EQ(look->slider(QStringLiteral("Brightness"))->slider()->valueField()->text(), QStringLiteral("+25%"));
    EXPECT_EQ(look->slider(QStringLiteral("Contrast"))->slider()->valueField()->text(), QStringLiteral("+0%"))
        << "the kit signs a zero";
    look->resetButton()->click();
    EXPECT_EQ(f.stored().look, ClipLook());
    EXPECT_TRUE(f.inspector->lookAccordion()->isExpanded());
    typeLayerValue(look->slider(QStringLiteral("Vignette"))->slider(), QStringLiteral("150"));
    EXPECT_DOUBLE_EQ(f.stored().look.vignette, 1);
    typeLayerValue(look->slider(QStringLiteral("Brightness"))->slider(), QStringLiteral("-25"));
    EXPECT_EQ(look->slider(QStringLiteral("Brightness"))->slider()->valueField()->text(), QStringLiteral("-25%"));
}

TEST(OverlayClipInspector, theAppearanceRows)
{
    TimelineClip masked = layerViewClip(kLayerViewID, TrackKind::overlays, ClipKind::image);
    masked.transform.maskShape = LayerTransform::MaskShape::path;
    masked.transform.frameFillHex = QStringLiteral("#112233");
    LayerViewFixture f(masked, false);
    OverlayAppearanceSection* appearance = f.inspector->appearanceSection();
    EXPECT_EQ(appearance->maskPicker()->track()->labels().size(), 4u);
    EXPECT_FALSE(appearance->slider(QStringLiteral("Corners"))->slider()->isVisibleTo(f.root()));
    EXPECT_FALSE(appearance->slider(QStringLiteral("Dim"))->slider()->isVisibleTo(f.root()));
    emit appearance->maskPicker()->picked(int(LayerTransform::MaskShape::rounded));
    EXPECT_EQ(appearance->maskPicker()->track()->labels().size(), 3u) << "Path is gone";
    EXPECT_TRUE(appearance->slider(QStringLiteral("Corners"))->slider()->isVisibleTo(f.root()));

    appearance->invert()->toggle()->click();
    InspectorSlider* dim = appearance->slider(QStringLiteral("Dim"))->slider();
    ASSERT_TRUE(dim->isVisibleTo(f.root()));
    EXPECT_EQ(dim->valueField()->text(), QStringLiteral("72%"));
    typeLayerValue(dim, QStringLiteral("5%"));
    EXPECT_DOUBLE_EQ(f.stored().transform.invertMaskOpacity, 0.15);
    typeLayerValue(dim, QStringLiteral("100%"));
    EXPECT_DOUBLE_EQ(f.stored().transform.invertMaskOpacity, 0.95);

    emit appearance->fill()->colorEdited(std::nullopt);
    EXPECT_EQ(f.stored().transform.frameFillHex, std::nullopt);

    EXPECT_TRUE(appearance->cropButton()->isVisibleTo(f.root()));
    appearance->cropButton()->click();
    EXPECT_EQ(f.host.calls.last(), QStringLiteral("crop"));
    OverlayInspectorInputs withoutCrop = f.host.overlayInputs(kLayerViewID, false);
    withoutCrop.onCrop = {};
    f.inspector->setInputs(withoutCrop);
    EXPECT_FALSE(appearance->cropButton()->isVisibleTo(f.root()));
    EXPECT_TRUE(appearance->resetCropButton()->isVisibleTo(f.root()));
}

TEST(OverlayClipInspector, theMaskChoicesShowAtFullSizeInTheNarrowestColumn)
{
    TimelineClip masked = layerViewClip(kLayerViewID, TrackKind::overlays, ClipKind::image);
    masked.transform.maskShape = LayerTransform::MaskShape::path;
    LayerViewFixture f(masked, false);
    InspectorChoiceBar* mask = f.inspector->appearanceSection()->maskPicker();
    ASSERT_EQ(mask->track()->labels().size(), 4u);
    for (const int width : { 320, 360, 640 }) {
        f.inspector->resize(width, 1400);
        QCoreApplication::processEvents();
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(mask->track()->labelScale(i), 1.0)
                << width << " px: " << mask->track()->labels()[std::size_t(i)].toStdString();
    }
    EXPECT_FALSE(mask->isStacked()) << "a wide column keeps the title beside the choices";
}

TEST(OverlayClipInspector, playbackGoesThroughTheHost)
{
    TimelineClip screen = layerViewClip(kLayerViewID, TrackKind::screen, ClipKind::screenVideo);
    screen.speed = 1.02;
    LayerViewFixture f(screen, true);
    OverlayPlaybackSection* playback = f.inspector->playbackSection();
    QStringList tinted;
    for (InspectorEvenChip* chip : playback->speedChips()->chips())
        if (chip->isSelected())
            tinted.append(chip->text());
    EXPECT_EQ(tinted, QStringList { QStringLiteral("1×") });

    // A Speed drag asks once, at the release, with the last value.
    InspectorSlider* speed = playback->speed();
    emit speed->dragStarted();
    for (double value : { 1.2, 1.4, 1.6 })
        emit speed->valueEdited(value);
    EXPECT_TRUE(f.host.calls.isEmpty());
    emit speed->dragFinished();
    EXPECT_EQ(f.host.calls, QStringList { QStringLiteral("speed 1.6") });

    // The media layout on a freeze frame: the hint and the soundtrack, no Media Reverse.
    TimelineClip freeze = layerViewClip(kLayerViewID, TrackKind::screen, ClipKind::freezeFrame);
    LayerViewFixture still(freeze, false);
    OverlayMediaSection* media = still.inspector->mediaSection();
    EXPECT_FALSE(media->reverse()->isVisibleTo(still.root()));
    EXPECT_TRUE(media->freezeHint()->isVisibleTo(still.root()));
    EXPECT_TRUE(media->soundtrack()->isVisibleTo(still.root()));
    EXPECT_EQ(media->soundtrackHint()->text(),
        QStringLiteral("Controls System Audio for this span. Dual-window B-roll sound also lives here."));

    TimelineClip faster = screen;
    faster.speed = 1.05;
    LayerViewFixture other(faster, true);
    for (InspectorEvenChip* chip : other.inspector->playbackSection()->speedChips()->chips())
        EXPECT_FALSE(chip->isSelected()) << chip->text().toStdString();
}

// Presses the knob, moves it `moves` times by `stepPixels` and releases there.
void dragLayerTrack(InspectorSliderTrack* track, int moves, int stepPixels)
{
    const QPoint knob = test::inspectorKnobOf(track).centre;
    QTest::mousePress(track, Qt::LeftButton, {}, knob);
    for (int i = 1; i <= moves; ++i)
        QTest::mouseMove(track, knob + QPoint(i * stepPixels, 0));
    QTest::mouseRelease(track, Qt::LeftButton, {}, knob + QPoint(moves * stepPixels, 0));
}

TEST(OverlayClipInspector, aThirtyValueSpeedDragAsksOnceAtTheRelease_andIsOneUndoStep)
{
    LayerViewFixture f(layerViewClip(kLayerViewID, TrackKind::screen, ClipKind::screenVideo), true);
    InspectorSlider* speed = f.inspector->playbackSection()->speed();
    InspectorSliderTrack* track = speed->track();
    const int steps = f.host.undoCount();
    QStringList shownWhileHeld;
    QObject::connect(track, &InspectorSliderTrack::moved, [&] {
        EXPECT_TRUE(f.host.calls.isEmpty()) << "nothing asked while held";
        shownWhileHeld.append(speed->valueField()->text());
    });
    // At least one position a move, so every move reports a new value.
    const int pixels = std::max(1, int(std::ceil(test::inspectorKnobOf(track).pixelsPerPosition)));
    dragLayerTrack(track, 30, pixels);
    ASSERT_GE(shownWhileHeld.size(), 30);
    EXPECT_EQ(shownWhileHeld.removeDuplicates(), 0) << "the slider shows each dragged value";
    const double released = track->realValue();
    EXPECT_GT(released, 1.0);
    EXPECT_EQ(f.host.calls, QStringList { QStringLiteral("speed %1").arg(released) });
    EXPECT_DOUBLE_EQ(f.stored().speed, released);
    EXPECT_EQ(f.host.undoCount(), steps + 1);
    EXPECT_DOUBLE_EQ(track->realValue(), released) << "the stored speed stays shown";
    f.host.app().undo();
    EXPECT_DOUBLE_EQ(f.stored().speed, 1);

    // A typed entry is one request too.
    f.host.calls.clear();
    typeLayerValue(speed, QStringLiteral("2"));
    EXPECT_EQ(f.host.calls, QStringList { QStringLiteral("speed 2") });
    EXPECT_DOUBLE_EQ(f.stored().speed, 2);
}

TEST(OverlayClipInspector, theEasingPaceRunsFromAThirdToThreeTimes)
{
    struct Case {
        const char* name;
        std::function<void(InspectorSliderTrack*)> act;
        double stored;
        QStringList calls;
    };
    const QStringList oneChange { QStringLiteral("change") };
    const Case cases[] = {
        { "Home", [](InspectorSliderTrack* pace) { QTest::keyClick(pace, Qt::Key_Home); }, 0.35, oneChange },
        { "End", [](InspectorSliderTrack* pace) { QTest::keyClick(pace, Qt::Key_End); }, 3.0, oneChange },
        { "a drag far past the right end", [](InspectorSliderTrack* pace) { dragLayerTrack(pace, 30, 40); }, 3.0, {} },
        { "a drag far past the left end", [](InspectorSliderTrack* pace) { dragLayerTrack(pace, 30, -40); }, 0.35, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineClip clip = layerViewClip(kLayerViewID, TrackKind::images, ClipKind::image);
        clip.autoAnimate = true;
        for (int i = 0; i < 2; ++i)
            clip.keyframes.append(LayerKeyframe { QUuid::createUuid(), 3.0 * i, clip.transform });
        LayerViewFixture f(clip, false);
        MotionEasingEditor* editor = f.inspector->motionSection()->rows()->easingEditor();
        ASSERT_TRUE(editor->isVisibleTo(f.root()));
        InspectorSliderTrack* pace = editor->paceSlider();
        ASSERT_TRUE(pace);
        pace->setFocus();
        const int steps = f.host.undoCount();
        c.act(pace);
        QStringList calls = f.host.calls;
        if (c.calls.isEmpty()) {
            // A drag: live steps, then one commit.
            EXPECT_GT(calls.count(QStringLiteral("live")), 0);
            calls.removeAll(QStringLiteral("live"));
            EXPECT_EQ(calls, QStringList { QStringLiteral("commit") });
        } else {
            EXPECT_EQ(calls, c.calls);
        }
        EXPECT_EQ(f.host.undoCount(), steps + 1);
        EXPECT_DOUBLE_EQ(f.stored().keyframes.first().pace, 1) << "only the destination key";
        EXPECT_NEAR(f.stored().keyframes.last().pace, c.stored, 1e-9);
        EXPECT_NEAR(pace->realValue(), c.stored, 1e-9);
    }
}

} // namespace
} // namespace velotrine
