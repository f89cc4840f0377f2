#include "Platform/Speech/SystemSpeechScript.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(SystemSpeechScript, punctuationRunsLongerThanThree_mixedOrNot_becomeTheirFirstMark)
{
    const struct {
        QString script;
        QString prepared;
    } cases[] = {
        { "Wait...", "Wait..." },
        { "Wait....", "Wait." },
        { QString(400, u'.'), "." },
        { "Go" + QString(1000, u'?') + " now", "Go? now" },
        { "Really?!?!", "Really?" },
        { "a, b,,,, c;;;;: d", "a, b, c; d" },
        { "(see above" + QString(400, u')'), "(see above)" },
        { ". . . . . .", ". . . . . ." },
        { "  Hello!!!!\n", "Hello!" },
        { "\"\"\"\"\"quoted", "\"quoted" },
        // Quotes and opening brackets are flite's punctuation too.
        { "Said" + QStringLiteral(".\"").repeated(200) + " so", "Said. so" },
        { "Said" + QStringLiteral(".'").repeated(200), "Said." },
        { "Said" + QStringLiteral(".`").repeated(200), "Said." },
        { "Said" + QStringLiteral(".(").repeated(200), "Said." },
        { "Said" + QStringLiteral(".[").repeated(200), "Said." },
        { "Said" + QStringLiteral(".{").repeated(200), "Said." },
        { "Said" + QStringLiteral("!\"").repeated(200), "Said!" },
        { "Said" + QStringLiteral(")\"").repeated(400), "Said)" },
        { "He said \"stop.\"", "He said \"stop.\"" },
        { "(\"quoted\")", "(\"quoted\")" },
        { "end.\")", "end.\")" },
        { "end.\"')", "end." },
        { "don't 'it's'", "don't 'it's'" },
        { "1,000,000.00", "1,000,000.00" },
    };
    for (const auto& test : cases)
        EXPECT_EQ(SystemSpeechScript::prepared(test.script), test.prepared) << test.script.left(40).toStdString();
}

} // namespace
} // namespace velotrine
