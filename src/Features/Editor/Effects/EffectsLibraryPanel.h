#pragma once

#include "Core/Models/EffectPresets.h"
#include "Features/Editor/Effects/EffectsLibraryActions.h"
#include "Features/Editor/Effects/EffectsLibraryRules.h"

#include <QImage>
#include <QList>
#include <QWidget>

class QMenu;
class QStackedWidget;
class QVBoxLayout;

namespace velotrine {

class AppState;
class InspectorSegmentedPicker;
class PresetTile;
struct SavedCaptionStyle;

// The effects library of the editor's left sidebar: a Text | Captions | Media picker over
// the text presets (those without a background box), the caption presets followed by the
// user's saved caption styles, and the colour looks, each a tile that applies its entry to
// the open project (EffectsLibraryActions). The category follows the selection when the panel
// is shown and on every selection change the editor reports; it starts as Text. Owns no
// model: it reads AppState and its editor settings. Main thread.
class EffectsLibraryPanel : public QWidget {
    Q_OBJECT

public:
    using Category = EffectsLibraryCategory;

    struct Options {
        // The picture the look tiles grade; a null one shows their plates.
        QImage lookSample;
        static Options standard(); // the program's cityscape
    };

    EffectsLibraryPanel(AppState& state, EffectsLibraryActions::Inputs inputs, QWidget* parent = nullptr);
    EffectsLibraryPanel(
        AppState& state, EffectsLibraryActions::Inputs inputs, Options options, QWidget* parent = nullptr);

    Category category() const { return m_category; }
    void setCategory(Category category);
    // Chooses the category from the editor's selection (unchanged when it asks for none).
    void syncCategoryFromSelection();

    // The tiles of a category, in their order (built on first use); found by object name:
    // "text-<id>", "caption-<id>" (saved styles by their id) and "media-<id>".
    QList<PresetTile*> tiles(Category category);
    // The context menu of a saved style's row, shown at a global position (not blocking).
    QMenu* showSavedStyleMenu(const SavedCaptionStyle& saved, const QPoint& globalPosition);

    EffectsLibraryActions& actions() { return m_actions; }

signals:
    void categoryChanged(Category category);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* page(Category category);
    // A page of tiles in three columns.
    QWidget* gridPage(const std::function<QList<PresetTile*>(QWidget* content)>& makeTiles);
    QWidget* buildTextPage();
    QWidget* buildCaptionsPage();
    QWidget* buildMediaPage();
    void rebuildSavedRows();
    PresetTile* addTile(PresetTile* tile, std::function<void()> action);

    AppState& m_state;
    EffectsLibraryActions m_actions;
    Options m_options;
    Category m_category = Category::text;
    InspectorSegmentedPicker* m_picker = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_built[3] = { nullptr, nullptr, nullptr };
    QVBoxLayout* m_savedRows = nullptr;
};

} // namespace velotrine
