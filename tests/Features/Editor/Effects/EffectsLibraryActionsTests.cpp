#include "App/AppStateTestHarness.h"
#include "Core/Commands/EditorCommand.h"
#include "Core/EditorSettingsStore.h"
#include "Core/SavedPresets.h"
#include "Core/Text/TextBoxFitting.h"
#include "Core/Timeline/TimelineTestClips.h"
#include "Features/Editor/Effects/EffectsLibraryActions.h"
#include "Features/Editor/Effects/EffectsLibraryRules.h"

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

// The editor around the actions: a playhead, a selection the selection callback replaces, and
// the names of the commands each click added to the history.
struct EffectsEditor {
    explicit EffectsEditor(const QList<TimelineClip>& clips)
    {
        VelotrineProject project = titledProject(QStringLiteral("Effects"));
        project.canvas.width = 1920;
        project.canvas.height = 1080;
        project.timeline.clips = clips;
        state = &harness.openWith(QStringLiteral("Effects.zephyrcut"), project);
        EffectsLibraryActions::Inputs inputs;
        inputs.playheadSeconds = [this] { return playhead; };
        inputs.selectedClipIDs = [this] { return selected; };
        inputs.onSelectClip = [this](const QUuid& id) {
            selected = { id };
            ++selections;
        };
        actions = std::make_unique<EffectsLibraryActions>(*state, std::move(inputs));
        historyBefore = state->commandStack().undoStack().size();
        revisionBefore = state->previewRevision();
    }

    // The commands added since the last call, and the preview revisions advanced.
    QStringList newCommands()
    {
        QStringList names;
        const auto& stack = state->commandStack().undoStack();
        for (qsizetype index = historyBefore; index < stack.size(); ++index)
            names << stack[index]->name();
        historyBefore = stack.size();
        return names;
    }
    std::uint64_t newRevisions()
    {
        const std::uint64_t advanced = state->previewRevision() - revisionBefore;
        revisionBefore = state->previewRevision();
        return advanced;
    }

    const QList<TimelineClip>& clips() const { return state->currentProject()->timeline.clips; }
    const TimelineClip* clip(const QUuid& id) const
    {
        for (const TimelineClip& clip : clips()) {
            if (clip.id == id)
                return &clip;
        }
        return nullptr;
    }
    QList<TimelineClip> ofKind(ClipKind kind) const
    {
        QList<TimelineClip> found;
        for (const TimelineClip& clip : clips()) {
            if (clip.kind == kind)
                found << clip;
        }
        return found;
    }

    AppStateHarness harness;
    AppState* state = nullptr;
    std::unique_ptr<EffectsLibraryActions> actions;
    double playhead = 0;
    QSet<QUuid> selected;
    int selections = 0;
    qsizetype historyBefore = 0;
    std::uint64_t revisionBefore = 0;
};

TimelineClip effectsTitle(int n, double start, const QString& text)
{
    TimelineClip clip = timelineClip(n, TrackKind::overlays, start, 3, 0, ClipKind::title);
    clip.textStyle = TextClipStyle::titleDefault(text);
    clip.label = text;
    clip.transform = layerBox(0.3, 0.2, 0.4, 0.1);
    return clip;
}

TimelineClip effectsCaption(int n, double start, const QString& text, std::optional<QUuid> parent = std::nullopt)
{
    TimelineClip clip = timelineClip(n, TrackKind::captions, start, 2, 0, ClipKind::caption);
    clip.textStyle = TextClipStyle::subtitleDefault(text);
    clip.textStyle->wordTimings = TextClipStyle::evenWordTimings(text, 2);
    clip.label = text;
    clip.parentID = parent;
    clip.transform = layerBox(0.5, 0.9, 0.78, 0.12);
    return clip;
}

const EffectPresets::TextPreset& presetWhere(bool withBox)
{
    for (const EffectPresets::TextPreset& preset : EffectPresets::text()) {
        if (!preset.style.backgroundHex && bool(preset.width && preset.height) == withBox)
            return preset;
    }
    ADD_FAILURE() << "no text preset " << (withBox ? "with" : "without") << " a box";
    return EffectPresets::text().first();
}

