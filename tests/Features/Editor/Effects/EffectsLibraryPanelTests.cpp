#include "App/AppStateTestHarness.h"
#include "App/DesignSystem/FastTooltip.h"
#include "Core/EditorSettingsStore.h"
#include "Core/SavedPresets.h"
#include "Core/Timeline/TimelineTestClips.h"
#include "Features/Editor/Effects/EffectsLibraryPanel.h"
#include "Features/Editor/Effects/PresetTile.h"
#include "Features/Editor/Effects/PreviewRenderQueue.h"
#include "Features/Editor/Effects/TextEffectPreview.h"
#include "Features/Editor/Effects/VideoLookPreview.h"
#include "Support/TestSupport.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

using Category = EffectsLibraryCategory;

SavedCaptionStyle savedPanelStyle(const QString& name, qint64 maxLines = 2)
{
    SavedCaptionStyle saved;
    saved.id = QUuid::createUuid();
    saved.name = name;
    saved.style = TextClipStyle::subtitleDefault(QStringLiteral("Subtitle"));
    saved.style.maxLines = maxLines;
    saved.createdAt = QDateTime::fromSecsSinceEpoch(1000000, Qt::UTC);
    return saved;
}

// The panel of a project with a title, a caption and a screen clip, over a selection the test
// sets and the panel's selection callback replaces.
struct PanelEditor {
    explicit PanelEditor(const QList<SavedCaptionStyle>& saved = {})
    {
        TimelineClip title = timelineClip(1, TrackKind::overlays, 0, 5, 0, ClipKind::title);
        title.textStyle = TextClipStyle::titleDefault(QStringLiteral("Hello"));
        TimelineClip caption = timelineClip(2, TrackKind::captions, 0, 3, 0, ClipKind::caption);
        caption.textStyle = TextClipStyle::subtitleDefault(QStringLiteral("Spoken words"));
        VelotrineProject project = titledProject(QStringLiteral("Panel"));
        project.timeline.clips = { title, caption, numberedScreenClip(3, 0, 10) };
        state = &harness.openWith(QStringLiteral("Panel.zephyrcut"), project);
        state->editorSettings().setSavedCaptionStyles(saved);
        EffectsLibraryActions::Inputs inputs;
        inputs.playheadSeconds = [] { return 1.0; };
        inputs.selectedClipIDs = [this] { return selected; };
        inputs.onSelectClip = [this](const QUuid& id) { selected = { id }; };
        panel = std::make_unique<EffectsLibraryPanel>(*state, std::move(inputs));
        panel->resize(240, 600);
    }

    PresetTile* tile(Category category, const QString& name) const
    {
        for (PresetTile* tile : panel->tiles(category)) {
            if (tile->objectName() == name)
                return tile;
        }
        ADD_FAILURE() << "no tile " << name.toStdString();
        return nullptr;
    }

    AppStateHarness harness;
    AppState* state = nullptr;
    QSet<QUuid> selected;
    std::unique_ptr<EffectsLibraryPanel> panel;
};

TEST(EffectsLibraryPanel, startsInTextAndFollowsTheSelection)
{
    PanelEditor editor;
    editor.selected = { clipId(1) };
    EXPECT_EQ(editor.panel->category(), Category::text);
    editor.selected = { clipId(2) };
    editor.panel->show();
    EXPECT_EQ(editor.panel->category(), Category::captions) << "synced when shown";
    editor.selected = { clipId(3) };
    editor.panel->syncCategoryFromSelection();
    EXPECT_EQ(editor.panel->category(), Category::media);
    editor.selected = {};
    editor.panel->syncCategoryFromSelection();
    EXPECT_EQ(editor.panel->category(), Category::media) << "nothing selected: unchanged";
}

TEST(EffectsLibraryPanel, listsTheTablesInOrder)
{
    PanelEditor editor({ savedPanelStyle(QStringLiteral("Mine")) });
    QStringList expectedText;
    for (const EffectPresets::TextPreset& preset : EffectPresets::text()) {
        if (!preset.style.backgroundHex)
            expectedText << QStringLiteral("text-") + preset.id;
    }
    ASSERT_LT(expectedText.size(), EffectPresets::text().size()) << "the table has presets with a box";
    QStringList shown;
    for (const PresetTile* tile : editor.panel->tiles(Category::text))
        shown << tile->objectName();
    EXPECT_EQ(shown, expectedText);

    const QList<PresetTile*> rows = editor.panel->tiles(Category::captions);
    ASSERT_EQ(rows.size(), EffectPresets::captions().size() + 1);
    const EffectPresets::CaptionPreset& first = EffectPresets::captions().first();
    EXPECT_EQ(rows.first()->toolTipText(), first.title + QStringLiteral(" \u2014 ") + first.subtitle);
    EXPECT_EQ(rows.first()->accessibleName(), first.title);
    EXPECT_EQ(rows.first()->accessibleDescription(), first.subtitle);
    EXPECT_EQ(rows.first()->badge(), first.packingLabel());
    EXPECT_EQ(rows.last()->title(), QStringLiteral("Mine"));
    EXPECT_EQ(rows.last()->badge(), QStringLiteral("2 lines"));
    EXPECT_EQ(editor.panel->tiles(Category::media).size(), EffectPresets::video().size());
}

