#include "Features/Timeline/Menus/ZoomContextMenu.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/ZoomLayout.h"
#include "Features/EditorSession/EditorWindowActions.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QMenu>

#include <algorithm>

namespace velotrine::ZoomContextMenu {

namespace {

Presenter& zoomMenuPresenter()
{
    static Presenter presenter;
    return presenter;
}

void presentZoomMenu(QMenu& menu, QPoint global)
{
    if (const Presenter& presenter = zoomMenuPresenter())
        presenter(menu, global);
    else
        menu.exec(global);
}

// The lane the block is changed among, and the end it may not pass: the timeline's, or the
// block's own end when it already reaches further.
struct ZoomMenuBounds {
    QList<ZoomBlock> zooms;
    double end = 0;
};

ZoomMenuBounds zoomMenuBounds(const TimelinePanelModel& model, const ZoomBlock& zoom)
{
    const VelotrineProject* project = model.project();
    ZoomMenuBounds out;
    out.zooms = project ? project->timeline.zooms : QList<ZoomBlock> { zoom };
    out.end = std::max(project ? project->timeline.duration().seconds : 0.0, zoom.range.end.seconds);
    return out;
}

void selectOnlyZoom(TimelinePanelModel& model, const QUuid& id)
{
    model.session().changeSelection([&id](EditorSelection& s) {
        s.selectZooms({ id }, id);
        s.clearClips();
    });
}

// The two ways to add a zoom, as both menus end them.
void addZoomEntries(QMenu& menu, TimelinePanelModel& model, EditorActionMenu where)
{
    model.windowActions().plug(menu, EditorActionID::addZoomAtPlayhead, where);
    model.windowActions().plug(menu, EditorActionID::beginPlaceZoom, where);
}

struct MagnificationPreset {
    const char* title;
    double magnification;
};

constexpr MagnificationPreset kMagnificationPresets[] = {
    { "1.25×", 1.25 },
    { "1.5×", 1.5 },
    { "2×", 2 },
    { "2.5×", 2.5 },
    { "3×", 3 },
    { "3.5×", 3.5 },
    { "4×", 4 },
    { "5×", 5 },
};

} // namespace

double strengthForMagnification(double magnification)
{
    return std::min(std::max((std::max(magnification, 1.05) - 1) / 1.35, 0.1), 3.0);
}

void applyZoomMagnification(TimelinePanelModel& model, double magnification, const ZoomBlock& zoom)
{
    ZoomBlock changed = zoom;
    changed.strength = strengthForMagnification(magnification);
    const ZoomMenuBounds bounds = zoomMenuBounds(model, zoom);
    const ZoomLayout::TransitionDurations suggested
        = ZoomLayout::suggestedTransition(changed.motionStyle, ZoomLayout::magnification(changed.strength), 1000);
    changed.entryDuration = suggested.entry;
    changed.exitDuration = suggested.exit;
    changed.growRangeToFitTransitions(bounds.zooms, bounds.end);
    selectOnlyZoom(model, zoom.id);
    emit model.events().zoomsModified(QList<ZoomBlock> { changed });
}

void applyZoomAnimationSpeed(TimelinePanelModel& model, ZoomSpeedPreset preset, const ZoomBlock& zoom)
{
    ZoomBlock changed = zoom;
    const ZoomMenuBounds bounds = zoomMenuBounds(model, zoom);
    changed.applySpeedPreset(preset, bounds.zooms, bounds.end);
    selectOnlyZoom(model, zoom.id);
    emit model.events().zoomsModified(QList<ZoomBlock> { changed });
}

void prepareZoomDeletion(TimelinePanelModel& model, const ZoomBlock& zoom)
{
    model.session().changeSelection([&zoom](EditorSelection& s) {
        if (!s.zoomIDs().contains(zoom.id))
            s.selectZooms({ zoom.id });
        s.focusZoom(zoom.id);
        s.clearClips();
        // The editor's delete takes keyframes first, then key chips, and bookmarks with zoom
        // blocks: none of them may stay selected, or they would go instead of (or with) the zooms.
        s.selectKeyframes({});
        s.clearMarkers();
        s.clearKeyEvents();
    });
}

std::unique_ptr<QMenu> build(TimelinePanelModel& model, const ZoomBlock& zoom)
{
    auto menu = std::make_unique<QMenu>();
    TimelinePanelModel* m = &model;
    QMenu* amount = menu->addMenu(QStringLiteral("Zoom amount"));
    for (const MagnificationPreset& preset : kMagnificationPresets)
        amount->addAction(QString::fromUtf8(preset.title),
            [m, zoom, magnification = preset.magnification] { applyZoomMagnification(*m, magnification, zoom); });
    QMenu* speed = menu->addMenu(QStringLiteral("Animation speed"));
    const std::pair<const char*, ZoomSpeedPreset> speeds[] = {
        { "Smooth", ZoomSpeedPreset::smooth },
        { "Normal", ZoomSpeedPreset::normal },
        { "Snappy", ZoomSpeedPreset::snappy },
    };
    for (const auto& [title, preset] : speeds)
        speed->addAction(QString::fromUtf8(title), [m, zoom, preset] { applyZoomAnimationSpeed(*m, preset, zoom); });
    menu->addSeparator();
    addZoomEntries(*menu, model, EditorActionMenu::zoomBlockContext);
    menu->addSeparator();
    model.windowActions().plug(
        *menu, EditorActionID::deleteSelection, EditorActionMenu::zoomBlockContext,
        [m, zoom] { prepareZoomDeletion(*m, zoom); }, EditorWindowActions::ContextRun::afterMenuCloses);
    return menu;
}

std::unique_ptr<QMenu> buildEmptyLane(TimelinePanelModel& model)
{
    auto menu = std::make_unique<QMenu>();
    TimelinePanelModel* m = &model;
    // The hovered time as the menu opens, else the playhead's when the item is chosen: the
    // open menu takes the pointer off the lane, which clears the hover.
    const std::optional<double> x = model.state().zoomLaneHoverX;
    const std::optional<double> here = x ? std::optional<double>(model.globalSeconds(*x)) : std::nullopt;
    menu->addAction(QStringLiteral("Add Zoom Here"),
        [m, here] { emit m->events().zoomAddRequested(here.value_or(m->session().playhead())); });
    addZoomEntries(*menu, model, EditorActionMenu::zoomLaneContext);
    return menu;
}

void show(TimelinePanelModel& model, const ZoomBlock& zoom, QPoint global)
{
    const std::unique_ptr<QMenu> menu = build(model, zoom);
    presentZoomMenu(*menu, global);
}

void showEmptyLane(TimelinePanelModel& model, QPoint global)
{
    const std::unique_ptr<QMenu> menu = buildEmptyLane(model);
    presentZoomMenu(*menu, global);
}

void setPresenter(Presenter presenter) { zoomMenuPresenter() = std::move(presenter); }

} // namespace velotrine::ZoomContextMenu
