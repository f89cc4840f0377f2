#pragma once

#include <QList>
#include <QPoint>
#include <QSet>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;

namespace velotrine {

class CanvasEditorBridge;
struct CanvasPickCandidate;
struct CanvasPress;

// The menu of a right press on the canvas: the layers under the pointer (so a hidden one
// can be picked), the flips of the first of them, grouping, ungrouping and deletion of the
// selection. Built afresh for each press from the pick handlers of the editor's bridge and run
// at the pointer; opening it changes nothing. Its items act through that bridge. Layer titles are shown as plain text.
// Main thread.
class CanvasPickMenu {
public:
    // True when a menu was shown (the press is then consumed).
    static bool handleContextPick(CanvasEditorBridge& bridge, const CanvasPress& press);
    // The menu of a press far off the canvas: grouping and deletion of the selection only.
    static bool showSelectionOnlyMenu(CanvasEditorBridge& bridge, QPoint globalPosition);

    // The menu for these candidates (none: only the selection's items), or none when it
    // would be empty. The bridge outlives the menu.
    static std::unique_ptr<QMenu> build(
        CanvasEditorBridge& bridge, const QList<CanvasPickCandidate>& candidates, bool selectionOnly);

    // Runs a built menu at a screen position; tests replace it. The default runs it modally.
    using Presenter = std::function<void(QMenu&, QPoint globalPosition)>;
    static void setPresenter(Presenter presenter);

    // "&" doubled, so a title never becomes a mnemonic.
    static QString plainTitle(const QString& title);

private:
    static bool present(std::unique_ptr<QMenu> menu, QPoint globalPosition);
};

// What the menu's items do, on the pick handlers of a bridge. An item that
// acts on one layer carries its id (upper-case, without braces) as its data; without one it
// does nothing.
class CanvasPickMenuTarget {
public:
    static void pick(CanvasEditorBridge& bridge, const QAction& item);
    static void flipH(CanvasEditorBridge& bridge, const QAction& item);
    static void flipV(CanvasEditorBridge& bridge, const QAction& item);
    static void groupSelection(CanvasEditorBridge& bridge);
    static void ungroupSelection(CanvasEditorBridge& bridge);
    static void deleteSelection(CanvasEditorBridge& bridge);
    static std::optional<QUuid> uuid(const QAction& item);
};

} // namespace velotrine
