#include "Features/Editor/Preview/PreviewSignatures.h"

#include "Core/Timeline/CompositionTestClips.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Support/InteractionTestEvents.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

PreviewPlayerInputs inputsWith(QList<TimelineClip> clips)
{
    PreviewPlayerInputs inputs;
    VelotrineProject project;
    project.timeline.clips = std::move(clips);
    inputs.project = project;
    return inputs;
}

ZoomBlock exampleZoom()
{
    ZoomBlock zoom;
    zoom.id = QUuid(QStringLiteral("6f1c2a9e-0b4d-4c1a-9e7f-2d5b8a3c1e04"));
    zoom.range = MediaRange { MediaTime(1.5), MediaTime(4.0) };
    zoom.strength = 2.0;
    zoom.entryDuration = 0.6;
    zoom.exitDuration = 0.6;
    zoom.motionStyle = ZoomMotionStyle::cinematic;
    zoom.easing = ZoomEasing::easeInOut;
    zoom.bezier.x1 = 0.42;
    return zoom;
}

TEST(PreviewSignaturesTest, writeTheirTextsLocaleFree)
{
    test::ScopedLocale comma("de_DE.UTF-8");
    TimelineClip screen = test::screenClip(0, 12.5, 0);
    screen.look.brightness = 0.1;
    PreviewPlayerInputs inputs = inputsWith({ screen });
    VelotrineProject& project = *inputs.project;
    project.timeline.zooms = { exampleZoom() };
    project.interactionSounds.clicksEnabled = true;
    project.interactionSounds.clickStyle = ClickSoundStyle::soft;
    project.interactionSounds.typingEnabled = false;
    for (int i = 0; i < 42; ++i) {
        const double time = i == 41 ? 61.25 : 0.5 + i;
        project.interactions.events.append(test::interactionEvent(time, InteractionEventKind::click, 1, 1));
    }

    EXPECT_TRUE(
        PreviewSignatures::compositionTopology(inputs).endsWith(QStringLiteral("#i:soft:none:42:0.5000:61.2500")))
        << qPrintable(PreviewSignatures::compositionTopology(inputs));
    EXPECT_EQ(PreviewSignatures::zoomBlocks(inputs),
        QStringLiteral("6F1C2A9E-0B4D-4C1A-9E7F-2D5B8A3C1E04:1.5:4.0:2.0:0.6:0.6:cinematic:easeInOut:0.42"));
    EXPECT_EQ(PreviewSignatures::mainScreenLook(inputs), QStringLiteral("0.0:12.5:0.1:0.0:0.0:0.0:0.0:0.0:0.0"));

    project.interactions.events.clear();
    EXPECT_TRUE(PreviewSignatures::compositionTopology(inputs).endsWith(QStringLiteral(":0:0.0000:0.0000")));
}

TEST(PreviewSignaturesTest, changeOnlyWithWhatTheirWorkDependsOn)
{
    PreviewPlayerInputs base = inputsWith({ test::screenClip(0, 10, 0) });
    base.project->timeline.zooms = { exampleZoom() };
    struct Case {
        const char* name;
        std::function<void(PreviewPlayerInputs&)> edit;
        bool topology, mix, zoom, look;
    };
    const Case cases[] = {
        { "a zoom strength", [](PreviewPlayerInputs& i) { i.project->timeline.zooms[0].strength = 3; }, false, false,
            true, false },
        { "a zoom target", [](PreviewPlayerInputs& i) { i.project->timeline.zooms[0].targetX = 0.9; }, false, false,
            false, false },
        { "a brightness", [](PreviewPlayerInputs& i) { i.project->timeline.clips[0].look.brightness = 0.3; }, false,
            false, false, true },
        { "clicks off with the style kept",
            [](PreviewPlayerInputs& i) { i.project->interactionSounds.clicksEnabled = false; }, true, false, false,
            false },
        { "a clip volume", [](PreviewPlayerInputs& i) { i.project->timeline.clips[0].volume = 0.5; }, false, true,
            false, false },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        PreviewPlayerInputs edited = base;
        testCase.edit(edited);
        EXPECT_EQ(PreviewSignatures::compositionTopology(edited) != PreviewSignatures::compositionTopology(base),
            testCase.topology);
        EXPECT_EQ(PreviewSignatures::audioMix(edited) != PreviewSignatures::audioMix(base), testCase.mix);
        EXPECT_EQ(PreviewSignatures::zoomBlocks(edited) != PreviewSignatures::zoomBlocks(base), testCase.zoom);
        EXPECT_EQ(PreviewSignatures::mainScreenLook(edited) != PreviewSignatures::mainScreenLook(base), testCase.look);
    }
}

TEST(PreviewSignaturesTest, numbersAlwaysShowAPointOrAnExponent)
{
    EXPECT_EQ(PreviewSignatures::number(0), QStringLiteral("0.0"));
    EXPECT_EQ(PreviewSignatures::number(4), QStringLiteral("4.0"));
    EXPECT_EQ(PreviewSignatures::number(1.25), QStringLiteral("1.25"));
    EXPECT_EQ(PreviewSignatures::number(1e-05), QStringLiteral("1e-05"));
    EXPECT_TRUE(PreviewSignatures::mainScreenLook(PreviewPlayerInputs {}).isEmpty());
    EXPECT_TRUE(PreviewSignatures::compositionTopology(PreviewPlayerInputs {}).isEmpty());
}

} // namespace
} // namespace velotrine
