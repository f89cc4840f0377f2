#include "App/DesignSystem/Motion/KeyframeListSelection.h"

#include <algorithm>
#include <cmath>

namespace velotrine::KeyframeListSelection {

namespace {

std::optional<QUuid> rangeStart(const QList<QUuid>& order, const State& state)
{
    if (state.anchor)
        return state.anchor;
    // A set has no order of its own: the first selected id as listed stands in.
    for (const QUuid& id : order) {
        if (state.selected.contains(id))
            return id;
    }
    if (!state.selected.isEmpty())
        return *state.selected.begin(); // only ids the list no longer shows: no range below
    return std::nullopt;
}

} // namespace

State click(const QList<QUuid>& order, const State& state, const QUuid& clicked, Modifiers modifiers)
{
    if (modifiers.shift) {
        if (const std::optional<QUuid> start = rangeStart(order, state)) {
            const qsizetype from = order.indexOf(*start);
            const qsizetype to = order.indexOf(clicked);
            if (from >= 0 && to >= 0) {
                State ranged { {}, state.anchor };
                for (qsizetype i = std::min(from, to); i <= std::max(from, to); ++i)
                    ranged.selected.insert(order[i]);
                return ranged;
            }
        }
    }
    if (modifiers.toggle) {
        State toggled = state;
        if (!toggled.selected.remove(clicked))
            toggled.selected.insert(clicked);
        toggled.anchor = clicked;
        return toggled;
    }
    return { { clicked }, clicked };
}

bool offersDeselectAll(const QList<QUuid>& order, const QSet<QUuid>& selected)
{
    return !order.isEmpty() && selected.size() == order.size();
}

State selectOrDeselectAll(const QList<QUuid>& order, const State& state)
{
    if (state.selected.size() == order.size())
        return {};
    State all;
    for (const QUuid& id : order)
        all.selected.insert(id);
    if (!order.isEmpty())
        all.anchor = order.front();
    return all;
}

QString countText(const QSet<QUuid>& selected)
{
    if (selected.isEmpty())
        return QStringLiteral("None selected");
    return QStringLiteral("%1 selected").arg(QString::number(selected.size()));
}

QString formatKeyTime(double seconds)
{
    const double rounded = std::round(seconds * 100) / 100;
    const long long minutes = static_cast<long long>(std::trunc(rounded)) / 60;
    double rest = rounded - double(minutes) * 60;
    if (std::abs(rest) < 0.005)
        rest = 0; // never "-0.00"
    return QString::number(minutes) + u':' + QString::number(rest, 'f', 2).rightJustified(5, u'0');
}

} // namespace velotrine::KeyframeListSelection
