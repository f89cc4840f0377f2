#include "App/KeyboardShortcutsCatalog.h"

#include "Features/Editor/Actions/EditorActionCatalog.h"

namespace velotrine::KeyboardShortcutsCatalog {

namespace {

using ID = EditorActionID;

// A row of the editor's actions takes its keys from the action table, so the sheet shows what
// the menus bind; the other rows are keys that no menu item carries.
struct Row {
    const char* keys; // nullptr: the first keys of `actions`, joined with " / "
    const char* action;
    const char* detail; // nullptr: none
    std::initializer_list<ID> actions = {};
};

struct SectionRows {
    const char* title;
    std::initializer_list<Row> rows;
};

const SectionRows kCatalog[] = {
    { "General",
        {
            { "⌘N", "New Project", nullptr },
            { nullptr, "Export", nullptr, { ID::exportProject } },
            { "⌘Z", "Undo", nullptr },
            { "⇧⌘Z", "Redo", nullptr },
            { "⇧⌘P", "Keyboard Shortcuts", "This window" },
            { nullptr, "Copy / Paste / Duplicate", "Timeline selection; text fields keep system copy & paste",
                { ID::copySelection, ID::pasteClipboard, ID::duplicateSelection } },
            { nullptr, "Select All", "Clips and zooms on the timeline", { ID::selectAll } },
        } },
    { "Recording",
        {
            { "⇧⌘R", "Record", "Show floating record bar" },
            { "⇧⌘S", "Stop Recording", nullptr },
            { nullptr, "Record Voiceover", "Onto the Mic track at the playhead", { ID::toggleVoiceoverRecord } },
        } },
    { "Playback",
        {
            { nullptr, "Play / Pause", nullptr, { ID::togglePlayback } },
            { nullptr, "Pause", nullptr, { ID::pauseOnK } },
            { nullptr, "Stop", nullptr, { ID::stopPlayback } },
            { nullptr, "Step Backward / Forward 1s", nullptr, { ID::stepBackward, ID::stepForward } },
            { nullptr, "Go to Start / End", nullptr, { ID::jumpStart, ID::jumpEnd } },
            { nullptr, "Loop Playback", nullptr, { ID::toggleLoop } },
        } },
    { "Timeline",
        {
            { nullptr, "Split at Playhead", "Selected clips, or every track if none selected", { ID::split } },
            { nullptr, "Delete Selection", nullptr, { ID::deleteSelection } },
            { nullptr, "Ripple Delete", "Always closes gaps on the selected clip’s track", { ID::rippleDelete } },
            { nullptr, "Trim Before / After Playhead", nullptr, { ID::deleteBeforePlayhead, ID::deleteAfterPlayhead } },
            { nullptr, "Remove Gaps on Selection", "With nothing selected, packs the main timeline",
                { ID::magnetGaps } },
            { nullptr, "Nudge Selection", "One frame; with Shift, one second. Otherwise moves the playhead",
                { ID::nudgeSelectionBackward, ID::nudgeSelectionForward } },
            { nullptr, "Swap with Previous / Next Clip", nullptr,
                { ID::swapSelectionEarlier, ID::swapSelectionLater } },
            { nullptr, "Add Zoom at Playhead", nullptr, { ID::addZoomAtPlayhead } },
            { nullptr, "Place Zoom on Preview", nullptr, { ID::beginPlaceZoom } },
            { nullptr, "Freeze Frame", nullptr, { ID::freezeFrame } },
            { nullptr, "Timeline Zoom In / Out", nullptr, { ID::zoomIn, ID::zoomOut } },
            { nullptr, "Extract Audio from Video", nullptr, { ID::extractAudio } },
            { nullptr, "Reverse Clip", "When the pointer is over the timeline (not the canvas)", { ID::reverseClips } },
        } },
    { "Bookmarks",
        {
            { nullptr, "Bookmark at Playhead", nullptr, { ID::addMarkerAtPlayhead } },
            { nullptr, "Bookmark Play Area", "Range bookmark from the play area", { ID::addRangeMarkerFromPlayArea } },
            { nullptr, "Previous / Next Bookmark", nullptr, { ID::jumpToPreviousMarker, ID::jumpToNextMarker } },
        } },
    { "Layers",
        {
            { nullptr, "Compound Layers", nullptr, { ID::groupSelection } },
            { nullptr, "Uncompound", nullptr, { ID::ungroupSelection } },
            { nullptr, "Link Clips", nullptr, { ID::linkSelection } },
            { nullptr, "Unlink Clips", nullptr, { ID::unlinkSelection } },
            { nullptr, "Flip Horizontal / Vertical", nullptr, { ID::flipHorizontal, ID::flipVertical } },
        } },
    { "Canvas tools",
        {
            { "R", "Rotate tool", "When the pointer is over the preview and a rotatable layer is selected" },
            { "V", "Select tool", "When the pointer is over the preview" },
            { nullptr, "Exit tool / Cancel", "Where a tool or modal supports cancel", { ID::stepOutOfModes } },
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
                made.entries.append({ row.keys ? linuxKeys(QString::fromUtf8(row.keys)) : tableKeys(row.actions),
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