TEST(EffectsLibraryActions, aTextPresetRestylesTheSelectedTitlesInOneStep)
{
    EffectsEditor editor({ effectsTitle(1, 0, QStringLiteral("One")), effectsTitle(2, 4, QStringLiteral("Two")),
        effectsCaption(3, 0, QStringLiteral("Leave me")) });
    editor.selected = { clipId(1), clipId(2), clipId(3) };
    const TimelineClip captionBefore = *editor.clip(clipId(3));
    const EffectPresets::TextPreset& preset = presetWhere(false);
    editor.actions->applyText(preset);
    EXPECT_EQ(editor.newCommands(), QStringList { QStringLiteral("ReplaceClips") });
    EXPECT_EQ(editor.newRevisions(), 1u);
    for (const int n : { 1, 2 }) {
        const TimelineClip& title = *editor.clip(clipId(n));
        EXPECT_EQ(title.textStyle->colorHex, preset.style.colorHex);
        EXPECT_EQ(title.textStyle->entrance, preset.style.entrance);
        EXPECT_EQ(title.textStyle->text, n == 1 ? QStringLiteral("One") : QStringLiteral("Two"));
        EXPECT_EQ(title.transform, layerBox(0.3, 0.2, 0.4, 0.1)) << "the box stays";
    }
    EXPECT_EQ(*editor.clip(clipId(3)), captionBefore);
    EXPECT_EQ(editor.selections, 0) << "the selection stays";
    editor.state->undo();
    EXPECT_EQ(editor.clip(clipId(1))->textStyle, TextClipStyle::titleDefault(QStringLiteral("One")));
}

TEST(EffectsLibraryActions, withOnlyACaptionSelectedATextPresetAddsATitleOfItsWords)
{
    EffectsEditor editor({ effectsCaption(1, 10, QStringLiteral("Hello world")) });
    editor.selected = { clipId(1) };
    editor.playhead = 12.5;
    editor.actions->applyText(presetWhere(false));
    EXPECT_EQ(editor.newCommands(), (QStringList { QStringLiteral("AddTitle"), QStringLiteral("ModifyClip") }));
    EXPECT_EQ(editor.newRevisions(), 1u) << "one redraw for the click";
    const QList<TimelineClip> titles = editor.ofKind(ClipKind::title);
    ASSERT_EQ(titles.size(), 1);
    const TimelineClip& title = titles.first();
    EXPECT_EQ(title.textStyle->text, QStringLiteral("Hello world"));
    EXPECT_DOUBLE_EQ(title.start.seconds, 12.5);
    EXPECT_DOUBLE_EQ(title.duration.seconds, 3);
    EXPECT_FALSE(title.parentID);
    EXPECT_EQ(editor.selected, QSet<QUuid> { title.id });
}

TEST(EffectsLibraryActions, aNewTitleIsSizedAndPlacedByThePreset)
{
    for (const bool withBox : { true, false }) {
        SCOPED_TRACE(withBox ? "a preset box" : "a box fitted to the text");
        EffectsEditor editor({});
        const EffectPresets::TextPreset& preset = presetWhere(withBox);
        editor.actions->applyText(preset);
        const QList<TimelineClip> titles = editor.ofKind(ClipKind::title);
        ASSERT_EQ(titles.size(), 1);
        const TimelineClip& title = titles.first();
        const TextClipStyle::AnchorPoint centre
            = TextClipStyle::anchorCenter(preset.anchor, title.transform.width, title.transform.height, 0);
        EXPECT_NEAR(title.transform.x, centre.x, 1e-9);
        EXPECT_NEAR(title.transform.y, centre.y, 1e-9);
        if (withBox) {
            EXPECT_DOUBLE_EQ(title.transform.width, *preset.width);
            EXPECT_DOUBLE_EQ(title.transform.height, *preset.height);
            EXPECT_EQ(title.textStyle->boxSizing, TextClipStyle::BoxSizing::fixed);
        } else {
            EXPECT_EQ(title.textStyle->boxSizing, preset.style.boxSizing);
            const LayerTransform fitted
                = TextBoxFitting::fittedTransform(*title.textStyle, title.transform, 1920, 1080, true);
            EXPECT_NEAR(fitted.width, title.transform.width, 1e-9) << "fitted to its text";
            EXPECT_NEAR(fitted.height, title.transform.height, 1e-9);
            EXPECT_GE(title.transform.x - title.transform.width / 2, -1e-9) << "on the canvas";
            EXPECT_LE(title.transform.x + title.transform.width / 2, 1 + 1e-9);
        }
    }
}

