#include "Core/Export/ExportText.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(ExportText, singleLineText_turnsBreaksIntoSpacesAndDropsControls)
{
    const std::pair<QString, QString> cases[] = {
        { "plain", "plain" },
        { "a\nb\r\nc\r\rd", "a b c  d" },
        { "tab\there", "tab here" },
        { QStringLiteral("line\u2028para\u2029end"), "line para end" },
        { "bell\x07\x1b[0m", "bell[0m" },
        { QStringLiteral("del\u007f ok"), "del ok" },
        { QStringLiteral("Ünïcode – ✓"), QStringLiteral("Ünïcode – ✓") },
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(singleLineText(input), expected) << input.toStdString();
}

TEST(ExportText, xmlAttributeText_escapesMarkupAndKeepsApostrophes)
{
    EXPECT_EQ(xmlAttributeText(R"(A & <B> "C" 'D')"), "A &amp; &lt;B&gt; &quot;C&quot; 'D'");
    EXPECT_EQ(xmlAttributeText("&amp;"), "&amp;amp;");
    EXPECT_EQ(xmlAttributeText(QStringLiteral("x\x01y\uFFFEz")), "xyz");
}

} // namespace
} // namespace velotrine
