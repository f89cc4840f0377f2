#include "Core/Media/MediaPreviewKeys.h"
#include "Features/EditorSession/EditorWindowActions.h"
#include "Features/Timeline/Gestures/KeyChipGesture.h"
#include "Features/Timeline/Menus/ClipContextMenu.h"
#include "Features/Timeline/Menus/ZoomContextMenu.h"
#include "Features/Timeline/Panel/TimelineClipMedia.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"
#include "Features/Timeline/Panel/TimelineToolbar.h"
#include "Features/Timeline/Panel/TimelineToolbarLeading.h"
#include "Features/Timeline/WaveformCache.h"
#include "Support/EventLoopWait.h"

#include "../Media/ClipMediaTestPackage.h"

#include <QAction>
#include <QDateTime>
#include <QMenu>

#include <gtest/gtest.h>

#include <functional>

namespace velotrine {
namespace {

using test::clipId;

// A main screen recording with sound and one zoom block in a package, the timeline toolbar
// over it, and each entry's runs counted as the window's actions report them.
struct WordingsFixture : test::PanelModelFixture {
    test::ClipMediaTestPackage package;
    std::unique_ptr<TimelineToolbar> toolbar;
    QHash<int, int> runs;

    WordingsFixture()
    {
        package.touch(QStringLiteral("Media/screen.mov"));
        const QUuid media = package.addMedia(1, QStringLiteral("Media/screen.mov")).id;
        TimelineClip recording = test::timelineClip(1, TrackKind::screen, 0, 10);
        recording.mediaID = media;
        package.project.timeline.clips = { recording };
        package.project.timeline.zooms = { test::zoomBlock(1, 2, 3) };
        model.setInputs(package.inputs());
        // The recording's sound as the waveform cache keeps it once read.
        const QString path = timelineClipMediaPath(model.inputs(), recording).value();
        const QDateTime modified = QFileInfo(path).lastModified();
        model.waveforms().storeOwnWaveform(
            MediaPreviewKeys::mediaWaveformKey(path, double(modified.toMSecsSinceEpoch()) / 1000),
            { { 0.2f, 0.6f, 0.4f }, 10 });
        QObject::connect(&model.windowActions(), &EditorWindowActions::entryRan,
            [this](EditorActionID id, EditorActionTrigger::Source) { ++runs[int(id)]; });
        toolbar = std::make_unique<TimelineToolbar>(model);
        toolbar->resize(1600, 44);
        toolbar->show();
    }
    const TimelineClip& recording() const { return model.project()->timeline.clips.first(); }
};

// A menu as the user opens it, and closes it again: a context menu is built for one opening,
// a toolbar's pull-down lives on and is shown.
struct OpenedMenu {
    std::unique_ptr<QMenu> built;
    QMenu* shown = nullptr;

