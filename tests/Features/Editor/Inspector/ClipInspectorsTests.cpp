#include "App/DesignSystem/Inspector/InspectorAccordion.h"
#include "App/DesignSystem/Inspector/InspectorCaption.h"
#include "App/DesignSystem/Inspector/InspectorClickToFocusTextField.h"
#include "App/DesignSystem/Inspector/InspectorEvenChip.h"
#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorMenuField.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "App/DesignSystem/Inspector/InspectorSliderValueField.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "App/DesignSystem/Inspector/InspectorValuePill.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "Features/Editor/Inspector/BatchClipInspector.h"
#include "Features/Editor/Inspector/ClipInspector.h"
#include "Features/Editor/Inspector/EditorInspectorColumn.h"
#include "Features/Editor/Inspector/GroupClipInspector.h"
#include "Features/Editor/Inspector/InspectorSpeedChips.h"
#include "Features/Editor/Inspector/InspectorTestHost.h"
#include "Features/Editor/Inspector/TimelineTransitionInspector.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Features/Editor/Style/CombineOpControl.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTest>

namespace velotrine {
namespace {

using namespace velotrine::test;

struct InspectorsProjectIDs {
    QUuid music = QUuid::createUuid();
    QUuid mic = QUuid::createUuid();
    QUuid clicks = QUuid::createUuid();
    QUuid screen = QUuid::createUuid();
    QUuid screen2 = QUuid::createUuid();
    QUuid freeze = QUuid::createUuid();
    QUuid captionA = QUuid::createUuid();
    QUuid captionB = QUuid::createUuid();
    QUuid compound = QUuid::createUuid();
    QUuid childLow = QUuid::createUuid();
    QUuid childHigh = QUuid::createUuid();
    QUuid transition = QUuid::createUuid();
};

TimelineClip inspectorsClip(const QUuid& id, TrackKind track, ClipKind kind, double start, double duration)
{
    TimelineClip clip;
    clip.id = id;
    clip.track = track;
    clip.kind = kind;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(duration);
    return clip;
}

VelotrineProject inspectorsProject(const InspectorsProjectIDs& ids)
{
    VelotrineProject project = titledProject(QStringLiteral("Inspectors"));
    TimelineClip music = inspectorsClip(ids.music, TrackKind::music, ClipKind::music, 0, 5);
    music.volume = 0.8;
    project.timeline.clips.append(music);
    project.timeline.clips.append(inspectorsClip(ids.mic, TrackKind::microphone, ClipKind::microphoneAudio, 0, 5));
    project.timeline.clips.append(
        inspectorsClip(ids.clicks, TrackKind::interactionSounds, ClipKind::interactionSound, 0, 5));
    project.timeline.clips.append(inspectorsClip(ids.screen, TrackKind::screen, ClipKind::screenVideo, 0, 5));
    project.timeline.clips.append(inspectorsClip(ids.screen2, TrackKind::screen, ClipKind::screenVideo, 5, 5));
    project.timeline.clips.append(inspectorsClip(ids.freeze, TrackKind::screen, ClipKind::freezeFrame, 10, 2));
    for (const QUuid& id : { ids.captionA, ids.captionB }) {
        TimelineClip caption
            = inspectorsClip(id, TrackKind::captions, ClipKind::caption, id == ids.captionA ? 0 : 3, 2);
        caption.textStyle = TextClipStyle();
        project.timeline.clips.append(caption);
    }
    TimelineClip compound = inspectorsClip(ids.compound, TrackKind::overlays, ClipKind::group, 0, 6);
    compound.clipsToBounds = false;
    project.timeline.clips.append(compound);
    TimelineClip low = inspectorsClip(ids.childLow, TrackKind::overlays, ClipKind::title, 0, 3);
    low.parentID = ids.compound;
    low.layerIndex = 1;
    low.textStyle = TextClipStyle();
    low.textStyle->text = QStringLiteral("Lower words");
    project.timeline.clips.append(low);
    TimelineClip high = inspectorsClip(ids.childHigh, TrackKind::overlays, ClipKind::caption, 0, 3);
    high.parentID = ids.compound;
    high.layerIndex = 3;
    high.textStyle = TextClipStyle();
    high.textStyle->text = QStringLiteral("Upper words");
    project.timeline.clips.append(high);
    TransitionRef transition;
    transition.id = ids.transition;
    transition.betweenClipA = ids.screen;
    transition.betweenClipB = ids.screen2;
    transition.style = TransitionRef::Style::none;
    transition.duration = MediaTime(0.5);
    project.timeline.transitions.append(transition);
    return project;
}

class ClipInspectorsTest : public ::testing::Test {
protected:
    InspectorsProjectIDs ids;
    InspectorTestHost host { inspectorsProject(ids) };

