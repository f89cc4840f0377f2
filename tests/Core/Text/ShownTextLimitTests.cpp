#include "Core/Text/ShownTextLimit.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(ShownTextLimit, aBoxShowsWhatCoversItTwiceOverAndNeverCutsAnOrdinaryText)
{
    struct Case {
        const char* name;
        QSizeF box;
        double fontSize;
        qsizetype shown;
    };
    const Case cases[] = {
        { "a title's box", QSizeF(300, 80), 32, ShownTextLimit::kMinimumCharacters },
        // 2 x (1920 / (0.25 x 10) + 1) x (1080 / (0.8 x 10) + 1)
        { "small text filling the frame", QSizeF(1920, 1080), 10, 2 * 769 * 136 },
        { "no box at all", QSizeF(0, 0), 40, ShownTextLimit::kMinimumCharacters },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShownTextLimit::charactersShownIn(c.box, c.fontSize), c.shown);
    }
    EXPECT_GT(ShownTextLimit::charactersShownIn(QSizeF(1e300, 1e300), 10), 0) << "a huge box shows all";
}

TEST(ShownTextLimit, theCutKeepsWholeCharactersAndTheirPaint)
{
    AttributedText text;
    text.text = QStringLiteral("ab") + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("cdef");
    text.runs = { { 0, 2, Qt::red, false }, { 2, 4, Qt::green, true }, { 6, 2, Qt::blue, false } };
    const AttributedText cut = ShownTextLimit::cutTo(text, 3); // inside the emoji's pair
    EXPECT_EQ(cut.text, QStringLiteral("ab"));
    ASSERT_EQ(cut.runs.size(), 1);
    EXPECT_EQ(cut.runs[0].length, 2);
    const AttributedText longer = ShownTextLimit::cutTo(text, 5);
    EXPECT_EQ(longer.text, text.text.left(5));
    ASSERT_EQ(longer.runs.size(), 2);
    EXPECT_EQ(longer.runs[1].start, 2);
    EXPECT_EQ(longer.runs[1].length, 3);
    EXPECT_EQ(ShownTextLimit::cutTo(text, 100).text, text.text);
    EXPECT_EQ(ShownTextLimit::cutTo(text, 100).runs.size(), 3);
}

} // namespace
} // namespace velotrine
