#pragma once

#include "Services/DropAssetLibrary.h"

#include <QList>
#include <QString>

#include <functional>

class QMenu;

namespace velotrine {

class InspectorSmallButton;

// The menus the canvas and cursor inspectors share: file names as entry texts, the drop-in
// library menus, and a small button that opens a menu. Main thread.
namespace ProjectEffectMenus {

// A name from outside as a menu entry: "&" stays a character, never a mnemonic.
QString entryText(QString name);

// Fills `menu` afresh: one entry per file (its name), a divider and `openFolderTitle`; with
// no file only "Library is empty — Open folder…". Both folder entries call `reveal`.
void fillDropLibraryMenu(QMenu* menu, const QList<DropAssetLibrary::Item>& items, const QString& openFolderTitle,
    const std::function<void(const DropAssetLibrary::Item& item)>& pick, const std::function<void()>& reveal);

inline constexpr const char16_t* kEmptyLibraryTitle = u"Library is empty \u2014 Open folder\u2026";

// A small button that opens `menu` under itself when clicked.
InspectorSmallButton* menuButton(const QString& title, QMenu* menu);

} // namespace ProjectEffectMenus

} // namespace velotrine
