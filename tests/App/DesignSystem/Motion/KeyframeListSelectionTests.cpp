#include "App/DesignSystem/Motion/KeyframeListSelection.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using namespace KeyframeListSelection;

// Keys A...E by letter.
QUuid keyID(char letter)
{
    return QUuid(QStringLiteral("{00000000-0000-0000-0000-0000000000%1}").arg(int(letter), 2, 16, QLatin1Char('0')));
}

QList<QUuid> fiveKeys() { return { keyID('A'), keyID('B'), keyID('C'), keyID('D'), keyID('E') }; }

QSet<QUuid> keys(const char* letters)
{
    QSet<QUuid> set;
    for (const char* c = letters; *c; ++c)
        set.insert(keyID(*c));
    return set;
}

struct Click {
    char row;
    Modifiers modifiers;
};

constexpr Modifiers kPlain {};
constexpr Modifiers kShift { true, false };
constexpr Modifiers kCtrl { false, true };
constexpr Modifiers kShiftCtrl { true, true };

struct SelectionCase {
    const char* name;
    State start;
    QList<Click> clicks;
    const char* selected;
    std::optional<char> anchor;
};

TEST(KeyframeListSelection, clicksTable_plainCtrlAndShiftAsTheListReadsThem)
{
    const State staleAnchor { keys("B"), QUuid::createUuid() };
    const SelectionCase cases[] = {
        { "range from a plain click, then back past the anchor", {},
            { { 'B', kPlain }, { 'D', kShift }, { 'A', kShift } }, "AB", 'B' },
        { "toggle then range from the toggled row", {}, { { 'C', kPlain }, { 'E', kCtrl } }, "CE", 'E' },
        { "toggle, then range over all", {}, { { 'C', kPlain }, { 'E', kCtrl }, { 'A', kShift } }, "ABCDE", 'E' },
        { "ctrl on a selected row removes and anchors it", { keys("BC"), keyID('B') }, { { 'C', kCtrl } }, "B", 'C' },
        { "then shift ranges from it again", { keys("BC"), keyID('B') }, { { 'C', kCtrl }, { 'D', kShift } }, "CD",
            'C' },
        { "shift with nothing acts as a plain click", {}, { { 'C', kShift } }, "C", 'C' },
        { "shift without anchor ranges from the first selected as listed", { keys("DB"), std::nullopt },
            { { 'E', kShift } }, "BCDE", std::nullopt },
        { "stale anchor, shift-ctrl toggles", staleAnchor, { { 'D', kShiftCtrl } }, "BD", 'D' },
        { "stale anchor, shift alone selects the row alone", staleAnchor, { { 'D', kShift } }, "D", 'D' },
        { "shift and ctrl with a valid anchor: the range wins", { keys("B"), keyID('B') }, { { 'D', kShiftCtrl } },
            "BCD", 'B' },
        { "a plain click on one of several selected", { keys("ABC"), keyID('A') }, { { 'B', kPlain } }, "B", 'B' },
    };
    const QList<QUuid> order = fiveKeys();
    for (const SelectionCase& c : cases) {
        State state = c.start;
        for (const Click& clicked : c.clicks)
            state = click(order, state, keyID(clicked.row), clicked.modifiers);
        EXPECT_EQ(state.selected, keys(c.selected)) << c.name;
        EXPECT_EQ(state.anchor, c.anchor ? std::optional<QUuid>(keyID(*c.anchor)) : std::nullopt) << c.name;
    }
}

TEST(KeyframeListSelection, selectAllAnchorsTheFirst_andVanishedIDsCount)
{
    const QList<QUuid> order = fiveKeys();
    State all = selectOrDeselectAll(order, {});
    EXPECT_EQ(all.selected, keys("ABCDE"));
    EXPECT_EQ(all.anchor, keyID('A'));
    EXPECT_EQ(click(order, all, keyID('C'), kShift).selected, keys("ABC"));
    EXPECT_TRUE(offersDeselectAll(order, all.selected));
    EXPECT_EQ(selectOrDeselectAll(order, all), State {});

    // Two ids of keys that are gone and one live one, among three keys.
    const QList<QUuid> three { keyID('A'), keyID('B'), keyID('C') };
    const State held { { QUuid::createUuid(), QUuid::createUuid(), keyID('B') }, std::nullopt };
    EXPECT_EQ(countText(held.selected), QStringLiteral("3 selected"));
    EXPECT_TRUE(offersDeselectAll(three, held.selected));
    EXPECT_EQ(selectOrDeselectAll(three, held).selected, QSet<QUuid> {});
    EXPECT_FALSE(offersDeselectAll({}, {}));
    EXPECT_EQ(countText({}), QStringLiteral("None selected"));
}

TEST(KeyframeListSelection, keyTimes_roundToHundredthsFirst)
{
    const std::pair<double, const char*> cases[] = {
        { 0, "0:00.00" },
        { 5, "0:05.00" },
        { 75.25, "1:15.25" },
        { 600, "10:00.00" },
        { 59.999, "1:00.00" },
        { 0.004, "0:00.00" },
        { 3599.994, "59:59.99" },
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(formatKeyTime(seconds), QString::fromLatin1(text)) << seconds;
}

} // namespace
} // namespace velotrine