    QMenu& menu() const { return built ? *built : *shown; }
    void close()
    {
        if (shown)
            shown->hide();
        built.reset();
    }
};

// Each menu other than the main one shows these entries in its own words, runs each entry
// once, and leaves the main menu's titles as the catalog gives them.
TEST(TimelineMenuWordings, eachMenuShowsItsOwnTitlesAndHelpAndTheMainMenuKeepsTheCatalogs)
{
    using ID = EditorActionID;
    using Open = std::function<OpenedMenu(WordingsFixture&)>;
    const Open clipMenu
        = [](WordingsFixture& f) { return OpenedMenu { ClipContextMenu::build(f.model, f.recording()) }; };
    const Open zoomMenu = [](WordingsFixture& f) {
        return OpenedMenu { ZoomContextMenu::build(f.model, f.model.project()->timeline.zooms.first()) };
    };
    const Open laneMenu = [](WordingsFixture& f) { return OpenedMenu { ZoomContextMenu::buildEmptyLane(f.model) }; };
    const Open chipMenu = [](WordingsFixture& f) {
        return OpenedMenu { KeyChipMenu::build(f.model, { clipId(700), QStringLiteral("⌘S"), 1 }) };
    };
    const auto pullDown = [](QMenu* (TimelineToolbarLeading::*menu)() const) {
        return [menu](WordingsFixture& f) {
            QMenu* shown = (f.toolbar->leading()->*menu)();
            shown->popup(f.toolbar->mapToGlobal(QPoint(0, 44)));
            return OpenedMenu { nullptr, shown };
        };
    };
    const Open zoomPullDown = pullDown(&TimelineToolbarLeading::zoomMenu);
    const Open bookmarkPullDown = pullDown(&TimelineToolbarLeading::bookmarkMenu);
    const QString rippleHelp = QStringLiteral("Always closes gaps on this track (%1)")
                                   .arg(QKeySequence(Qt::SHIFT | Qt::Key_Backspace).toString(QKeySequence::NativeText));
    struct Case {
        const char* menu;
        Open open;
        ID id;
        QString title;
        QString help; // empty: not checked
    };
    const Case cases[] = {
        { "clip", clipMenu, ID::extractAudio, QStringLiteral("Extract Audio") },
        { "clip", clipMenu, ID::split, QStringLiteral("Split at Playhead") },
        { "clip", clipMenu, ID::deleteSelection, QStringLiteral("Delete") },
        { "clip", clipMenu, ID::rippleDelete, QStringLiteral("Ripple Delete"), rippleHelp },
        { "clip", clipMenu, ID::addZoomAtPlayhead, QStringLiteral("Add Zoom at Playhead") },
        { "clip", clipMenu, ID::beginPlaceZoom, QStringLiteral("Click preview to aim zoom…") },
        { "zoom block", zoomMenu, ID::addZoomAtPlayhead, QStringLiteral("Add Zoom at Playhead") },
        { "zoom block", zoomMenu, ID::beginPlaceZoom, QStringLiteral("Click preview to aim zoom…") },
        { "zoom block", zoomMenu, ID::deleteSelection, QStringLiteral("Delete Zoom") },
        { "zoom lane", laneMenu, ID::addZoomAtPlayhead, QStringLiteral("Add Zoom at Playhead") },
        { "zoom lane", laneMenu, ID::beginPlaceZoom, QStringLiteral("Click preview to aim zoom…") },
        { "key chip", chipMenu, ID::deleteSelection, QStringLiteral("Delete Shortcut") },
        { "zoom pull-down", zoomPullDown, ID::addZoomAtPlayhead, QStringLiteral("Add at playhead") },
        { "zoom pull-down", zoomPullDown, ID::beginPlaceZoom, QStringLiteral("Click preview to aim…") },
        { "bookmark pull-down", bookmarkPullDown, ID::addMarkerAtPlayhead, QStringLiteral("Bookmark at playhead") },
        { "bookmark pull-down", bookmarkPullDown, ID::addRangeMarkerFromPlayArea,
            QStringLiteral("Bookmark play area (range)") },
        { "bookmark pull-down", bookmarkPullDown, ID::jumpToPreviousMarker, QStringLiteral("Previous bookmark") },
        { "bookmark pull-down", bookmarkPullDown, ID::jumpToNextMarker, QStringLiteral("Next bookmark") },
    };
    for (const Case& c : cases) {
        const EditorActionEntry& entry = EditorActionCatalog::entry(c.id);
        const std::string what = std::string(c.menu) + ": " + c.title.toStdString();
        WordingsFixture f;
        QAction* window = f.model.windowActions().action(c.id);
        OpenedMenu opened = c.open(f);
        ASSERT_TRUE(opened.menu().actions().contains(window)) << what << ": the window's own action";
        EXPECT_EQ(window->text(), c.title) << what;
        if (!c.help.isEmpty()) {
            EXPECT_EQ(window->toolTip(), c.help) << what;
        }
        window->trigger();
        opened.close();
        ASSERT_TRUE(test::waitUntil([&] { return f.runs.value(int(c.id)) > 0; })) << what;
        QApplication::processEvents();
        EXPECT_EQ(f.runs.value(int(c.id)), 1) << what << ": one run";
        EXPECT_EQ(f.runs.size(), 1) << what << ": of its entry alone";
        EXPECT_EQ(window->text(), entry.title) << what << ": the main menu's title after";
        EXPECT_EQ(window->toolTip(), entry.help.isEmpty() ? entry.title : entry.help) << what;
    }
}

} // namespace
} // namespace velotrine