TEST(EffectsLibraryPanel, clickingATileAppliesItsPreset)
{
    PanelEditor editor;
    editor.panel->show();
    editor.selected = { clipId(1) };
    const EffectPresets::TextPreset& preset = *std::find_if(EffectPresets::text().cbegin(),
        EffectPresets::text().cend(), [](const EffectPresets::TextPreset& p) { return !p.style.backgroundHex; });
    PresetTile* tile = editor.tile(Category::text, QStringLiteral("text-") + preset.id);
    ASSERT_TRUE(tile);
    editor.panel->setCategory(Category::text);
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(tile->width() / 2, 20));
    EXPECT_EQ(editor.state->commandStack().undoStack().last()->name(), QStringLiteral("ReplaceClips"));
    EXPECT_EQ(editor.state->currentProject()->timeline.clips.first().textStyle->colorHex, preset.style.colorHex);
}

TEST(EffectsLibraryPanel, aSavedStyleIsDeletedFromItsMenuAtOnce)
{
    const SavedCaptionStyle lower = savedPanelStyle(QStringLiteral("Lower third"));
    const SavedCaptionStyle other = savedPanelStyle(QStringLiteral("Other"));
    PanelEditor editor({ lower, other });
    editor.panel->show();
    QMenu* menu = editor.panel->showSavedStyleMenu(lower, QPoint(10, 10));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Delete \u201CLower third\u201D"));
    menu->actions().first()->trigger();
    ASSERT_EQ(editor.state->editorSettings().savedCaptionStyles().size(), 1);
    EXPECT_EQ(editor.state->editorSettings().savedCaptionStyles().first().name, QStringLiteral("Other"));
    EditorSettingsStore reread(editor.harness.defaults());
    ASSERT_EQ(reread.savedCaptionStyles().size(), 1) << "the preferences hold the change";
    EXPECT_EQ(reread.savedCaptionStyles().first().id, other.id);
    const QList<PresetTile*> rows = editor.panel->tiles(Category::captions);
    EXPECT_EQ(rows.last()->title(), QStringLiteral("Other"));
    EXPECT_EQ(rows.size(), EffectPresets::captions().size() + 1);
    menu->close();
}

TEST(EffectsLibraryPanel, aSavedStyleNameShowsExactlyAsTyped)
{
    const SavedCaptionStyle odd = savedPanelStyle(QStringLiteral("<b>x</b> & y"));
    PanelEditor editor({ odd });
    PresetTile* row = editor.panel->tiles(Category::captions).last();
    const FastTooltip* tip = row->findChild<FastTooltip*>();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->text(), QStringLiteral("<b>x</b> & y")) << "shown by the plain-text tooltip panel";
    QMenu* menu = editor.panel->showSavedStyleMenu(odd, QPoint(10, 10));
    const QString item = menu->actions().first()->text();
    EXPECT_EQ(item, QStringLiteral("Delete \u201C<b>x</b> && y\u201D"));
    EXPECT_TRUE(QKeySequence::mnemonic(item).isEmpty()) << "no mnemonic out of the name";
    menu->close();
}

TEST(EffectsLibraryPanel, aSidebarSweepKeepsTheCachesBoundedAndEndsOnExactPictures)
{
    PanelEditor editor({ savedPanelStyle(QStringLiteral("Swept")) });
    editor.panel->show();
    for (const Category category : { Category::text, Category::captions, Category::media }) {
        SCOPED_TRACE(EffectsLibraryRules::categoryLabel(category).toStdString());
        editor.panel->setCategory(category);
        for (int width = 220; width <= 480; ++width) {
            editor.panel->resize(width, 600);
            QCoreApplication::processEvents();
            ASSERT_LE(TextEffectPreview::cache().cost(), TextEffectPreview::kCacheBytes);
            ASSERT_LE(VideoLookPreview::cache().cost(), VideoLookPreview::kCacheBytes);
        }
        const QList<PresetTile*> tiles = editor.panel->tiles(category);
        ASSERT_FALSE(tiles.isEmpty());
        EXPECT_TRUE(waitUntil(
            [&] {
                QCoreApplication::processEvents();
                for (PresetTile* tile : tiles)
                    tile->update();
                return std::all_of(tiles.cbegin(), tiles.cend(), [](const PresetTile* tile) {
                    return tile->visibleRegion().isEmpty() || tile->showsExactPicture();
                });
            },
            20000));
        for (PresetTile* tile : tiles) {
            if (!tile->visibleRegion().isEmpty()) {
                EXPECT_FALSE(tile->shownPicture().isNull()) << tile->objectName().toStdString();
            }
        }
    }
    EXPECT_LE(TextEffectPreview::cache().count(), TextEffectPreview::kCacheCount);
}

} // namespace
} // namespace velotrine::test
