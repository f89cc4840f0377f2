#include "Features/EditorSession/EditorActionCatalog.h"

#include <gtest/gtest.h>

namespace velotrine {

TEST(EditorActionCatalog, keysAreWrittenInTheShortcutSheetsForm)
{
    const struct {
        QKeySequence key;
        const char* text;
    } cases[] = {
        { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left), "Ctrl+Shift+←" },
        { QKeySequence(Qt::ALT | Qt::Key_Right), "Alt+→" },
        { QKeySequence(Qt::SHIFT | Qt::Key_Backspace), "Shift+Delete" },
        { QKeySequence(Qt::Key_Delete), "Delete" },
        { QKeySequence(Qt::CTRL | Qt::Key_Minus), "Ctrl+−" },
        { QKeySequence(Qt::CTRL | Qt::Key_Equal), "Ctrl+=" },
        { QKeySequence(Qt::Key_B), "B" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditorActionCatalog::sheetText(c.key).toStdString(), c.text) << c.text;
}

} // namespace velotrine