TEST(EffectsLibraryActions, aCaptionPresetAddsAFirstCaptionThenRestylesIt)
{
    EffectsEditor editor({});
    editor.playhead = 4;
    const EffectPresets::CaptionPreset& first = EffectPresets::captions().first();
    editor.actions->applyCaptionPreset(first);
    EXPECT_EQ(editor.newCommands(), (QStringList { QStringLiteral("AddSubtitle"), QStringLiteral("ModifyClip") }));
    EXPECT_EQ(editor.newRevisions(), 1u);
    QList<TimelineClip> captions = editor.ofKind(ClipKind::caption);
    ASSERT_EQ(captions.size(), 1);
    const TimelineClip caption = captions.first();
    EXPECT_DOUBLE_EQ(caption.start.seconds, 4);
    EXPECT_DOUBLE_EQ(caption.duration.seconds, 3);
    LayerTransform started = caption.transform;
    started.width = first.effectiveWidth();
    const LayerTransform fitted = TextBoxFitting::fittedTransform(*caption.textStyle, started, 1920, 1080, true);
    EXPECT_NEAR(caption.transform.width, fitted.width, 1e-9);
    EXPECT_NEAR(caption.transform.height, fitted.height, 1e-9);
    EXPECT_NEAR(caption.transform.x, 0.5, 1e-9);
    EXPECT_NEAR(caption.transform.y, 1 - caption.transform.height / 2, 1e-9);
    EXPECT_EQ(editor.selected, QSet<QUuid> { caption.id });

    const EffectPresets::CaptionPreset& second = EffectPresets::captions().at(1);
    editor.actions->applyCaptionPreset(second);
    EXPECT_EQ(editor.newCommands(), QStringList { QStringLiteral("ApplyCaptions") });
    EXPECT_EQ(editor.newRevisions(), 1u);
    captions = editor.ofKind(ClipKind::caption);
    ASSERT_FALSE(captions.isEmpty());
    EXPECT_EQ(captions.first().textStyle->colorHex, second.style.colorHex);
    EXPECT_EQ(editor.selected, QSet<QUuid> { captions.first().id });
}

TEST(EffectsLibraryActions, aCaptionPresetRestylesEveryTopLevelCaptionInOneStep)
{
    QList<TimelineClip> clips;
    for (int n = 1; n <= 5; ++n)
        clips << effectsCaption(n, (n - 1) * 2.5, QStringLiteral("Caption number %1").arg(n));
    EffectsEditor editor(clips);
    editor.selected = { clipId(3) };
    const QList<TimelineClip> before = editor.clips();
    const EffectPresets::CaptionPreset& preset = EffectPresets::captions().at(2);
    editor.actions->applyCaptionPreset(preset);
    EXPECT_EQ(editor.newCommands(), QStringList { QStringLiteral("ApplyCaptions") });
    const QList<TimelineClip> captions = editor.ofKind(ClipKind::caption);
    ASSERT_GE(captions.size(), 5);
    QStringList words;
    for (const TimelineClip& caption : captions) {
        EXPECT_EQ(caption.textStyle->colorHex, preset.style.colorHex);
        EXPECT_NE(caption.id, clipId(1)) << "every old caption was replaced";
        words << caption.textStyle->text;
    }
    EXPECT_TRUE(words.join(u' ').contains(QStringLiteral("number 5")));
    EXPECT_EQ(editor.selected, QSet<QUuid> { captions.first().id });
    editor.state->undo();
    EXPECT_EQ(editor.clips(), before);
}

TEST(EffectsLibraryActions, groupedCaptionsAreNotCounted)
{
    TimelineClip group = timelineClip(9, TrackKind::overlays, 0, 10, 0, ClipKind::group);
    EffectsEditor editor({ group, effectsCaption(1, 0, QStringLiteral("Inside"), group.id) });
    editor.actions->applyCaptionPreset(EffectPresets::captions().first());
    EXPECT_EQ(editor.newCommands(), (QStringList { QStringLiteral("AddSubtitle"), QStringLiteral("ModifyClip") }));
    int topLevel = 0;
    for (const TimelineClip& caption : editor.ofKind(ClipKind::caption))
        topLevel += caption.parentID ? 0 : 1;
    EXPECT_EQ(topLevel, 1);
    EXPECT_EQ(editor.clip(clipId(1))->textStyle->text, QStringLiteral("Inside"));
}

