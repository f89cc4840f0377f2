#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace velotrine {

// The reference card of the application's keyboard shortcuts. The rows of the editor's
// actions read their keys from the editor's action table, the one the menus bind, so the card
// cannot drift from them; the rows of keys no menu item carries are written here.
namespace KeyboardShortcutsCatalog {

struct Entry {
    QString keys; // "Ctrl+Shift+Z", alternatives separated by " / "
    QString action;
    std::optional<QString> detail;

    QString id() const { return keys + u'|' + action; }
    bool operator==(const Entry&) const = default;
};

struct Section {
    QString title;
    QList<Entry> entries;

    bool operator==(const Section&) const = default;
};

// The seven sections in order, built once.
const QList<Section>& sections();

// The sections whose entries contain the query (trimmed, any case) in their keys, action or
// detail; section titles are not searched. An empty query gives every section.
QList<Section> filteredSections(const QString& query);

// A key text in the glyph form (⌘ ⌥ ⇧ before the key, " / " between alternatives) written
// for Linux: "⇧⌘Z" is "Ctrl+Shift+Z", modifiers in the order Ctrl, Alt, Shift; every other
// character stays as it is.
QString linuxKeys(const QString& glyphKeys);

} // namespace KeyboardShortcutsCatalog

} // namespace velotrine
