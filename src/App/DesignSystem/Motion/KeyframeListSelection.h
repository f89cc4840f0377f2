#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

// The keyframe list's selection rules, without widgets. `order` is the ids of the listed
// keys as shown; the selection may hold ids the list no longer shows, and they count.
namespace KeyframeListSelection {

struct State {
    QSet<QUuid> selected;
    std::optional<QUuid> anchor; // where a Shift range starts; the list's own

    bool operator==(const State&) const = default;
};

// The click's own modifiers: Ctrl toggles a row, Shift ranges from the anchor.
struct Modifiers {
    bool shift = false;
    bool toggle = false;
};

// A click on the row of `clicked`. Shift ranges from the anchor (with none, from the first
// selected id in `order`) and keeps the anchor; a range that cannot be found falls through
// to Ctrl (toggle the row, anchor it) or a plain click (the row alone, anchored).
State click(const QList<QUuid>& order, const State& state, const QUuid& clicked, Modifiers modifiers);

// Whether the header offers "Deselect all": as many ids selected as keys listed, and some.
bool offersDeselectAll(const QList<QUuid>& order, const QSet<QUuid>& selected);
// The header button: clears everything when it offers "Deselect all", else selects every
// key and anchors the first.
State selectOrDeselectAll(const QList<QUuid>& order, const State& state);

// "None selected" or "N selected".
QString countText(const QSet<QUuid>& selected);

// A key's time as "m:ss.ss", rounded to hundredths first (59.999 reads "1:00.00").
QString formatKeyTime(double seconds);

} // namespace KeyframeListSelection

} // namespace velotrine
