#include "Render/Text/RecentlyComputed.h"

#include <gtest/gtest.h>

#include <string>

namespace velotrine::test {
namespace {

struct Inputs {
    std::string text;
    double x = 0;
    bool operator==(const Inputs&) const = default;
};

// Every input alike: only the comparison tells them apart.
struct OneHash {
    std::size_t operator()(const Inputs&) const { return 7; }
};

struct TextHash {
    std::size_t operator()(const Inputs& in) const { return std::hash<std::string> {}(in.text); }
};

// A result is computed once per inputs while kept, whatever their numbers: inputs of one
// number stay apart, and the least recently used go first.
TEST(RecentlyComputed, keepsEachResultByItsInputsAlone)
{
    RecentlyComputed<Inputs, int, OneHash> colliding(3);
    int computed = 0;
    const auto get = [&](const Inputs& in, int value) {
        return colliding.get(in, [&] {
            ++computed;
            return value;
        });
    };
    EXPECT_EQ(get({ "a", 1 }, 10), 10);
    EXPECT_EQ(get({ "a", 2 }, 20), 20);
    EXPECT_EQ(get({ "b", 1 }, 30), 30);
    EXPECT_EQ(get({ "a", 1 }, -1), 10);
    EXPECT_EQ(get({ "a", 2 }, -1), 20);
    EXPECT_EQ(computed, 3);
    EXPECT_EQ(get({ "c", 0 }, 40), 40); // over capacity: ("b", 1) was used least lately
    EXPECT_EQ(get({ "b", 1 }, 31), 31);
    EXPECT_EQ(computed, 5);

    RecentlyComputed<Inputs, int, TextHash> hashed(8);
    EXPECT_EQ(hashed.get({ "same", 1 }, [] { return 1; }), 1);
    EXPECT_EQ(hashed.get({ "same", 2 }, [] { return 2; }), 2);
    EXPECT_EQ(hashed.get({ "same", 1 }, [] { return -1; }), 1);
}

} // namespace
} // namespace velotrine::test
