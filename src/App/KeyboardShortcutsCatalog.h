#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace velotrine {

// The reference card of the application's keyboard shortcuts: display texts only, no key
// handling reads them. The menus and the editor implement the keys; keeping the card true
// to them means editing the table.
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
