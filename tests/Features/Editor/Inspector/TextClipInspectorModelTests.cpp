#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Text/TextBoxFitting.h"
#include "Core/Text/TextFonts.h"
#include "Features/Editor/Inspector/TextInspectorRig.h"

#include <gtest/gtest.h>

#include <functional>

namespace velotrine {
namespace {

using test::TextInspectorRig;
using test::textRigCaption;
using test::textRigKeyframe;
using test::textRigTitle;
using BoxSizing = TextClipStyle::BoxSizing;

// Every burst of edits is live at once and one undo step, at the time the route decides.
TEST(TextClipInspectorModel, editsCommitOncePerBurstAtTheRightTime)
{
    struct Case {
        const char* name;
        TimelineClip clip;
        std::function<void(TextClipInspectorModel& model, TextInspectorRig& rig)> act;
        int lives;
        int commitsAtOnce; // before any time passes after the last edit
        int commitsInAll; // 1 s later
        std::function<void(const TimelineClip& before, const TimelineClip& after)> check;
    };
    TimelineClip wordyCaption = textRigCaption();
    wordyCaption.textStyle->maxLines = 2;
    const std::vector<Case> cases = {
        { "ten Size values within 150 ms", textRigTitle(),
            [](TextClipInspectorModel& model, TextInspectorRig& rig) {
                for (int i = 1; i <= 10; ++i) {
                    model.updateStyle([i](TextClipStyle& style) { style.fontSize = 72 + i; });
                    rig.wait(15);
                }
                rig.wait(199 - 15);
                EXPECT_EQ(rig.commits(), 0) << "not before 200 ms after the last value";
            },
            10, 0, 1,
            [](const TimelineClip& before, const TimelineClip& after) {
                EXPECT_DOUBLE_EQ(before.textStyle->fontSize, 72);
                EXPECT_DOUBLE_EQ(after.textStyle->fontSize, 82);
            } },
        { "typing a word", textRigTitle(QString()),
            [](TextClipInspectorModel& model, TextInspectorRig& rig) {
                for (const QString& typed :
                    { QStringLiteral("W"), QStringLiteral("Wo"), QStringLiteral("Wor"), QStringLiteral("Word") }) {
                    model.updateContentText(typed);
                    rig.wait(120);
                }
            },
            4, 0, 1,
            [](const TimelineClip& before, const TimelineClip& after) {
                EXPECT_EQ(before.textStyle->text, QString());
                EXPECT_EQ(after.textStyle->text, QStringLiteral("Word"));
            } },
        { "caption Max words 0 to 2 after a Size edit", wordyCaption,
            [](TextClipInspectorModel& model, TextInspectorRig&) {
                model.updateStyle([](TextClipStyle& style) { style.fontSize = 50; });
                model.updateStyle([](TextClipStyle& style) { style.maxWords = 2; });
            },
            2, 1, 1,
            [](const TimelineClip& before, const TimelineClip& after) {
                EXPECT_DOUBLE_EQ(before.textStyle->fontSize, 36);
                EXPECT_DOUBLE_EQ(after.textStyle->fontSize, 50) << "the burst's earlier edit is in the commit";
                EXPECT_EQ(after.textStyle->maxWords, 2);
                EXPECT_EQ(after.textStyle->boxSizing, BoxSizing::autoWidth);
            } },
        { "caption Max lines 2 to 3 with no word limit", wordyCaption,
            [](TextClipInspectorModel& model, TextInspectorRig&) {
                model.updateStyle([](TextClipStyle& style) { style.maxLines = 3; });
            },
            1, 1, 1,
            [](const TimelineClip&, const TimelineClip& after) {
                EXPECT_EQ(after.textStyle->maxLines, 3);
                EXPECT_EQ(after.textStyle->boxSizing, BoxSizing::autoHeight) << "left alone while maxWords is 0";
            } },
        { "title Max lines is an ordinary edit", textRigTitle(),
            [](TextClipInspectorModel& model, TextInspectorRig&) {
                model.updateStyle([](TextClipStyle& style) { style.maxLines = 3; });
            },
            1, 0, 1,
            [](const TimelineClip&, const TimelineClip& after) {
                EXPECT_EQ(after.textStyle->maxLines, 3);
                EXPECT_EQ(after.textStyle->boxSizing, BoxSizing::autoWidth);
            } },
        { "the inspector goes away during a burst", textRigTitle(),
            [](TextClipInspectorModel& model, TextInspectorRig&) {
                model.updateStyle([](TextClipStyle& style) { style.italic = true; });
                model.disappear();
            },
            1, 1, 1, [](const TimelineClip&, const TimelineClip& after) { EXPECT_TRUE(after.textStyle->italic); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextInspectorRig rig(c.clip);
        TextClipInspectorModel& model = rig.make();
        const int steps = rig.host.undoCount();
        c.act(model, rig);
        EXPECT_EQ(rig.lives(), c.lives);
        EXPECT_EQ(rig.commits(), c.commitsAtOnce);
        rig.wait(1000);
        ASSERT_EQ(rig.commits(), c.commitsInAll);
        EXPECT_EQ(rig.host.undoCount(), steps + 1) << "one undo step";
        const auto& [before, after] = rig.host.commits.last();
        EXPECT_EQ(before, c.clip) << "from the clip before the first edit";
        EXPECT_EQ(after, rig.stored());
        c.check(before, after);
    }
}

TEST(TextClipInspectorModel, anotherClipCommitsTheOldBurstBeforeTheSwitch)
{
    const TimelineClip first = textRigTitle(QStringLiteral("First"));
    const TimelineClip second = textRigTitle(QStringLiteral("Second"));
    TextInspectorRig rig(first, { second });
    TextClipInspectorModel& model = rig.make();
    model.updateStyle([](TextClipStyle& style) { style.fontSize = 99; });
    rig.id = second.id;
    EXPECT_TRUE(model.setInputs(rig.host.textInputs(second.id)));
    ASSERT_EQ(rig.commits(), 1);
    EXPECT_EQ(rig.host.commits.last().first.id, first.id);
    EXPECT_DOUBLE_EQ(rig.host.clip(first.id).textStyle->fontSize, 99);
    EXPECT_EQ(model.workingClip().id, second.id);
    EXPECT_EQ(model.style().text, QStringLiteral("Second"));
    rig.wait(1000);
    EXPECT_EQ(rig.commits(), 1);
}

// While a burst is open the inspector edits its own latest clip, whatever the host passes in.
TEST(TextClipInspectorModel, anOpenBurstKeepsItsLiveCopyAgainstTheHost)
{
    TextInspectorRig rig(textRigTitle());
    TextClipInspectorModel& model = rig.make();
    model.updateStyle([](TextClipStyle& style) { style.fontSize = 90; });
    TextInspectorInputs stale = rig.host.textInputs(rig.id);
    stale.common.clip.textStyle->fontSize = 10;
    model.setInputs(stale);
    EXPECT_DOUBLE_EQ(model.style().fontSize, 90);
    rig.wait(200);
    model.setInputs(stale);
    EXPECT_DOUBLE_EQ(model.style().fontSize, 10) << "after the commit the host's clip shows";
}

TEST(TextClipInspectorModel, typingKeepsOrRedealsTheCaptionsWordTimings)
{
    struct Case {
        const char* name;
        ClipKind kind;
        QString typed;
        QList<CaptionWordTiming> timings; // expected
    };
    const TimelineClip caption = textRigCaption();
    const QList<CaptionWordTiming> original = caption.textStyle->wordTimings;
    ASSERT_EQ(original.size(), 3);
    const std::vector<Case> cases = {
        { "one word replaced", ClipKind::caption, QStringLiteral("one too three"), original },
        { "a fourth word", ClipKind::caption, QStringLiteral("one two three four"),
            { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 4 } } },
        { "nothing left", ClipKind::caption, QString(), {} },
        { "a title keeps whatever it had", ClipKind::title, QStringLiteral("one two three four"), original },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineClip clip = caption;
        clip.kind = c.kind;
        TextInspectorRig rig(clip);
        rig.make().updateContentText(c.typed);
        rig.wait(200);
        const TimelineClip stored = rig.stored();
        EXPECT_EQ(stored.textStyle->text, c.typed);
        EXPECT_EQ(stored.textStyle->wordTimings, c.timings);
        if (c.typed.isEmpty()) {
            const LayerTransform fitted
                = TextBoxFitting::fittedTransform(*stored.textStyle, clip.transform, 1920, 1080, true);
            EXPECT_DOUBLE_EQ(stored.transform.width, fitted.width) << "the box is fitted to nothing";
            EXPECT_DOUBLE_EQ(stored.transform.height, fitted.height);
        }
    }
}

TEST(TextClipInspectorModel, aFreeTextIsRefittedAndATextOnAPathKeepsItsBox)
{
    TimelineClip free = textRigTitle(QStringLiteral("Hi"));
    free.transform.x = 0.98; // the box hangs over the right edge
    TimelineClip onPath = free;
    onPath.id = QUuid::createUuid();
    onPath.textStyle->pathClipID = QUuid::createUuid();
    for (const TimelineClip& clip : { free, onPath }) {
        TextInspectorRig rig(clip);
        rig.make().updateStyle([](TextClipStyle& style) { style.fontSize = 140; });
        rig.wait(200);
        const LayerTransform pose = rig.stored().transform;
        if (clip.textStyle->followsPath()) {
            EXPECT_EQ(pose, clip.transform) << "a text on a path never moves";
            continue;
        }
        EXPECT_NE(pose.width, clip.transform.width) << "the box follows the bigger words";
        EXPECT_LE(pose.x + pose.width / 2, 1.0 + 1e-9) << "and stays inside the canvas";
    }
}

TEST(TextClipInspectorModel, editsLandOnTheRightKeyframeAndSelectIt)
{
    TimelineClip clip = textRigTitle();
    clip.keyframes = { textRigKeyframe(0.0, clip), textRigKeyframe(1.0, clip), textRigKeyframe(3.0, clip) };
    const QUuid atZero = clip.keyframes[0].id;
    const QUuid atOne = clip.keyframes[1].id;
    const QUuid atThree = clip.keyframes[2].id;

    struct Case {
        const char* name;
        double playhead; // timeline seconds; the clip starts at 2
        QSet<QUuid> selected;
        std::function<QSet<QUuid>(const TimelineClip& stored)> selectedAfter;
    };
    const auto just = [](QUuid id) { return [id](const TimelineClip&) { return QSet<QUuid> { id }; }; };
    const std::vector<Case> cases = {
        { "a keyframe 0.03 s from the playhead", 3.03, {}, just(atOne) },
        // The edit writes a keyframe at the clip's end, the nearest to the playhead.
        { "the playhead 1 s after the clip's end", 7.0, {},
            [atThree](const TimelineClip& stored) {
                EXPECT_EQ(stored.keyframes.size(), 4);
                EXPECT_NE(stored.keyframes.last().id, atThree);
                EXPECT_DOUBLE_EQ(stored.keyframes.last().time, 4);
                return QSet<QUuid> { stored.keyframes.last().id };
            } },
        { "stale IDs and one real one", 2.5, { QUuid::createUuid(), atZero, QUuid::createUuid() }, just(atZero) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextInspectorRig rig(clip);
        rig.host.playheadSeconds = c.playhead;
        rig.host.selectedKeyframeIDs = c.selected;
        TextClipInspectorModel& model = rig.make();
        model.updateStyle([](TextClipStyle& style) { style.colorHex = QStringLiteral("#FF0000"); });
        rig.wait(200);
        const QSet<QUuid> expected = c.selectedAfter(rig.stored());
        EXPECT_EQ(rig.host.selectedKeyframeIDs, expected);
        EXPECT_EQ(model.selectedKeyframeIDs(), expected);
        for (const LayerKeyframe& keyframe : rig.stored().keyframes)
            EXPECT_EQ(keyframe.textStyle->colorHex == QStringLiteral("#FF0000"), expected.contains(keyframe.id))
                << "keyframe at " << keyframe.time;
    }

    // Two selected keyframes show the earlier one.
    TimelineClip two = clip;
    two.keyframes[1].textStyle->fontSize = 30;
    two.keyframes[1].transform.x = 0.2;
    two.keyframes[2].textStyle->fontSize = 40;
    TextInspectorRig rig(two);
    rig.host.selectedKeyframeIDs = { atThree, atOne };
    TextClipInspectorModel& model = rig.make();
    EXPECT_DOUBLE_EQ(model.style().fontSize, 30);
    EXPECT_DOUBLE_EQ(model.editTransform().x, 0.2);
}

// An older keyframe a little before the playhead must not take over a drag that the first
// tick started in a new keyframe at the playhead.
TEST(TextClipInspectorModel, aDragStaysInTheKeyframeItCreatedAtThePlayhead)
{
    TimelineClip clip = textRigTitle();
    clip.keyframes = { textRigKeyframe(1.0, clip), textRigKeyframe(3.0, clip) };
    const QUuid older = clip.keyframes[0].id;
    TextInspectorRig rig(clip);
    rig.host.playheadSeconds = clip.start.seconds + 1.045;
    TextClipInspectorModel& model = rig.make();
    for (int i = 1; i <= 10; ++i)
        model.updateStyle([i](TextClipStyle& style) { style.fontSize = 100 + i; });
    rig.wait(200);
    const TimelineClip stored = rig.stored();
    ASSERT_EQ(stored.keyframes.size(), 3);
    const LayerKeyframe& kept = stored.keyframes[0];
    const LayerKeyframe& made = stored.keyframes[1];
    EXPECT_EQ(kept.id, older);
    EXPECT_DOUBLE_EQ(kept.textStyle->fontSize, 72);
    EXPECT_EQ(kept.transform, clip.keyframes[0].transform);
    EXPECT_NEAR(made.time, 1.045, 1e-9);
    EXPECT_DOUBLE_EQ(made.textStyle->fontSize, 110);
    EXPECT_EQ(rig.host.selectedKeyframeIDs, QSet<QUuid> { made.id });
}

TEST(TextClipInspectorModel, aCaptionShowsItsPackingFromTheBaseStyle)
{
    struct Case {
        const char* name;
        qint64 maxWords;
        double spoken;
        double upcoming;
        double shownSpoken;
        double shownUpcoming;
    };
    const std::vector<Case> cases = {
        { "one word at a time hides the other roles", 1, 1.0, 0.42, 0, 0 },
        { "hidden roles come back without a word limit", 0, 0.02, 0.01, 1.0, 0.42 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineClip clip = textRigCaption();
        clip.textStyle->maxWords = c.maxWords;
        clip.textStyle->spokenWord.opacity = c.spoken;
        clip.textStyle->upcomingWord.opacity = c.upcoming;
        TextInspectorRig rig(clip);
        const TextClipStyle shown = rig.make().style();
        EXPECT_DOUBLE_EQ(shown.spokenWord.opacity, c.shownSpoken);
        EXPECT_DOUBLE_EQ(shown.upcomingWord.opacity, c.shownUpcoming);
    }
    TimelineClip keyed = textRigCaption();
    keyed.textStyle->maxLines = 2;
    keyed.keyframes = { textRigKeyframe(0.5, keyed) };
    keyed.keyframes[0].textStyle->maxLines = 3;
    TextInspectorRig rig(keyed);
    rig.host.selectedKeyframeIDs = { keyed.keyframes[0].id };
    EXPECT_EQ(rig.make().style().maxLines, 2);
}

TEST(TextClipInspectorModel, layoutEditsKeepTheAlignedEdge)
{
    using A = TextClipStyle::Alignment;
    using V = TextClipStyle::VerticalAnchor;
    struct Case {
        const char* name;
        ClipKind kind;
        BoxSizing sizing;
        A alignment;
        V vertical;
        std::function<void(TextClipInspectorModel& model)> act;
        LayerTransform expected; // x, y, width, height checked
        BoxSizing sizingAfter;
    };
    const auto box = [](double x, double y, double width, double height) {
        LayerTransform pose;
        pose.x = x;
        pose.y = y;
        pose.width = width;
        pose.height = height;
        return pose;
    };
    const auto width = [](double w) { return [w](TextClipInspectorModel& model) { model.setBoxWidth(w); }; };
    const auto height = [](double h) { return [h](TextClipInspectorModel& model) { model.setBoxHeight(h); }; };
    const auto anchor
        = [](TextClipStyle::CanvasAnchor a) { return [a](TextClipInspectorModel& model) { model.applyAnchor(a); }; };
    const std::vector<Case> cases = {
        { "a title's width of 2.0", ClipKind::title, BoxSizing::fixed, A::center, V::middle, width(2.0),
            box(0.5, 0.5, 1.5, 0.2), BoxSizing::fixed },
        { "a caption's width of 2.0", ClipKind::caption, BoxSizing::fixed, A::center, V::middle, width(2.0),
            box(0.5, 0.5, 1.0, 0.2), BoxSizing::fixed },
        { "a width of 0.05", ClipKind::title, BoxSizing::fixed, A::center, V::middle, width(0.05),
            box(0.5, 0.5, 0.12, 0.2), BoxSizing::fixed },
        { "left edge kept", ClipKind::title, BoxSizing::fixed, A::left, V::middle, width(0.6), box(0.6, 0.5, 0.6, 0.2),
            BoxSizing::fixed },
        { "right edge kept", ClipKind::title, BoxSizing::fixed, A::right, V::middle, width(0.6),
            box(0.4, 0.5, 0.6, 0.2), BoxSizing::fixed },
        { "centre kept", ClipKind::title, BoxSizing::fixed, A::center, V::middle, width(0.6), box(0.5, 0.5, 0.6, 0.2),
            BoxSizing::fixed },
        { "top edge kept", ClipKind::title, BoxSizing::autoWidth, A::center, V::top, height(0.4),
            box(0.5, 0.6, 0.4, 0.4), BoxSizing::fixed },
        { "bottom edge kept", ClipKind::title, BoxSizing::autoHeight, A::center, V::bottom, height(0.4),
            box(0.5, 0.4, 0.4, 0.4), BoxSizing::fixed },
        { "topLeft", ClipKind::title, BoxSizing::fixed, A::center, V::middle,
            anchor(TextClipStyle::CanvasAnchor::topLeft), box(0.2, 0.1, 0.4, 0.2), BoxSizing::fixed },
        { "bottomRight", ClipKind::title, BoxSizing::fixed, A::center, V::middle,
            anchor(TextClipStyle::CanvasAnchor::bottomRight), box(0.8, 0.9, 0.4, 0.2), BoxSizing::fixed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineClip clip = textRigTitle();
        clip.kind = c.kind;
        clip.textStyle->boxSizing = c.sizing;
        clip.textStyle->alignment = c.alignment;
        clip.textStyle->verticalAlign = c.vertical;
        TextInspectorRig rig(clip);
        TextClipInspectorModel& model = rig.make();
        c.act(model);
        rig.wait(200);
        const TimelineClip stored = rig.stored();
        EXPECT_NEAR(stored.transform.x, c.expected.x, 1e-9);
        EXPECT_NEAR(stored.transform.y, c.expected.y, 1e-9);
        EXPECT_NEAR(stored.transform.width, c.expected.width, 1e-9);
        EXPECT_NEAR(stored.transform.height, c.expected.height, 1e-9);
        EXPECT_EQ(stored.textStyle->boxSizing, c.sizingAfter);
    }

    // A width edit turns a hugging box into one whose height follows the lines.
    TimelineClip hugging = textRigTitle();
    TextInspectorRig rig(hugging);
    rig.make().setBoxWidth(0.5);
    rig.wait(200);
    EXPECT_EQ(rig.stored().textStyle->boxSizing, BoxSizing::autoHeight);
    EXPECT_DOUBLE_EQ(rig.stored().transform.width, 0.5);

    // The anchors set the alignment too.
    EXPECT_EQ(rig.stored().textStyle->alignment, A::center);
    rig.model->applyAnchor(TextClipStyle::CanvasAnchor::bottomRight);
    EXPECT_EQ(rig.model->style().alignment, A::right);
    EXPECT_EQ(rig.model->style().verticalAlign, V::bottom);
}

TEST(TextClipInspectorModel, anAnchorLightsWhereThePoseSits)
{
    using Anchor = TextClipStyle::CanvasAnchor;
    LayerTransform wide;
    wide.width = 1.2;
    wide.height = 0.2;
    wide.x = 0.5;
    wide.y = 0.5;
    for (Anchor anchor : { Anchor::left, Anchor::center, Anchor::right })
        EXPECT_TRUE(TextClipInspectorModel::anchorLit(anchor, wide)) << "a box wider than the canvas";
    EXPECT_FALSE(TextClipInspectorModel::anchorLit(Anchor::top, wide));

    LayerTransform box;
    box.width = 0.4;
    box.height = 0.2;
    for (const auto& [offset, lit] : { std::pair { 0.03, true }, std::pair { 0.04, false } }) {
        box.x = 0.2 + offset;
        box.y = 0.1 + offset;
        EXPECT_EQ(TextClipInspectorModel::anchorLit(Anchor::topLeft, box), lit) << offset;
    }

    // Placing a box 1.2 wide at "left" centres it and keeps its width.
    TimelineClip clip = textRigTitle();
    clip.transform = wide;
    clip.transform.x = 0.1;
    TextInspectorRig rig(clip);
    rig.make().applyAnchor(Anchor::left);
    EXPECT_DOUBLE_EQ(rig.model->editTransform().x, 0.5);
    EXPECT_DOUBLE_EQ(rig.model->editTransform().width, 1.2);
}

TEST(TextClipInspectorModel, poseButtonsAndTheKeyframeHint)
{
    TimelineClip clip = textRigTitle();
    clip.transform.x = 0.3;
    clip.transform.rotation = 30;
    clip.transform.rotateX = 10;
    clip.transform.opacity = 0.5;
    clip.transform.flipHorizontal = true;
    TextInspectorRig rig(clip);
    TextClipInspectorModel& model = rig.make();
    EXPECT_EQ(model.keyframeHint(), QString()) << "no keyframes, no hint";
    model.resetPose();
    LayerTransform pose = model.editTransform();
    EXPECT_DOUBLE_EQ(pose.x, 0.3);
    EXPECT_DOUBLE_EQ(pose.width, 0.4);
    EXPECT_DOUBLE_EQ(pose.rotation, 0);
    EXPECT_DOUBLE_EQ(pose.rotateX, 0);
    EXPECT_DOUBLE_EQ(pose.opacity, 1);
    EXPECT_DOUBLE_EQ(pose.perspective, 0.35);
    EXPECT_FALSE(pose.flipHorizontal);

    model.setPerspective(0.6);
    EXPECT_DOUBLE_EQ(model.editTransform().rotateY, 12) << "a flat box is tilted so the perspective shows";
    model.editPose([&] {
        LayerTransform tilted = model.editTransform();
        tilted.rotateX = 5;
        tilted.rotateY = 0;
        return tilted;
    }());
    model.setPerspective(0.7);
    EXPECT_DOUBLE_EQ(model.editTransform().rotateY, 0);
    EXPECT_DOUBLE_EQ(model.editTransform().rotateX, 5);
    model.setOpacity(0.01);
    EXPECT_DOUBLE_EQ(model.editTransform().opacity, 0.05);

    TimelineClip keyed = textRigTitle();
    keyed.keyframes = { textRigKeyframe(0, keyed), textRigKeyframe(1, keyed), textRigKeyframe(2, keyed) };
    const std::vector<std::pair<QSet<QUuid>, QString>> hints = {
        { { keyed.keyframes[0].id }, QStringLiteral("Editing 1 selected key") },
        { { keyed.keyframes[0].id, keyed.keyframes[1].id, keyed.keyframes[2].id },
            QStringLiteral("Editing 3 selected keys") },
        { {}, QStringLiteral("Editing pose at playhead · select a key to edit that pose") },
    };
    for (const auto& [selected, hint] : hints) {
        TextInspectorRig keyedRig(keyed);
        keyedRig.host.selectedKeyframeIDs = selected;
        EXPECT_EQ(keyedRig.make().keyframeHint(), hint);
    }
}

TEST(TextClipInspectorModel, typographyAndMotionEdits)
{
    // A caption with five words a layer: "Auto" stores 0 and re-packs at once.
    TimelineClip five = textRigCaption();
    five.textStyle->maxWords = 5;
    five.textStyle->boxSizing = BoxSizing::fixed;
    TextInspectorRig rig(five);
    TextClipInspectorModel& model = rig.make();
    model.updateStyle([](TextClipStyle& style) { style.maxWords = 0; });
    EXPECT_EQ(rig.commits(), 1);
    EXPECT_EQ(rig.stored().textStyle->maxWords, 0);
    EXPECT_EQ(rig.stored().textStyle->boxSizing, BoxSizing::fixed);

    // A "Max words" drag from 2 to 5 commits at each whole number.
    model.updateStyle([](TextClipStyle& style) { style.maxWords = 2; });
    const int before = rig.commits();
    for (qint64 words : { 3, 3, 4, 4, 5 })
        model.updateStyle([words](TextClipStyle& style) { style.maxWords = words; });
    EXPECT_EQ(rig.commits(), before + 3) << "3, 4 and 5; a repeat is an ordinary edit";
    rig.wait(200);
    EXPECT_EQ(rig.commits(), before + 3) << "a repeat went out with the next whole number's commit";
    EXPECT_EQ(rig.stored().textStyle->maxWords, 5);

    // "None" keeps the stored duration for the next motion.
    TextInspectorRig title(textRigTitle());
    TextClipInspectorModel& titleModel = title.make();
    titleModel.updateStyle([](TextClipStyle& style) { style.entranceDuration = 1.2; });
    titleModel.updateStyle([](TextClipStyle& style) { style.entrance = TextClipStyle::Motion::none; });
    titleModel.updateStyle([](TextClipStyle& style) { style.entrance = TextClipStyle::Motion::slideUp; });
    EXPECT_DOUBLE_EQ(titleModel.style().entranceDuration, 1.2);
    EXPECT_EQ(titleModel.style().entrance, TextClipStyle::Motion::slideUp);
}

TEST(TextFonts, theFontMenuListsSystemThenElevenNames)
{
    const QStringList recommended = TextFonts::recommendedFamilies();
    ASSERT_EQ(recommended.size(), 12);
    EXPECT_EQ(recommended.first(), QString());
    EXPECT_EQ(recommended.count(QString()), 1);
    EXPECT_EQ(recommended.at(10), QStringLiteral("Menlo"));
    const QStringList installed = TextFonts::installedFamilies();
    EXPECT_FALSE(installed.isEmpty());
    for (qsizetype i = 1; i < installed.size(); ++i)
        EXPECT_LE(installed[i - 1].compare(installed[i], Qt::CaseInsensitive), 0) << installed[i].toStdString();
}

// A burst still waiting when the user undoes or runs a command goes out first, so the
// other change is never reverted by the late commit.
TEST(TextClipInspectorModel, aWaitingBurstNeverOverwritesAnUndoOrACommand)
{
    TextInspectorRig rig(textRigTitle());
    TextClipInspectorModel& model = rig.make();
    const int steps = rig.host.undoCount();
    for (double size : { 80.0, 90.0, 100.0 })
        model.updateStyle([size](TextClipStyle& style) { style.fontSize = size; });
    rig.wait(100);
    rig.host.app().undo();
    EXPECT_EQ(rig.host.undoCount(), steps);
    EXPECT_DOUBLE_EQ(rig.stored().textStyle->fontSize, 72) << "the undo took back exactly the drag";
    rig.wait(1000);
    EXPECT_DOUBLE_EQ(rig.stored().textStyle->fontSize, 72) << "no late commit";
    rig.host.app().redo();
    EXPECT_DOUBLE_EQ(rig.stored().textStyle->fontSize, 100);

    model.updateStyle([](TextClipStyle& style) { style.fontSize = 120; });
    rig.wait(100);
    TimelineClip moved = rig.stored();
    moved.start = MediaTime(3.5);
    ASSERT_TRUE(rig.host.app().perform(std::make_shared<ModifyClipCommand>(moved)));
    rig.wait(1000);
    EXPECT_DOUBLE_EQ(rig.stored().start.seconds, 3.5) << "the move is kept";
    EXPECT_DOUBLE_EQ(rig.stored().textStyle->fontSize, 120);
    rig.host.app().undo();
    EXPECT_DOUBLE_EQ(rig.stored().start.seconds, 2);
    EXPECT_DOUBLE_EQ(rig.stored().textStyle->fontSize, 120);
    rig.host.app().undo();
    EXPECT_DOUBLE_EQ(rig.stored().textStyle->fontSize, 100);
}

} // namespace
} // namespace velotrine
