#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

namespace velotrine {

// The application's own verbs in the workspace menus, outside any editor.
enum class ApplicationActionID {
    newProject,
    settings,
    quit,
    undo,
    redo,
    record,
    stopRecording,
    keyboardShortcuts,
};

// One entry: the menu item's text and key. The menus and the keyboard-shortcuts sheet read it.
struct ApplicationActionEntry {
    ApplicationActionID id;
    QString title;
    QKeySequence shortcut;
};

namespace ApplicationActionCatalog {

// Every entry, in the order of ApplicationActionID; built once.
const QList<ApplicationActionEntry>& entries();
const ApplicationActionEntry& entry(ApplicationActionID id);

} // namespace ApplicationActionCatalog

} // namespace velotrine
