#include "Features/Editor/Effects/EffectsLibraryPanel.h"

#include "App/AppState.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "Core/EditorSettingsStore.h"
#include "Core/SavedPresets.h"
#include "Features/Editor/Effects/EffectPreviewCityscape.h"
#include "Features/Editor/Effects/PresetTile.h"
#include "Features/Editor/Effects/TextEffectPreview.h"
#include "Features/Editor/Effects/VideoLookPreview.h"

#include <QGridLayout>
#include <QMenu>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velotrine {

namespace {

constexpr int kEffectsGridColumns = 3;
constexpr int kEffectsTileSpacing = 6;
constexpr double kCaptionUsableWidth = 0.82;
const QString kSavedSample = QStringLiteral("Saved look with four words here");

// A menu item's text as typed: "&" would otherwise start a mnemonic.
QString effectsMenuItemText(QString text) { return text.replace(u'&', QStringLiteral("&&")); }

PresetPreviewSource textPreviewSource(
    const TextClipStyle& style, const QString& sample, bool multiLine, double fraction)
{
    TextPreviewRequest request { style, sample, multiLine, fraction, {}, 1 };
    const QString prefix = TextEffectPreview::keyPrefix(request);
    PresetPreviewSource source;
    source.cache = &TextEffectPreview::cache();
    source.key = [prefix](const QSizeF& size, qreal ratio) {
        return prefix + u'|' + TextEffectPreview::sizeField(size, ratio);
    };
    source.render = [request](const QSizeF& size, qreal ratio) {
        TextPreviewRequest sized = request;
        sized.size = size;
        sized.devicePixelRatio = ratio;
        return TextEffectPreview::render(sized);
    };
    source.placeholderOpacity = 0.72;
    return source;
}

PresetPreviewSource lookPreviewSource(const ClipLook& look, const QImage& sample)
{
    PresetPreviewSource source;
    source.cache = &VideoLookPreview::cache();
    // The sample's identity too: tiles over another picture keep pictures of their own.
    const QString picture = QString::number(sample.cacheKey()) + u'|';
    source.key = [look, picture](
                     const QSizeF& size, qreal ratio) { return picture + VideoLookPreview::key(look, size, ratio); };
    source.render = [look, sample](const QSizeF& size, qreal ratio) {
        return VideoLookPreview::render(look, sample, size, ratio);
    };
    source.placeholderOpacity = 0.78;
    return source;
}

// A page's scrolling column: 8 in from the sides and 56 of room at the bottom.
QScrollArea* effectsScrollingPage(QWidget* content, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    area->setWidget(content);
    return area;
}

QVBoxLayout* effectsPageColumn(QWidget* content)
{
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 0, 8, 56);
    column->setSpacing(kEffectsTileSpacing);
    return column;
}

QGridLayout* effectsTileGrid()
{
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(kEffectsTileSpacing);
    grid->setVerticalSpacing(kEffectsTileSpacing);
    for (int column = 0; column < kEffectsGridColumns; ++column)
        grid->setColumnStretch(column, 1);
    return grid;
}

int effectsPageIndex(EffectsLibraryCategory category) { return int(category); }

} // namespace

EffectsLibraryPanel::Options EffectsLibraryPanel::Options::standard() { return { effectPreviewCityscape() }; }

EffectsLibraryPanel::EffectsLibraryPanel(AppState& state, EffectsLibraryActions::Inputs inputs, QWidget* parent)
    : EffectsLibraryPanel(state, std::move(inputs), Options::standard(), parent)
{
}

EffectsLibraryPanel::EffectsLibraryPanel(
    AppState& state, EffectsLibraryActions::Inputs inputs, Options options, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_actions(state, std::move(inputs))
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("effectsLibraryPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    std::vector<InspectorChoiceBar::Choice> choices;
    for (const Category category : { Category::text, Category::captions, Category::media })
        choices.push_back({ int(category), EffectsLibraryRules::categoryLabel(category) });
    m_picker = new InspectorSegmentedPicker(QString(), std::move(choices), this);
    m_picker->setObjectName(QStringLiteral("effectsCategoryPicker"));
    auto* pickerRow = new QVBoxLayout;
    pickerRow->setContentsMargins(8, 8, 8, 6);
    pickerRow->addWidget(m_picker);
    column->addLayout(pickerRow);
    m_pages = new QStackedWidget(this);
    for (int index = 0; index < 3; ++index)
        m_pages->addWidget(new QWidget(m_pages));
    column->addWidget(m_pages, 1);
    connect(m_picker, &InspectorChoiceBar::picked, this,
        [this](const QVariant& value) { setCategory(Category(value.toInt())); });
    connect(&m_state.editorSettings(), &EditorSettingsStore::savedCaptionStylesChanged, this,
        &EffectsLibraryPanel::rebuildSavedRows);
    m_picker->setSelection(int(m_category));
    m_pages->setCurrentWidget(page(m_category));
}

void EffectsLibraryPanel::setCategory(Category category)
{
    m_picker->setSelection(int(category));
    m_pages->setCurrentWidget(page(category));
    if (m_category == category)
        return;
    m_category = category;
    emit categoryChanged(category);
}

void EffectsLibraryPanel::syncCategoryFromSelection()
{
    const std::optional<VelotrineProject>& project = m_state.currentProject();
    if (!project)
        return;
    const QSet<QUuid> selected = m_actions.selectedClipIDs();
    if (std::optional<Category> wanted = EffectsLibraryRules::categoryForSelection(project->timeline.clips, selected))
        setCategory(*wanted);
}

void EffectsLibraryPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    syncCategoryFromSelection();
}

