#include "Features/Timeline/Menus/ClipContextMenu.h"

#include "Core/Commands/ClipPropertyChannels.h"
#include "Core/Commands/CompoundSelection.h"
#include "Core/Commands/LayerFlipAxis.h"
#include "Core/Media/MediaPreviewKeys.h"
#include "Core/Models/ClipLink.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/TimelineClipIndex.h"
#include "Features/EditorSession/EditorWindowActions.h"
#include "Features/Timeline/Gestures/TimelineSelection.h"
#include "Features/Timeline/Menus/TransitionHandleMenu.h"
#include "Features/Timeline/Panel/TimelineClipMedia.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/WaveformCache.h"

#include <QFileInfo>
#include <QMenu>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

ClipContextMenu::Presenter& clipMenuPresenter()
{
    static ClipContextMenu::Presenter presenter;
    return presenter;
}

// The selected ids holding the clip in document order, else the clip alone.
QList<QUuid> clipMenuTargets(const TimelinePanelModel& model, const TimelineClip& clip)
{
    const QSet<QUuid>& selected = model.session().selection().clipIDs();
    if (!selected.contains(clip.id))
        return { clip.id };
    QList<QUuid> out;
    if (const VelotrineProject* project = model.project())
        for (const TimelineClip& each : project->timeline.clips)
            if (selected.contains(each.id) && !out.contains(each.id))
                out.append(each.id);
    for (const QUuid& id : selected)
        if (!out.contains(id))
            out.append(id);
    return out;
}

void clipMenuNarrowTo(TimelinePanelModel& model, const TimelineClip& clip)
{
    TimelineSelection::ensureClipSelected(model, clip);
    model.session().changeSelection([&clip](EditorSelection& s) { s.selectClips({ clip.id }, clip.id); });
}

// The window's action of the entry in this menu's words, run on what the clicked clip asks for
// first.
void clipMenuEntry(QMenu& menu, TimelinePanelModel& model, EditorActionID id, std::function<void()> prepare = {},
    EditorWindowActions::ContextRun timing = EditorWindowActions::ContextRun::now)
{
    model.windowActions().plug(menu, id, EditorActionMenu::clipContext, std::move(prepare), timing);
}

QAction* clipMenuAction(QMenu& menu, const QString& title, std::function<void()> run)
{
    QAction* action = menu.addAction(title);
    QObject::connect(action, &QAction::triggered, &menu, std::move(run));
    return action;
}

} // namespace

void ClipContextMenu::setPresenter(Presenter presenter) { clipMenuPresenter() = std::move(presenter); }

void ClipContextMenu::show(TimelinePanelModel& model, const TimelineClip& clip, QPoint globalPosition)
{
    const std::unique_ptr<QMenu> menu = build(model, clip);
    if (clipMenuPresenter())
        clipMenuPresenter()(*menu, globalPosition);
    else
        menu->exec(globalPosition);
}

QList<QUuid> ClipContextMenu::pastePropertyTargetIDs(const TimelinePanelModel& model, const TimelineClip& clip)
{
    return clipMenuTargets(model, clip);
}

void ClipContextMenu::ensurePasteTargets(TimelinePanelModel& model, const TimelineClip& clip)
{
    if (model.session().selection().clipIDs().contains(clip.id)) {
        model.session().changeSelection([&](EditorSelection& s) { s.focusClip(clip.id); });
        return;
    }
    clipMenuNarrowTo(model, clip);
}

QList<QUuid> ClipContextMenu::alignedClipIDs(const TimelinePanelModel& model, const TimelineClip& clip)
{
    QList<QUuid> out { clip.id };
    if (const VelotrineProject* project = model.project())
        for (const TimelineClip& each : project->timeline.clips)
            if (each.id != clip.id && std::abs(each.start.seconds - clip.start.seconds) <= 0.05
                && std::abs(each.duration.seconds - clip.duration.seconds) <= 0.05)
                out.append(each.id);
    return out;
}

void ClipContextMenu::applySpeed(TimelinePanelModel& model, double factor, const TimelineClip& clip)
{
    TimelineSelection::ensureClipSelected(model, clip);
    model.session().changeSelection([&](EditorSelection& s) { s.focusClip(clip.id); });
    const QSet<QUuid>& selected = model.session().selection().clipIDs();
    const QList<QUuid> targets = selected.size() > 1 && selected.contains(clip.id) ? clipMenuTargets(model, clip)
                                                                                   : alignedClipIDs(model, clip);
    emit model.events().clipSpeedsSet(targets, factor);
}

bool ClipContextMenu::videoHasExtractableAudio(TimelinePanelModel& model, const TimelineClip& clip)
{
    if (!clip.mediaID)
        return false;
    if (clip.kind != ClipKind::screenVideo && clip.kind != ClipKind::cameraVideo && clip.kind != ClipKind::broll
        && clip.kind != ClipKind::overlay)
        return false;
    const std::optional<QString> path = timelineClipMediaPath(model.inputs(), clip);
    if (!path)
        return false;
    const QFileInfo info(*path);
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    const double seconds = modified.isValid() ? double(modified.toMSecsSinceEpoch()) / 1000 : 0;
    const QString key = MediaPreviewKeys::mediaWaveformKey(*path, seconds);
    model.waveforms().ensureMediaWaveform(
        key, *path, model.inputs().packageURL.value_or(QString()), WaveformCache::kTimelineBins);
    const WaveformCache::CachedWaveform* waveform = model.waveforms().waveform(key);
    return waveform && !waveform->samples.empty();
}

