#include "Core/Utilities/NaturalOrder.h"

#include <QString>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

int signOf(int value) { return (value > 0) - (value < 0); }

TEST(NaturalOrder, comparesLettersWithoutCaseAndDigitRunsByValue)
{
    struct Case {
        const char16_t* left;
        const char16_t* right;
        int expected;
    };
    const Case cases[] = {
        { u"clip 2.mov", u"clip 10.mov", -1 },
        { u"clip 10.mov", u"clip 2.mov", 1 },
        { u"Clip.mov", u"clip.MOV", 0 },
        { u"a", u"B", -1 },
        { u"B", u"a", 1 },
        { u"file007", u"file7", 0 },
        { u"file007", u"file8", -1 },
        { u"x99", u"x100", -1 },
        { u"x123456789012345678901234567890", u"x123456789012345678901234567891", -1 },
        { u"abc", u"abcd", -1 },
        { u"", u"a", -1 },
        { u"", u"", 0 },
        { u"2 b", u"10 a", -1 },
        { u"Media/Imported/clip 9.mov", u"Media/Imported/clip 10.mov", -1 },
        { u"\u00c4rger", u"\u00e4rger", 0 },
    };
    for (const Case& c : cases) {
        const QString left = QString::fromUtf16(c.left);
        const QString right = QString::fromUtf16(c.right);
        EXPECT_EQ(signOf(naturalCompare(left, right)), c.expected)
            << left.toStdString() << " vs " << right.toStdString();
    }
}

} // namespace
} // namespace velotrine