    template <typename Inspector> void show(Inspector& inspector)
    {
        inspector.resize(360, 700);
        inspector.show();
        QApplication::processEvents();
    }
};

QStringList tintedChips(const InspectorSpeedChips* chips)
{
    QStringList tinted;
    for (const InspectorEvenChip* chip : chips->chips())
        if (chip->isSelected())
            tinted.append(chip->text());
    return tinted;
}

QString shownValue(const InspectorSlider* slider)
{
    return slider->valuePill()->isVisible() ? slider->valuePill()->text() : slider->valueField()->text();
}

// Presses the knob of a slider's track, moves it `steps` times by `dx` and releases.
void dragKnob(InspectorSliderTrack* track, int steps, int dx)
{
    const int y = track->rect().center().y();
    const int x = QStyle::sliderPositionFromValue(track->minimum(), track->maximum(), track->value(), track->width());
    QTest::mousePress(track, Qt::LeftButton, {}, QPoint(x, y));
    for (int i = 1; i <= steps; ++i) {
        const QPointF at(x + i * dx, y);
        QMouseEvent move(QEvent::MouseMove, at, track->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(track, &move);
    }
    QTest::mouseRelease(track, Qt::LeftButton, {}, QPoint(x + steps * dx, y));
}

void typeInto(InspectorSliderValueField* field, const QString& text)
{
    field->setText(text);
    field->commitDraft();
}

TEST_F(ClipInspectorsTest, clipInspectorShowsWhatItsClipHas)
{
    struct Case {
        const char* name;
        QUuid id;
        bool reverse;
        bool freeze;
        bool audio;
        QString hint;
    };
    const QString mixHint = QStringLiteral("0% mute · 100% original · 200% boost. Preview and export follow this.");
    const Case cases[] = {
        { "music", ids.music, false, false, true, mixHint },
        { "microphone", ids.mic, false, false, true, mixHint },
        { "clicks", ids.clicks, false, false, true,
            QStringLiteral("Track fader for clicks & typing. Combines with Volume below.") },
        { "screen", ids.screen, true, true, false, {} },
        { "freeze frame", ids.freeze, false, true, false, {} },
    };
    for (const Case& c : cases) {
        ClipInspector inspector(host.clipInputs(c.id));
        show(inspector);
        EXPECT_EQ(inspector.reverseToggle()->isVisible(), c.reverse) << c.name;
        EXPECT_EQ(inspector.freezeButton()->isVisible(), c.freeze) << c.name;
        EXPECT_EQ(inspector.audioSection()->isVisible(), c.audio) << c.name;
        if (c.audio) {
            EXPECT_EQ(inspector.volumeHint()->text(), c.hint) << c.name;
        }
    }
}

TEST_F(ClipInspectorsTest, clipInspectorChipsVolumeAndTypedValues)
{
    ClipInspector inspector(host.clipInputs(ids.music));
    show(inspector);
    for (const auto& [speed, tinted] : { std::pair { 1.02, QStringList { QStringLiteral("1×") } },
             std::pair { 1.03, QStringList {} }, std::pair { 1.5, QStringList { QStringLiteral("1.5×") } } }) {
        ClipInspectorInputs inputs = host.clipInputs(ids.music);
        inputs.clip.speed = speed;
        inspector.setInputs(inputs);
        EXPECT_EQ(tintedChips(inspector.speedChips()), tinted) << speed;
    }

    // Muted at a stored 0.8: 0%.
    TimelineClip muted = host.clip(ids.music);
    muted.isMuted = true;
    host.app().perform(std::make_shared<ModifyClipCommand>(muted));
    inspector.setInputs(host.clipInputs(ids.music));
    EXPECT_EQ(shownValue(inspector.volumeSlider()), QStringLiteral("0%"));

    // A chip press and a typed value are one call each.
    host.calls.clear();
    inspector.speedChips()->chips().at(3)->click();
    EXPECT_EQ(host.calls, QStringList { QStringLiteral("speed 2") });
    host.calls.clear();
    host.echo = [&] { inspector.setInputs(host.clipInputs(ids.music)); };
    for (const auto& [typed, stored] : { std::pair { "3", 0.03 }, std::pair { "300", 2.0 } }) {
        const int steps = host.undoCount();
        typeInto(inspector.volumeSlider()->valueField(), QString::fromLatin1(typed));
        EXPECT_DOUBLE_EQ(host.clip(ids.music).volume, stored) << typed;
        EXPECT_FALSE(host.clip(ids.music).isMuted) << typed;
        EXPECT_EQ(host.undoCount(), steps + 1) << typed;
    }
    EXPECT_EQ(host.callsStartingWith(QStringLiteral("volume")).size(), 2);
    typeInto(inspector.speedSlider()->valueField(), QStringLiteral("1.25"));
    EXPECT_EQ(host.callsStartingWith(QStringLiteral("speed")), QStringList { QStringLiteral("speed 1.25") });
}

TEST_F(ClipInspectorsTest, clipInspectorDragsAreLiveThenOneStep)
{
    ClipInspector inspector(host.clipInputs(ids.music));
    host.echo = [&] { inspector.setInputs(host.clipInputs(ids.music)); };
    show(inspector);
    const int steps = host.undoCount();
    dragKnob(inspector.volumeSlider()->track(), 20, -4);
    const QStringList live = host.callsStartingWith(QStringLiteral("live volume"));
    EXPECT_GE(live.size(), 10);
    ASSERT_EQ(host.callsStartingWith(QStringLiteral("commit volume")).size(), 1);
    EXPECT_TRUE(host.calls.last().startsWith(QStringLiteral("commit volume 0.8 -> ")))
        << host.calls.last().toStdString();
    EXPECT_EQ(host.undoCount(), steps + 1);
    EXPECT_LT(host.clip(ids.music).volume, 0.8);
    host.app().undo();
    EXPECT_DOUBLE_EQ(host.clip(ids.music).volume, 0.8) << "one undo takes the whole drag back";

    // A speed drag: the box follows the knob, one speed goes out at the release.
    host.calls.clear();
    InspectorSlider* speed = inspector.speedSlider();
    const int y = speed->track()->rect().center().y();
    const int x = QStyle::sliderPositionFromValue(
        speed->track()->minimum(), speed->track()->maximum(), speed->track()->value(), speed->track()->width());
    QTest::mousePress(speed->track(), Qt::LeftButton, {}, QPoint(x, y));
    for (int i = 1; i <= 12; ++i) {
        const QPointF at(x + i * 3, y);
        QMouseEvent move(QEvent::MouseMove, at, speed->track()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(speed->track(), &move);
    }
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_NE(speed->valueField()->text(), QStringLiteral("1.00×")) << "the box follows the knob";
    QTest::mouseRelease(speed->track(), Qt::LeftButton, {}, QPoint(x + 36, y));
    ASSERT_EQ(host.calls.size(), 1);
    EXPECT_EQ(host.calls.first(), QStringLiteral("speed %1").arg(speed->value()));
}

TEST_F(ClipInspectorsTest, groupInspectorNameMaskAndTexts)
{
    GroupClipInspector inspector(host.groupInputs(ids.compound));
    host.echo = [&] { inspector.setInputs(host.groupInputs(ids.compound)); };
    show(inspector);
    EXPECT_EQ(inspector.nameField()->text(), QStringLiteral("Compound"));
    EXPECT_FALSE(inspector.releaseMaskButton()->isVisible());
    EXPECT_EQ(inspector.maskHint()->text(), QStringLiteral("Layers inside this compound are masked to its frame."));

    // Shape mask on, with Clip to frame off: both, in one change.
    int steps = host.undoCount();
    inspector.shapeMaskToggle()->toggle()->click();
    EXPECT_EQ(host.undoCount(), steps + 1);
    EXPECT_TRUE(host.clip(ids.compound).isMaskGroup);
    EXPECT_TRUE(host.clip(ids.compound).clipsToBounds);
    EXPECT_TRUE(inspector.releaseMaskButton()->isVisible());
    EXPECT_EQ(inspector.maskHint()->text(),
        QStringLiteral("Top shape is the mask. Move it to reshape the clip; move content inside the mask."));
    inspector.releaseMaskButton()->click();
    EXPECT_FALSE(host.clip(ids.compound).isMaskGroup);
    EXPECT_TRUE(host.clip(ids.compound).clipsToBounds) << "release turns only the mask off";
    EXPECT_FALSE(inspector.releaseMaskButton()->isVisible());
    inspector.shapeMaskToggle()->toggle()->click();
    inspector.shapeMaskToggle()->toggle()->click();
    EXPECT_FALSE(host.clip(ids.compound).isMaskGroup);
    EXPECT_TRUE(host.clip(ids.compound).clipsToBounds) << "mask off leaves the clipping";

    // Texts: highest layer first, named by kind, showing the style's text.
    ASSERT_EQ(inspector.childRows().size(), 2);
    EXPECT_EQ(inspector.childRows()[0].id, ids.childHigh);
    EXPECT_EQ(inspector.childRows()[0].name->text(), QStringLiteral("Caption"));
    EXPECT_EQ(inspector.childRows()[0].editor->toPlainText(), QStringLiteral("Upper words"));
    EXPECT_EQ(inspector.childRows()[1].name->text(), QStringLiteral("Title"));
    EXPECT_EQ(inspector.textHeading()->text(), QStringLiteral("Text inside · 2"));
    EXPECT_TRUE(inspector.textBlock()->isVisible());

    // Without text children: no block.
    GroupInspectorInputs bare = host.groupInputs(ids.compound);
    bare.children.clear();
    GroupClipInspector empty(bare);
    show(empty);
    EXPECT_FALSE(empty.textBlock()->isVisible());
    EXPECT_TRUE(empty.childRows().isEmpty());

    host.calls.clear();
    inspector.openButton()->click();
    inspector.uncompoundButton()->click();
    EXPECT_EQ(host.calls, (QStringList { QStringLiteral("open"), QStringLiteral("ungroup") }));
}

TEST_F(ClipInspectorsTest, typingANameIsLiveThenOneStepAndTheCaretStays)
{
    GroupClipInspector inspector(host.groupInputs(ids.compound));
    host.echo = [&] { inspector.setInputs(host.groupInputs(ids.compound)); };
    show(inspector);
    QApplication::setActiveWindow(&inspector);
    QLineEdit* name = inspector.nameField();
    name->setFocus();
    ASSERT_TRUE(waitUntil([&] { return name->hasFocus(); }));
    name->selectAll();
    const int steps = host.undoCount();
    QTest::keyClicks(name, QStringLiteral("Intro"));
    EXPECT_EQ(host.callsStartingWith(QStringLiteral("live name")).size(), 5);
    EXPECT_EQ(host.clip(ids.compound).label, QStringLiteral("Intro")) << "each keystroke shows at once";
    EXPECT_EQ(host.undoCount(), steps) << "no step while typing";
    // The caret stays where the user put it while the echoes arrive.
    name->setCursorPosition(2);
    QTest::keyClick(name, Qt::Key_X);
    EXPECT_EQ(name->text(), QStringLiteral("Inxtro"));
    EXPECT_EQ(name->cursorPosition(), 3);
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(host.undoCount(), steps + 1);
    EXPECT_EQ(
        host.callsStartingWith(QStringLiteral("commit name")), QStringList { QStringLiteral("commit name Inxtro") });
    host.app().undo();
    EXPECT_EQ(host.clip(ids.compound).label, std::nullopt) << "one undo takes the whole typing back";

    // Clearing the field stores an empty label, and the field stays empty.
    name->setFocus();
    name->setText(QStringLiteral("x"));
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    name->clearFocus();
    EXPECT_EQ(host.clip(ids.compound).label, QString());
    EXPECT_EQ(name->text(), QString());
}

TEST_F(ClipInspectorsTest, batchInspectorSharedAndMixedValues)
{
    // Speeds 1.0 and 1.02: shared.
    TimelineClip second = host.clip(ids.screen2);
    second.speed = 1.02;
    host.app().perform(std::make_shared<ModifyClipCommand>(second));
    BatchClipInspector inspector(host.batchInputs({ ids.screen, ids.screen2 }));
    show(inspector);
    EXPECT_EQ(tintedChips(inspector.speedChips()), QStringList { QStringLiteral("1×") });
    EXPECT_EQ(shownValue(inspector.speedSlider()), QStringLiteral("1.00×"));
    EXPECT_EQ(
        inspector.speedHint()->text(), QStringLiteral("Applies to Main + capture audio in this batch (2 clips)."));
    EXPECT_EQ(inspector.volumeHint()->text(), QStringLiteral("Updates all selected audio clips (2)."));

    // Speeds 1.0 and 2.0, pitches mixed, volumes 0.5 and 0.53: "Mixed", on the same rows.
    InspectorSlider* speedRow = inspector.speedSlider();
    second.speed = 2.0;
    second.changesPitch = false;
    second.volume = 0.53;
    host.app().perform(std::make_shared<ModifyClipCommand>(second));
    TimelineClip first = host.clip(ids.screen);
    first.volume = 0.5;
    host.app().perform(std::make_shared<ModifyClipCommand>(first));
    inspector.setInputs(host.batchInputs({ ids.screen, ids.screen2 }));
    EXPECT_EQ(inspector.speedSlider(), speedRow) << "a refresh never rebuilds the row";
    EXPECT_EQ(shownValue(inspector.speedSlider()), QStringLiteral("Mixed"));
    EXPECT_TRUE(tintedChips(inspector.speedChips()).isEmpty());
    EXPECT_DOUBLE_EQ(inspector.speedSlider()->track()->realValue(), 1.5);
    EXPECT_EQ(shownValue(inspector.volumeSlider()), QStringLiteral("Mixed"));
    EXPECT_NEAR(inspector.volumeSlider()->value(), 0.515, 1e-9);
    EXPECT_TRUE(inspector.pitchToggle()->isOn());
    EXPECT_FALSE(inspector.pitchToggle()->toggle()->isEnabled());
    host.calls.clear();
    inspector.pitchToggle()->toggle()->click();
    EXPECT_TRUE(host.calls.isEmpty()) << "a mixed pitch cannot be flipped";
    inspector.speedChips()->chips().at(3)->click();
    EXPECT_EQ(host.calls, QStringList { QStringLiteral("speed 2") });

    // Volumes 0.5 and 0.51 read 50%.
    second.volume = 0.51;
    host.app().perform(std::make_shared<ModifyClipCommand>(second));
    inspector.setInputs(host.batchInputs({ ids.screen, ids.screen2 }));
    EXPECT_EQ(shownValue(inspector.volumeSlider()), QStringLiteral("50%"));

    // A drag of the mixed volume goes out once, at the release.
    host.calls.clear();
    dragKnob(inspector.volumeSlider()->track(), 10, 3);
    ASSERT_EQ(host.callsStartingWith(QStringLiteral("volume")).size(), 1);

    // The combine control reports its operation.
    host.calls.clear();
    inspector.combineControl()->tiles().at(1)->click();
    EXPECT_EQ(host.calls, QStringList { QStringLiteral("boolean subtract") });
    EXPECT_EQ(inspector.selectedCombineOp(), ShapeBooleanOp::subtract);
    inspector.maskButton()->click();
    inspector.groupButton()->click();
    EXPECT_EQ(host.calls.mid(1), (QStringList { QStringLiteral("mask"), QStringLiteral("group") }));
}

TEST_F(ClipInspectorsTest, batchInspectorSectionsFollowTheSelection)
{
    struct Case {
        const char* name;
        QList<QUuid> clips;
        int zooms;
        bool playback;
        bool audio;
    };
    const Case cases[] = {
        { "two captions", { ids.captionA, ids.captionB }, 0, false, false },
        { "two captions and zooms", { ids.captionA, ids.captionB }, 2, false, false },
        { "screen and caption", { ids.screen, ids.captionA }, 0, true, true },
        { "music and caption", { ids.music, ids.captionA }, 1, true, true },
    };
    for (const Case& c : cases) {
        BatchClipInspector inspector(host.batchInputs(c.clips, c.zooms));
        show(inspector);
        EXPECT_TRUE(inspector.selectionSection()->isVisible()) << c.name;
        EXPECT_EQ(inspector.playbackSection()->isVisible(), c.playback) << c.name;
        EXPECT_EQ(inspector.audioSection()->isVisible(), c.audio) << c.name;
        EXPECT_EQ(inspector.zoomsSection()->isVisible(), c.zooms > 0) << c.name;
    }

    BatchInspectorInputs none = host.batchInputs({ ids.captionA, ids.captionB });
    none.canGroup = none.canBoolean = none.canUseAsMask = false;
    BatchClipInspector bare(none);
    show(bare);
    EXPECT_FALSE(bare.groupButton()->isVisible());
    EXPECT_FALSE(bare.combineBlock()->isVisible());
    const QList<InspectorHint*> hints = bare.selectionSection()->card()->findChildren<InspectorHint*>();
    ASSERT_EQ(hints.size(), 1);
    EXPECT_EQ(hints.first()->text(), QStringLiteral("Batch edits apply to every selected clip that supports them."));
    BatchInspectorInputs maskOnly = none;
    maskOnly.canUseAsMask = true;
    bare.setInputs(maskOnly);
    EXPECT_TRUE(bare.combineBlock()->isVisible());
    EXPECT_FALSE(bare.combineControl()->isVisible());
    EXPECT_TRUE(bare.maskButton()->isVisible());
}

TEST_F(ClipInspectorsTest, transitionInspectorMenuAndDuration)
{
    TimelineTransitionInspector inspector(host.transitionInputs(ids.transition));
    host.echo = [&] { inspector.setInputs(host.transitionInputs(ids.transition)); };
    show(inspector);
    QStringList sections;
    QStringList items;
    for (QAction* action : inspector.styleMenu()->actions()) {
        if (action->isSeparator())
            sections.append(action->text());
        else
            items.append(action->text());
        EXPECT_FALSE(action->isChecked()) << "style none checks nothing";
    }
    EXPECT_EQ(sections, (QStringList { QStringLiteral("Blend"), QStringLiteral("Swipe"), QStringLiteral("Lens") }));
    EXPECT_EQ(items.size(), 13);
    EXPECT_TRUE(items.contains(QStringLiteral("Punch")));
    EXPECT_EQ(shownValue(inspector.durationSlider()), QStringLiteral("0.50s"));

    for (QAction* action : inspector.styleMenu()->actions())
        if (action->text() == QStringLiteral("Dissolve"))
            action->trigger();
    EXPECT_EQ(host.calls, QStringList { QStringLiteral("transition dissolve 0.5") });
    int checked = 0;
    for (QAction* action : inspector.styleMenu()->actions())
        checked += action->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(inspector.styleField()->value(), QStringLiteral("Dissolve"));

    host.calls.clear();
    for (const auto& [typed, stored] : { std::pair { "0.05", 0.12 }, std::pair { "5", 2.0 } }) {
        typeInto(inspector.durationSlider()->valueField(), QString::fromLatin1(typed));
        EXPECT_DOUBLE_EQ(host.project().timeline.transitions.first().duration.seconds, stored) << typed;
    }
    EXPECT_EQ(host.calls.size(), 2);
    typeInto(inspector.durationSlider()->valueField(), QStringLiteral("1"));
    host.calls.clear();
    dragKnob(inspector.durationSlider()->track(), 10, -5);
    EXPECT_EQ(host.callsStartingWith(QStringLiteral("transition")).size(), 1) << "a drag reports at the release";
    inspector.removeButton()->click();
    EXPECT_TRUE(host.project().timeline.transitions.isEmpty());
}

TEST(ClipInspectorsColumnTest, theColumnShowsTheseInspectorsAndKeepsThemThroughADrag)
{
    InspectorsProjectIDs ids;
    EditorFixture fixture { inspectorsProject(ids) };
    EditorInspectorColumn column(fixture.controller(), InspectorFactory::standard());
    column.resize(360, 800);
    column.show();
    const auto select = [&](QList<QUuid> clips, std::optional<QUuid> transition = std::nullopt) {
        fixture.controller().mutate([&](EditorState& state) {
            state.selection.selectClips(QSet<QUuid>(clips.begin(), clips.end()));
            state.selection.focusClip(clips.isEmpty() ? std::nullopt : std::optional<QUuid>(clips.first()));
            state.selection.selectTransition(transition);
        });
        QApplication::processEvents();
    };

    select({ ids.music });
    ASSERT_EQ(column.inspectors().size(), 1);
    auto* clip = qobject_cast<ClipInspector*>(column.inspectors().first());
    ASSERT_NE(clip, nullptr);
    const int made = column.inspectorsMade();
    const qsizetype steps = fixture.app().commandStack().undoStack().size();
    dragKnob(clip->volumeSlider()->track(), 20, -4);
    EXPECT_EQ(fixture.app().commandStack().undoStack().size(), steps + 1) << "the drag is one step";
    EXPECT_EQ(column.inspectorsMade(), made) << "the echoes keep the inspector";
    fixture.app().undo();
    const TimelineClip* music = InspectorRouting::findClip(fixture.app().currentProject(), ids.music);
    ASSERT_NE(music, nullptr);
    EXPECT_DOUBLE_EQ(music->volume, 0.8);
    EXPECT_EQ(shownValue(clip->volumeSlider()), QStringLiteral("80%")) << "the inspector follows the undo";

    select({ ids.compound });
    EXPECT_NE(qobject_cast<GroupClipInspector*>(column.inspectors().value(0)), nullptr);
    select({ ids.screen, ids.music });
    EXPECT_NE(qobject_cast<BatchClipInspector*>(column.inspectors().value(0)), nullptr);
    select({}, ids.transition);
    EXPECT_NE(qobject_cast<TimelineTransitionInspector*>(column.inspectors().value(0)), nullptr);
}

} // namespace
} // namespace velotrine