void ClipContextMenu::prepareClipContextDeletion(TimelinePanelModel& model, const TimelineClip& clip)
{
    model.session().changeSelection([&](EditorSelection& s) {
        const QSet<QUuid> clips = s.clipIDs().contains(clip.id) ? s.clipIDs() : QSet<QUuid> { clip.id };
        s.selectClips(clips);
        s.focusClip(clip.id);
        s.selectZooms({});
        s.focusZoom(std::nullopt);
        // The editor's delete takes keyframes, key chips and bookmarks before clips: none of them
        // may stay selected, or they would go instead of (or with) the clip.
        s.selectKeyframes({});
        s.selectKeyEvents({});
        s.focusKeyEvent(std::nullopt);
        s.selectMarkers({});
        s.focusMarker(std::nullopt);
        s.selectKeyDisplay(false);
    });
}

std::optional<TimelineClip> ClipContextMenu::abuttingScreenNeighbor(
    const TimelinePanelModel& model, const TimelineClip& clip)
{
    const VelotrineProject* project = model.project();
    if (!project)
        return std::nullopt;
    QList<const TimelineClip*> lane;
    for (const TimelineClip& each : project->timeline.clips)
        if (each.track == TrackKind::screen && each.layerIndex == clip.layerIndex)
            lane.append(&each);
    std::stable_sort(lane.begin(), lane.end(),
        [](const TimelineClip* a, const TimelineClip* b) { return a->start.seconds < b->start.seconds; });
    const auto it
        = std::find_if(lane.cbegin(), lane.cend(), [&](const TimelineClip* each) { return each->id == clip.id; });
    if (it == lane.cend() || it + 1 == lane.cend())
        return std::nullopt;
    const TimelineClip& next = **(it + 1);
    const double gap = next.start.seconds - (clip.start.seconds + clip.duration.seconds);
    if (gap >= -0.002 && gap < 0.08)
        return next;
    return std::nullopt;
}