TEST(EffectsLibraryActions, aSavedStyleWithoutTextAddsAnEmptyCaption)
{
    EffectsEditor editor({});
    SavedCaptionStyle saved;
    saved.id = QUuid::createUuid();
    saved.name = QStringLiteral("Blank");
    saved.style = TextClipStyle::subtitleDefault(QString());
    editor.actions->applyCaptionPreset(EffectsLibraryRules::captionPresetFromSaved(saved));
    const QList<TimelineClip> captions = editor.ofKind(ClipKind::caption);
    ASSERT_EQ(captions.size(), 1);
    EXPECT_EQ(captions.first().textStyle->text, QString());
    EXPECT_EQ(captions.first().label.value_or(QStringLiteral("none")), QString());
}

TEST(EffectsLibraryActions, aLookGradesTheSelectedGradableClipsOrTheClipUnderThePlayhead)
{
    const TimelineClip screen = numberedScreenClip(1, 0, 10);
    const TimelineClip music = timelineClip(2, TrackKind::music, 0, 10, 0, ClipKind::music);
    const TimelineClip imageA = timelineClip(3, TrackKind::images, 0, 4, 0, ClipKind::image);
    const TimelineClip imageB = timelineClip(4, TrackKind::images, 4, 4, 0, ClipKind::image);
    const TimelineClip imageC = timelineClip(5, TrackKind::images, 8, 4, 0, ClipKind::image);
    const TimelineClip caption = effectsCaption(6, 0, QStringLiteral("Words"));
    const EffectPresets::VideoPreset& preset = EffectPresets::video().at(1);
    struct Case {
        const char* name;
        QSet<QUuid> selected;
        double playhead;
        QList<QUuid> graded;
    };
    const Case cases[] = {
        { "a screen clip and music", { screen.id, music.id }, 0, { screen.id } },
        { "three images", { imageC.id, imageA.id, imageB.id }, 0, { imageA.id, imageB.id, imageC.id } },
        { "only a caption", { caption.id }, 5, { screen.id } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectsEditor editor({ screen, music, imageA, imageB, imageC, caption });
        editor.selected = c.selected;
        editor.playhead = c.playhead;
        editor.actions->applyVideo(preset);
        EXPECT_EQ(editor.newCommands(), QStringList { QStringLiteral("ReplaceClips") });
        EXPECT_EQ(editor.newRevisions(), 1u);
        for (const TimelineClip& clip : editor.clips())
            EXPECT_EQ(clip.look == preset.look, c.graded.contains(clip.id)) << clip.id.toString().toStdString();
        EXPECT_EQ(editor.selected, QSet<QUuid> { c.graded.first() });
    }
}

TEST(EffectsLibraryActions, aLookWithoutATargetDoesNothing)
{
    EffectsEditor editor(
        { timelineClip(1, TrackKind::music, 0, 10, 0, ClipKind::music), numberedScreenClip(2, 20, 5) });
    editor.selected = { clipId(1) };
    editor.playhead = 5;
    editor.actions->applyVideo(EffectPresets::video().at(1));
    EXPECT_TRUE(editor.newCommands().isEmpty());
    EXPECT_EQ(editor.newRevisions(), 0u);
    EXPECT_EQ(editor.selections, 0);
}

TEST(EffectsLibraryActions, aLookReplacesEveryValueOfTheOldOne)
{
    TimelineClip screen = numberedScreenClip(1, 0, 10);
    screen.look = ClipLook { 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3 };
    EffectsEditor editor({ screen });
    editor.selected = { screen.id };
    EffectPresets::VideoPreset preset = EffectPresets::video().at(1);
    preset.look = ClipLook { 0.1, 0, 0, 0, 0, 0, 0 };
    editor.actions->applyVideo(preset);
    EXPECT_EQ(editor.clip(screen.id)->look, preset.look);
}

TEST(EffectsLibraryActions, nothingHappensWithoutAProject)
{
    AppStateHarness harness;
    AppState& state = harness.start();
    int selections = 0;
    EffectsLibraryActions actions(
        state, { [] { return 1.0; }, [] { return QSet<QUuid>(); }, [&selections](const QUuid&) { ++selections; } });
    const std::uint64_t revision = state.previewRevision();
    actions.applyText(EffectPresets::text().first());
    actions.applyCaptionPreset(EffectPresets::captions().first());
    actions.applyVideo(EffectPresets::video().first());
    EXPECT_EQ(state.previewRevision(), revision);
    EXPECT_EQ(selections, 0);
    EXPECT_FALSE(state.currentProject());
}

} // namespace
} // namespace velotrine::test