QWidget* EffectsLibraryPanel::page(Category category)
{
    const int index = effectsPageIndex(category);
    if (!m_built[index]) {
        QWidget* built = category == Category::text ? buildTextPage()
            : category == Category::captions        ? buildCaptionsPage()
                                                    : buildMediaPage();
        QWidget* stub = m_pages->widget(index);
        m_pages->insertWidget(index, built);
        m_pages->removeWidget(stub);
        stub->deleteLater();
        m_built[index] = built;
    }
    return m_built[index];
}

PresetTile* EffectsLibraryPanel::addTile(PresetTile* tile, std::function<void()> action)
{
    connect(tile, &QAbstractButton::clicked, this, std::move(action));
    return tile;
}

QWidget* EffectsLibraryPanel::gridPage(const std::function<QList<PresetTile*>(QWidget* content)>& makeTiles)
{
    auto* content = new QWidget;
    QVBoxLayout* column = effectsPageColumn(content);
    QGridLayout* grid = effectsTileGrid();
    const QList<PresetTile*> tiles = makeTiles(content);
    for (int index = 0; index < tiles.size(); ++index)
        grid->addWidget(tiles[index], index / kEffectsGridColumns, index % kEffectsGridColumns);
    column->addLayout(grid);
    column->addStretch(1);
    return effectsScrollingPage(content, m_pages);
}

QWidget* EffectsLibraryPanel::buildTextPage()
{
    return gridPage([this](QWidget* content) {
        QList<PresetTile*> tiles;
        for (const EffectPresets::TextPreset& preset : EffectPresets::text()) {
            if (preset.style.backgroundHex)
                continue;
            auto* tile = new PresetTile(PresetTile::Shape::text, preset.title, QString(),
                textPreviewSource(preset.style, preset.previewSample, false, 1.0), content);
            tile->setObjectName(QStringLiteral("text-") + preset.id);
            tiles << addTile(tile, [this, preset] { m_actions.applyText(preset); });
        }
        return tiles;
    });
}

QWidget* EffectsLibraryPanel::buildCaptionsPage()
{
    auto* content = new QWidget;
    QVBoxLayout* column = effectsPageColumn(content);
    for (const EffectPresets::CaptionPreset& preset : EffectPresets::captions()) {
        auto* row = new PresetTile(PresetTile::Shape::caption, preset.title, preset.subtitle,
            textPreviewSource(preset.style, preset.thumbSample(), preset.style.maxLines != 1,
                preset.effectiveWidth() / kCaptionUsableWidth),
            content);
        row->setObjectName(QStringLiteral("caption-") + preset.id);
        row->setBadge(preset.packingLabel());
        addTile(row, [this, preset] { m_actions.applyCaptionPreset(preset); });
        column->addWidget(row);
    }
    m_savedRows = new QVBoxLayout;
    m_savedRows->setContentsMargins(0, 0, 0, 0);
    m_savedRows->setSpacing(kEffectsTileSpacing);
    column->addLayout(m_savedRows);
    column->addStretch(1);
    QWidget* page = effectsScrollingPage(content, m_pages);
    rebuildSavedRows();
    return page;
}

void EffectsLibraryPanel::rebuildSavedRows()
{
    if (!m_savedRows)
        return;
    while (QLayoutItem* item = m_savedRows->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    QWidget* content = m_savedRows->parentWidget();
    for (const SavedCaptionStyle& saved : m_state.editorSettings().savedCaptionStyles()) {
        const EffectPresets::CaptionPreset preset = EffectsLibraryRules::captionPresetFromSaved(saved);
        auto* row = new PresetTile(PresetTile::Shape::caption, saved.name, QString(),
            textPreviewSource(saved.style, kSavedSample, saved.style.maxLines != 1,
                EffectPresets::CaptionPreset::inferredLayoutWidth(saved.style) / kCaptionUsableWidth),
            content);
        row->setObjectName(QStringLiteral("caption-") + preset.id);
        row->setBadge(EffectsLibraryRules::savedCaptionPackingLabel(saved.style));
        row->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(row, &QWidget::customContextMenuRequested, this,
            [this, row, saved](const QPoint& at) { showSavedStyleMenu(saved, row->mapToGlobal(at)); });
        addTile(row, [this, preset] { m_actions.applyCaptionPreset(preset); });
        m_savedRows->addWidget(row);
    }
}

QMenu* EffectsLibraryPanel::showSavedStyleMenu(const SavedCaptionStyle& saved, const QPoint& globalPosition)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("savedCaptionStyleMenu"));
    const QUuid id = saved.id;
    QAction* remove
        = menu->addAction(effectsMenuItemText(QStringLiteral("Delete \u201C") + saved.name + QStringLiteral("\u201D")));
    connect(remove, &QAction::triggered, this, [this, id] { m_state.editorSettings().deleteSavedCaptionStyle(id); });
    menu->popup(globalPosition);
    return menu;
}

QWidget* EffectsLibraryPanel::buildMediaPage()
{
    return gridPage([this](QWidget* content) {
        QList<PresetTile*> tiles;
        for (const EffectPresets::VideoPreset& preset : EffectPresets::video()) {
            auto* tile = new PresetTile(PresetTile::Shape::look, preset.title, preset.subtitle,
                lookPreviewSource(preset.look, m_options.lookSample), content);
            tile->setObjectName(QStringLiteral("media-") + preset.id);
            tiles << addTile(tile, [this, preset] { m_actions.applyVideo(preset); });
        }
        return tiles;
    });
}

QList<PresetTile*> EffectsLibraryPanel::tiles(Category category)
{
    QList<PresetTile*> found;
    for (PresetTile* tile : page(category)->findChildren<PresetTile*>()) {
        if (!tile->isHidden()) // a saved row on its way out is hidden
            found << tile;
    }
    return found;
}

} // namespace velotrine