std::unique_ptr<QMenu> ClipContextMenu::build(TimelinePanelModel& model, const TimelineClip& clipValue)
{
    auto menu = std::make_unique<QMenu>();
    menu->setToolTipsVisible(true);
    TimelinePanelModel* m = &model;
    const TimelineClip clip = clipValue;
    const QSet<QUuid>& selected = model.session().selection().clipIDs();

    clipMenuAction(*menu, QStringLiteral("Copy Properties"), [m, clip] {
        TimelineSelection::ensureClipSelected(*m, clip);
        emit m->events().clipPropertiesCopied(clip);
    })->setToolTip(QStringLiteral("Copy size, position, and other attributes to paste onto other clips"));

    QMenu* paste = menu->addMenu(QStringLiteral("Paste Properties"));
    paste->setToolTipsVisible(true);
    const bool canPaste = model.inputs().hasClipPropertiesClipboard;
    const qsizetype count = std::max<qsizetype>(selected.size(), 1);
    paste->menuAction()->setEnabled(canPaste);
    paste->menuAction()->setToolTip(canPaste ? QStringLiteral("Paste copied attributes onto the selection (%1 clip%2)")
                                                   .arg(count)
                                                   .arg(count == 1 ? QString() : QStringLiteral("s"))
                                             : QStringLiteral("Copy properties from a clip first"));
    auto addChannels = [&](const QString& title, int channels) {
        clipMenuAction(*paste, title, [m, clip, channels] {
            const QList<QUuid> targets = pastePropertyTargetIDs(*m, clip);
            ensurePasteTargets(*m, clip);
            emit m->events().clipPropertiesPasted(ClipPropertyChannels { channels }, targets);
        });
    };
    // Text Style belongs to the layout set here, unlike kAllLayout.
    addChannels(QStringLiteral("All Layout"), 319);
    addChannels(QStringLiteral("All Properties"), ClipPropertyChannels::kAllProperties);
    paste->addSeparator();
    for (int bit = 1; bit <= ClipPropertyChannels::textStyle; bit <<= 1)
        addChannels(ClipPropertyChannels { bit }.title(), bit);
    paste->addSeparator();
    clipMenuAction(*paste, QStringLiteral("Choose…"), [m, clip] {
        ensurePasteTargets(*m, clip);
        emit m->events().pastePropertiesChooserRequested();
    });
    menu->addSeparator();

    QMenu* speed = menu->addMenu(QStringLiteral("Speed"));
    struct Preset {
        const char* label;
        double factor;
    };
    for (const Preset& preset :
        { Preset { "0.5×", 0.5 }, Preset { "0.75×", 0.75 }, Preset { "1×", 1.0 }, Preset { "1.25×", 1.25 },
            Preset { "1.5×", 1.5 }, Preset { "2×", 2.0 }, Preset { "3×", 3.0 }, Preset { "4×", 4.0 } }) {
        const QString label = QString::fromUtf8(preset.label);
        const bool current = std::abs(clip.speed - preset.factor) < kSpeedCheckTolerance;
        const double factor = preset.factor;
        clipMenuAction(*speed, current ? QStringLiteral("✓ ") + label : label,
            [m, clip, factor] { applySpeed(*m, factor, clip); });
    }
    speed->addSeparator();
    clipMenuAction(*speed, QStringLiteral("Reset to 1×"), [m, clip] { applySpeed(*m, 1.0, clip); });

    const bool video
        = clip.kind == ClipKind::screenVideo || clip.kind == ClipKind::cameraVideo || clip.kind == ClipKind::broll;
    if (video)
        clipMenuAction(*menu, clip.isReversed ? QStringLiteral("Play Forward") : QStringLiteral("Reverse"), [m, clip] {
            TimelineSelection::ensureClipSelected(*m, clip);
            emit m->events().clipsReversed(clipMenuTargets(*m, clip));
        });
    if (isVisualKind(clip.kind)) {
        const auto ensureSelected = [m, clip] { TimelineSelection::ensureClipSelected(*m, clip); };
        clipMenuEntry(*menu, model, EditorActionID::flipHorizontal, ensureSelected);
        clipMenuEntry(*menu, model, EditorActionID::flipVertical, ensureSelected);
    }
    if (video || clip.kind == ClipKind::freezeFrame)
        clipMenuEntry(*menu, model, EditorActionID::freezeFrame, [m, clip] {
            TimelineSelection::ensureClipSelected(*m, clip);
            m->session().changeSelection([&](EditorSelection& s) { s.focusClip(clip.id); });
        });
    // The extraction takes the focused clip first.
    if (videoHasExtractableAudio(model, clip))
        clipMenuEntry(*menu, model, EditorActionID::extractAudio, [m, clip] {
            TimelineSelection::ensureClipSelected(*m, clip);
            m->session().changeSelection([&](EditorSelection& s) { s.focusClip(clip.id); });
        });
    clipMenuEntry(*menu, model, EditorActionID::split, [m, clip] { clipMenuNarrowTo(*m, clip); });
    if (clip.kind == ClipKind::group) {
        clipMenuAction(*menu, QStringLiteral("Open Compound"), [m, clip] {
            clipMenuNarrowTo(*m, clip);
            emit m->events().compoundOpenRequested(clip.id);
        });
        clipMenuAction(*menu, QStringLiteral("Uncompound"), [m, clip] {
            clipMenuNarrowTo(*m, clip);
            emit m->events().ungroupRequested(clip.id);
        });
    } else if (CompoundSelection::isVisualLayer(clip) && selected.size() >= 2) {
        clipMenuEntry(*menu, model, EditorActionID::groupSelection);
    }
    if (selected.size() >= 2)
        clipMenuEntry(*menu, model, EditorActionID::linkSelection);
    bool linked = ClipLink::isLinked(clip);
    if (const VelotrineProject* project = model.project(); project && !linked)
        for (const QUuid& id : selected)
            if (const TimelineClip* each = timelineClip(project->timeline.clips, id);
                each && ClipLink::isLinked(*each)) {
                linked = true;
                break;
            }
    if (linked)
        clipMenuEntry(*menu, model, EditorActionID::unlinkSelection);
    if (clip.kind == ClipKind::image || clip.kind == ClipKind::broll || clip.kind == ClipKind::overlay
        || clip.track == TrackKind::broll || clip.track == TrackKind::images || clip.track == TrackKind::overlays)
        clipMenuAction(*menu, QStringLiteral("Crop Layer…"), [m, clip] {
            clipMenuNarrowTo(*m, clip);
            emit m->events().cropRequested(clip);
        });
    const auto prepareDeletion = [m, clip] { prepareClipContextDeletion(*m, clip); };
    clipMenuEntry(*menu, model, EditorActionID::deleteSelection, prepareDeletion,
        EditorWindowActions::ContextRun::afterMenuCloses);
    clipMenuEntry(
        *menu, model, EditorActionID::rippleDelete, prepareDeletion, EditorWindowActions::ContextRun::afterMenuCloses);

    if (clip.isPrimaryMainPicture()) {
        menu->addSeparator();
        clipMenuEntry(*menu, model, EditorActionID::addZoomAtPlayhead);
        clipMenuEntry(*menu, model, EditorActionID::beginPlaceZoom);
        if (const std::optional<TimelineClip> next = abuttingScreenNeighbor(model, clip)) {
            menu->addSeparator();
            QMenu* transition = menu->addMenu(QStringLiteral("Transition to next"));
            TransitionHandleMenu::addTransitionEntries(*transition, model, clip.id, next->id);
        }
    }
    return menu;
}

} // namespace velotrine
