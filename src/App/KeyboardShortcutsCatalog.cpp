#include "App/KeyboardShortcutsCatalog.h"

#include "App/ApplicationActionCatalog.h"
#include "Features/EditorSession/EditorActionCatalog.h"

#include <optional>

namespace velotrine::KeyboardShortcutsCatalog {

namespace {

using ID = EditorActionID;
using App = ApplicationActionID;

// Every row takes its keys from a table: the editor's action table or the application's, so
// the sheet shows what the menus and the editor bind.
struct Row {
    const char* action;
    const char* detail; // nullptr: none
    std::initializer_list<ID> actions = {}; // the first keys of each, joined with " / "
    std::optional<App> application = std::nullopt; // else the key of this entry
};

struct SectionRows {
    const char* title;
    std::initializer_list<Row> rows;
};

const SectionRows kCatalog[] = {
    { "General",
        {
            { "New Project", nullptr, {}, App::newProject },
            { "Export", nullptr, { ID::exportProject } },
            { "Undo", nullptr, {}, App::undo },
            { "Redo", nullptr, {}, App::redo },
            { "Keyboard Shortcuts", "This window", {}, App::keyboardShortcuts },
            { "Copy / Paste / Duplicate", "Timeline selection; text fields keep system copy & paste",
                { ID::copySelection, ID::pasteClipboard, ID::duplicateSelection } },
            { "Select All", "Clips and zooms on the timeline", { ID::selectAll } },
        } },
    { "Recording",
        {
            { "Record", "Show floating record bar", {}, App::record },
            { "Stop Recording", nullptr, {}, App::stopRecording },
            { "Record Voiceover", "Onto the Mic track at the playhead", { ID::toggleVoiceoverRecord } },
        } },
    { "Playback",
        {
            { "Play / Pause", nullptr, { ID::togglePlayback } },
            { "Pause", nullptr, { ID::pauseOnK } },
            { "Stop", nullptr, { ID::stopPlayback } },
            { "Step Backward / Forward 1s", nullptr, { ID::stepBackward, ID::stepForward } },
            { "Go to Start / End", nullptr, { ID::jumpStart, ID::jumpEnd } },
            { "Loop Playback", nullptr, { ID::toggleLoop } },
        } },
    { "Timeline",
        {
            { "Split at Playhead", "Selected clips, or every track if none selected", { ID::split } },
            { "Delete Selection", nullptr, { ID::deleteSelection } },
            { "Ripple Delete", "Always closes gaps on the selected clip’s track", { ID::rippleDelete } },
            { "Trim Before / After Playhead", nullptr, { ID::deleteBeforePlayhead, ID::deleteAfterPlayhead } },
            { "Remove Gaps on Selection", "With nothing selected, packs the main timeline", { ID::magnetGaps } },
            { "Nudge Selection", "One frame; with Shift, one second. Otherwise moves the playhead",
                { ID::nudgeSelectionBackward, ID::nudgeSelectionForward } },
            { "Swap with Previous / Next Clip", nullptr, { ID::swapSelectionEarlier, ID::swapSelectionLater } },
            { "Add Zoom at Playhead", nullptr, { ID::addZoomAtPlayhead } },
            { "Place Zoom on Preview", nullptr, { ID::beginPlaceZoom } },
            { "Freeze Frame", nullptr, { ID::freezeFrame } },
            { "Timeline Zoom In / Out", nullptr, { ID::zoomIn, ID::zoomOut } },
            { "Extract Audio from Video", nullptr, { ID::extractAudio } },
            { "Reverse Clip", "When the pointer is over the timeline (not the canvas)", { ID::reverseClips } },
        } },
    { "Bookmarks",
        {
            { "Bookmark at Playhead", nullptr, { ID::addMarkerAtPlayhead } },
            { "Bookmark Play Area", "Range bookmark from the play area", { ID::addRangeMarkerFromPlayArea } },
            { "Previous / Next Bookmark", nullptr, { ID::jumpToPreviousMarker, ID::jumpToNextMarker } },
        } },
    { "Layers",
        {
            { "Compound Layers", nullptr, { ID::groupSelection } },
            { "Uncompound", nullptr, { ID::ungroupSelection } },
            { "Link Clips", nullptr, { ID::linkSelection } },
            { "Unlink Clips", nullptr, { ID::unlinkSelection } },
            { "Flip Horizontal / Vertical", nullptr, { ID::flipHorizontal, ID::flipVertical } },
        } },
    { "Canvas tools",
        {
            { "Rotate tool", "When the pointer is over the preview and a rotatable layer is selected",
                { ID::selectRotateTool } },
            { "Select tool", "When the pointer is over the preview", { ID::selectSelectTool } },
            { "Exit tool / Cancel", "Where a tool or modal supports cancel", { ID::stepOutOfModes } },
        } },
};

QString linuxAlternative(const QString& glyphs)
{
    bool control = false;
    bool alt = false;
    bool shift = false;
    qsizetype index = 0;
    // Only a glyph followed by a key is a modifier; a lone glyph would be the key itself.
    for (; index + 1 < glyphs.size(); ++index) {
        const QChar glyph = glyphs.at(index);
        if (glyph == u'⌘')
            control = true;
        else if (glyph == u'⌥')
            alt = true;
        else if (glyph == u'⇧')
            shift = true;
        else
            break;
    }
    QString text;
    if (control)
        text += QStringLiteral("Ctrl+");
    if (alt)
        text += QStringLiteral("Alt+");
    if (shift)
        text += QStringLiteral("Shift+");
    return text + glyphs.mid(index);
}

QString tableKeys(std::initializer_list<ID> actions)
{
    QStringList keys;
    for (const ID id : actions) {
        const QList<QKeySequence>& shortcuts = EditorActionCatalog::entry(id).shortcuts;
        if (!shortcuts.isEmpty())
            keys.append(EditorActionCatalog::sheetText(shortcuts.first()));
    }
    return keys.join(QStringLiteral(" / "));
}

bool matches(const Entry& entry, const QString& needle)
{
    return entry.keys.toLower().contains(needle) || entry.action.toLower().contains(needle)
        || (entry.detail && entry.detail->toLower().contains(needle));
}

} // namespace

QString linuxKeys(const QString& glyphKeys)
{
    const QString separator = QStringLiteral(" / ");
    QStringList alternatives = glyphKeys.split(separator);
    for (QString& alternative : alternatives)
        alternative = linuxAlternative(alternative);
    return alternatives.join(separator);
}

const QList<Section>& sections()
{
    static const QList<Section> all = [] {
        QList<Section> built;
        for (const SectionRows& section : kCatalog) {
            Section made { QString::fromUtf8(section.title), {} };
            for (const Row& row : section.rows)
                made.entries.append({ row.application
                        ? EditorActionCatalog::sheetText(ApplicationActionCatalog::entry(*row.application).shortcut)
                        : tableKeys(row.actions),
                    QString::fromUtf8(row.action),
                    row.detail ? std::optional<QString>(QString::fromUtf8(row.detail)) : std::nullopt });
            built.append(std::move(made));
        }
        return built;
    }();
    return all;
}

QList<Section> filteredSections(const QString& query)
{
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty())
        return sections();
    QList<Section> kept;
    for (const Section& section : sections()) {
        Section filtered { section.title, {} };
        for (const Entry& entry : section.entries)
            if (matches(entry, needle))
                filtered.entries.append(entry);
        if (!filtered.entries.isEmpty())
            kept.append(std::move(filtered));
    }
    return kept;
}

} // namespace velotrine::KeyboardShortcutsCatalog
