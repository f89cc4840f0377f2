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

struct CanvasPickCandidate;
struct CanvasPress;

// The menu of a right press on the canvas: the layers under the pointer (so a hidden one
// can be picked), the flips of the first of them, grouping, ungrouping and deletion of the
// selection. Built afresh for each press from CanvasEditorBridge::pick and run at the
// pointer; opening it changes nothing. Layer titles are shown as plain text. Main thread.
class CanvasPickMenu {
public:
    // True when a menu was shown (the press is then consumed).
    static bool handleContextPick(const CanvasPress& press);
    // The menu of a press far off the canvas: grouping and deletion of the selection only.
    static bool showSelectionOnlyMenu(QPoint globalPosition);

    // The menu for these candidates (none: only the selection's items), or none when it
    // would be empty.
    static std::unique_ptr<QMenu> build(const QList<CanvasPickCandidate>& candidates, bool selectionOnly);

    // Runs a built menu at a screen position; tests replace it. The default runs it modally.
    using Presenter = std::function<void(QMenu&, QPoint globalPosition)>;
    static void setPresenter(Presenter presenter);

    // "&" doubled, so a title never becomes a mnemonic.
    static QString plainTitle(const QString& title);

private:
    static bool present(std::unique_ptr<QMenu> menu, QPoint globalPosition);
};

// What the menu's items do, on the handlers of CanvasEditorBridge::pick. An item that
// acts on one layer carries its id (upper-case, without braces) as its data; without one it
// does nothing.
class CanvasPickMenuTarget {
public:
    static void pick(const QAction& item);
    static void flipH(const QAction& item);
    static void flipV(const QAction& item);
    static void groupSelection();
    static void ungroupSelection();
    static void deleteSelection();
    static std::optional<QUuid> uuid(const QAction& item);
};

} // namespace velotrine
