// The plain and compound inspectors' drags, chips and typing on a real X server, driven with
// xdotool: a press, moves and a release of the pointer, and keys typed into a focused field.

#include "App/DesignSystem/Inspector/InspectorEvenChip.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "Features/Editor/Inspector/ClipInspector.h"
#include "Features/Editor/Inspector/GroupClipInspector.h"
#include "Features/Editor/Inspector/InspectorTestHost.h"
#include "Features/Editor/Inspector/InspectorX11Drive.h"
#include "Features/Recording/Pickers/PickerX11Child.h"
#include "Platform/Capture/XvfbServer.h"
#include "Support/TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

#include <cmath>

namespace velotrine {

namespace {

using namespace std::chrono_literals;

using test::inspectorDrag;
using test::inspectorKnobOf;
using test::inspectorPointerTo;
using test::runInspectorXdotool;
using test::showInspectorWindow;

VelotrineProject inspectorX11Project(const QUuid& music, const QUuid& compound)
{
    VelotrineProject project = test::titledProject(QStringLiteral("Inspectors under X"));
    TimelineClip clip;
    clip.id = music;
    clip.track = TrackKind::music;
    clip.kind = ClipKind::music;
    clip.duration = MediaTime(5);
    project.timeline.clips.append(clip);
    TimelineClip group = clip;
    group.id = compound;
    group.track = TrackKind::overlays;
    group.kind = ClipKind::group;
    project.timeline.clips.append(group);
    return project;
}

void speedAndVolumeDrags_chipsAndTypedValues()
{
    const QUuid music = QUuid::createUuid();
    test::InspectorTestHost host(inspectorX11Project(music, QUuid::createUuid()));
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* inspector = new ClipInspector(host.clipInputs(music), &window);
    column->addWidget(inspector);
    column->addStretch(1);
    window.resize(360, 520);
    host.echo = [&] { inspector->setInputs(host.clipInputs(music)); };
    showInspectorWindow(window);

    // Speed 1.0 → 1.6: nothing while held, one speed at the release.
    InspectorSliderTrack* speed = inspector->speedSlider()->track();
    const int positions = int(std::lround((1.6 - 1.0) / 0.05));
    inspectorDrag(speed, int(std::lround(positions * inspectorKnobOf(speed).pixelsPerPosition)), 12,
        [&] { EXPECT_TRUE(host.callsStartingWith(QStringLiteral("speed")).isEmpty()) << "nothing while held"; });
    ASSERT_EQ(host.calls.size(), 1) << host.calls.join(", ").toStdString();
    EXPECT_EQ(host.calls.first(), QStringLiteral("speed 1.6"));

    // Volume: live values, then one commit and one undo step.
    host.calls.clear();
    const int steps = host.undoCount();
    inspectorDrag(inspector->volumeSlider()->track(), -60, 15);
    EXPECT_GE(host.callsStartingWith(QStringLiteral("live volume")).size(), 5);
    EXPECT_EQ(host.callsStartingWith(QStringLiteral("commit volume")).size(), 1);
    EXPECT_EQ(host.undoCount(), steps + 1);
    EXPECT_LT(host.clip(music).volume, 1.0);
    host.app().undo();
    EXPECT_DOUBLE_EQ(host.clip(music).volume, 1.0);

    // A chip press is one call.
    host.calls.clear();
    InspectorEvenChip* two = inspector->speedChips()->chips().at(3);
    inspectorPointerTo(two, two->rect().center());
    runInspectorXdotool({ QStringLiteral("click"), QStringLiteral("1") });
    ASSERT_TRUE(test::waitUntil([&] { return !host.calls.isEmpty(); }, 30s));
    QApplication::processEvents();
    EXPECT_EQ(host.calls, QStringList { QStringLiteral("speed 2") });
}

void typingACompoundNameIsOneChange_andTheCaretStays()
{
    const QUuid compound = QUuid::createUuid();
    test::InspectorTestHost host(inspectorX11Project(QUuid::createUuid(), compound));
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* inspector = new GroupClipInspector(host.groupInputs(compound), &window);
    column->addWidget(inspector);
    auto* elsewhere = new QPushButton(QStringLiteral("Elsewhere"), &window);
    column->addWidget(elsewhere);
    column->addStretch(1);
    window.resize(360, 520);
    host.echo = [&] { inspector->setInputs(host.groupInputs(compound)); };
    showInspectorWindow(window);

    QLineEdit* name = inspector->nameField();
    inspectorPointerTo(name, name->rect().center());
    runInspectorXdotool(
        { QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("3"), QStringLiteral("1") });
    ASSERT_TRUE(test::waitUntil([&] { return name->hasFocus(); }, 30s));
    ASSERT_TRUE(test::waitUntil([&] { return name->selectedText() == QStringLiteral("Compound"); }, 30s));
    const int steps = host.undoCount();
    runInspectorXdotool(
        { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("Intro") });
    ASSERT_TRUE(test::waitUntil([&] { return name->text() == QStringLiteral("Intro"); }, 30s));
    EXPECT_EQ(name->cursorPosition(), 5) << "the echoes never moved the caret";
    EXPECT_EQ(host.clip(compound).label, QStringLiteral("Intro"));
    EXPECT_EQ(host.undoCount(), steps) << "no step while typing";

    inspectorPointerTo(elsewhere, elsewhere->rect().center());
    runInspectorXdotool({ QStringLiteral("click"), QStringLiteral("1") });
    ASSERT_TRUE(test::waitUntil([&] { return !name->hasFocus(); }, 30s));
    EXPECT_EQ(host.undoCount(), steps + 1);
    EXPECT_EQ(
        host.callsStartingWith(QStringLiteral("commit name")), QStringList { QStringLiteral("commit name Intro") });
    host.app().undo();
    EXPECT_EQ(host.clip(compound).label, std::nullopt);
    EXPECT_EQ(name->text(), QStringLiteral("Compound"));
}

[[maybe_unused]] const bool inspectorX11Registered
    = test::registerPickerChild("ClipInspectorsUnderX", "drags", speedAndVolumeDrags_chipsAndTypedValues)
    && test::registerPickerChild("ClipInspectorsUnderX", "typing", typingACompoundNameIsOneChange_andTheCaretStays);

} // namespace

TEST(ClipInspectorsX11, dragsChipsAndTypingOnARealServer)
{
    test::XvfbServer server(QSize(1280, 900));
    if (const char* missing = test::missingForPickers(server))
        VELOTRINE_SKIP_WITHOUT(missing);
    server.fillRoot(0x406080);
    test::runPickerChildren(server.displayName(), QStringLiteral("ClipInspectorsUnderX.*"), 2);
}

} // namespace velotrine
