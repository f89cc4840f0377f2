#include "App/KeyboardShortcutsCatalog.h"

namespace velotrine::KeyboardShortcutsCatalog {

namespace {

struct Row {
    const char* keys;
    const char* action;
    const char* detail; // nullptr: none
};

struct SectionRows {
    const char* title;
    std::initializer_list<Row> rows;
};

const SectionRows kCatalog[] = {
    { "General",
        {
            { "⌘N", "New Project", nullptr },
            { "⌘E", "Export", nullptr },
            { "⌘Z", "Undo", nullptr },
            { "⇧⌘Z", "Redo", nullptr },
            { "⇧⌘P", "Keyboard Shortcuts", "This window" },
            { "⌘C / ⌘V / ⌘D", "Copy / Paste / Duplicate", "Timeline selection; text fields keep system copy & paste" },
            { "⌘A", "Select All", "Clips and zooms on the timeline" },
        } },
    { "Recording",
        {
            { "⇧⌘R", "Record", "Show floating record bar" },
            { "⇧⌘S", "Stop Recording", nullptr },
            { "⌥⌘R", "Record Voiceover", "Onto the Mic track at the playhead" },
        } },
    { "Playback",
        {
            { "Space", "Play / Pause", nullptr },
            { "K", "Pause", nullptr },
            { "⌘.", "Stop", nullptr },
            { "J / L", "Step Backward / Forward 1s", nullptr },
            { "⌘← / ⌘→", "Go to Start / End", nullptr },
            { "⌘L", "Loop Playback", nullptr },
        } },
    { "Timeline",
        {
            { "B", "Split at Playhead", "Selected clips, or every track if none selected" },
            { "Delete", "Delete Selection", nullptr },
            { "⇧Delete", "Ripple Delete", "Always closes gaps on the selected clip’s track" },
            { "Q / W", "Trim Before / After Playhead", nullptr },
            { "⌘M", "Remove Gaps on Selection", "With nothing selected, packs the main timeline" },
            { "← / →", "Nudge Selection", "One frame; with Shift, one second. Otherwise moves the playhead" },
            { "⇧⌘← / ⇧⌘→", "Swap with Previous / Next Clip", nullptr },
            { "Z", "Add Zoom at Playhead", nullptr },
            { "⇧Z", "Place Zoom on Preview", nullptr },
            { "F", "Freeze Frame", nullptr },
            { "= / −", "Timeline Zoom In / Out", nullptr },
            { "⌥⌘E", "Extract Audio from Video", nullptr },
            { "R", "Reverse Clip", "When the pointer is over the timeline (not the canvas)" },
        } },
    { "Bookmarks",
        {
            { "M", "Bookmark at Playhead", nullptr },
            { "⇧M", "Bookmark Play Area", "Range bookmark from the play area" },
            { "⌥← / ⌥→", "Previous / Next Bookmark", nullptr },
        } },
    { "Layers",
        {
            { "⌘G", "Compound Layers", nullptr },
            { "⇧⌘G", "Uncompound", nullptr },
            { "⌥⌘L", "Link Clips", nullptr },
            { "⇧⌥⌘L", "Unlink Clips", nullptr },
            { "⇧H / ⇧V", "Flip Horizontal / Vertical", nullptr },
        } },
    { "Canvas tools",
        {
            { "R", "Rotate tool", "When the pointer is over the preview and a rotatable layer is selected" },
            { "V", "Select tool", "When the pointer is over the preview" },
            { "Esc", "Exit tool / Cancel", "Where a tool or modal supports cancel" },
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
                made.entries.append({ linuxKeys(QString::fromUtf8(row.keys)), QString::fromUtf8(row.action),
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
