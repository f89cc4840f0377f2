#include "App/KeyboardShortcutsCatalog.h"
#include "App/KeyboardShortcutsSheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

QStringList actionsIn(const QWidget& widget)
{
    QStringList actions;
    for (const QLabel* label : widget.findChildren<QLabel*>(QStringLiteral("shortcutAction")))
        actions.append(label->text());
    return actions;
}

QStringList sectionTitles(const KeyboardShortcutsSheet& sheet)
{
    QStringList titles;
    for (const QLabel* label : sheet.findChildren<QLabel*>(QStringLiteral("shortcutSectionTitle")))
        titles.append(label->text());
    return titles;
}

TEST(KeyboardShortcutsCatalog, keysAreWrittenForLinux)
{
    const struct {
        const char* glyphs;
        const char* linux;
    } rows[] = {
        { "⇧⌘Z", "Ctrl+Shift+Z" },
        { "⇧⌥⌘L", "Ctrl+Alt+Shift+L" },
        { "⌘← / ⌘→", "Ctrl+← / Ctrl+→" },
        { "⌘C / ⌘V / ⌘D", "Ctrl+C / Ctrl+V / Ctrl+D" },
        { "⇧Delete", "Shift+Delete" },
        { "⌥← / ⌥→", "Alt+← / Alt+→" },
        { "= / −", "= / −" },
        { "⌘.", "Ctrl+." },
        { "Space", "Space" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(KeyboardShortcutsCatalog::linuxKeys(QString::fromUtf8(row.glyphs)), QString::fromUtf8(row.linux))
            << row.glyphs;
    qsizetype entries = 0;
    for (const auto& section : KeyboardShortcutsCatalog::sections())
        entries += section.entries.size();
    EXPECT_EQ(KeyboardShortcutsCatalog::sections().size(), 7);
    EXPECT_EQ(entries, 40);
}

TEST(KeyboardShortcutsSheet, filtersEntriesByKeysActionAndDetail)
{
    const struct {
        const char* query;
        QStringList sections;
        QStringList actions; // empty: check only the count below
        int rows;
    } rows[] = {
        { "", {}, {}, 40 },
        { "  \n ", {}, {}, 40 },
        { "ZOOM", { "GENERAL", "TIMELINE" },
            { "Select All", "Add Zoom at Playhead", "Place Zoom on Preview", "Timeline Zoom In / Out" }, 4 },
        { "tool", { "CANVAS TOOLS" }, { "Rotate tool", "Select tool", "Exit tool / Cancel" }, 3 },
        { "ctrl+z", { "GENERAL" }, { "Undo" }, 1 },
        { "j", { "GENERAL", "PLAYBACK" }, { "New Project", "Step Backward / Forward 1s" }, 2 },
        { "clip’s", { "TIMELINE" }, { "Ripple Delete" }, 1 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.query);
        KeyboardShortcutsSheet sheet;
        sheet.setQuery(QString::fromUtf8(row.query));
        EXPECT_EQ(sheet.findChildren<QWidget*>(QStringLiteral("shortcutRow")).size(), row.rows);
        if (!row.sections.isEmpty())
            EXPECT_EQ(sectionTitles(sheet), row.sections);
        else
            EXPECT_EQ(sectionTitles(sheet).size(), 7);
        if (!row.actions.isEmpty()) {
            EXPECT_EQ(actionsIn(sheet), row.actions);
        }
        EXPECT_EQ(sheet.findChild<QToolButton*>(QStringLiteral("clearFilterButton"))->isVisibleTo(&sheet),
            !QString::fromUtf8(row.query).isEmpty());
        EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("noMatchMessage")), nullptr);
    }
}

TEST(KeyboardShortcutsSheet, noMatch_showsTheNoteThenTheQueryAsTyped)
{
    for (const char* query : { "bookmarks", " xyz " }) {
        KeyboardShortcutsSheet sheet;
        sheet.setQuery(QString::fromUtf8(query));
        EXPECT_TRUE(sheet.findChildren<QWidget*>(QStringLiteral("shortcutRow")).isEmpty());
        ASSERT_NE(sheet.findChild<QLabel*>(QStringLiteral("shortcutNote")), nullptr);
        const QLabel* message = sheet.findChild<QLabel*>(QStringLiteral("noMatchMessage"));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(), QStringLiteral("No shortcuts match “%1”.").arg(QString::fromUtf8(query)));
    }
}

TEST(KeyboardShortcutsSheet, cardsSeparateRowsButNotAfterTheLast_andClearEmptiesTheFilter)
{
    KeyboardShortcutsSheet sheet;
    EXPECT_EQ(sheet.size(), QSize(520, 620));
    const auto cards = sheet.findChildren<QWidget*>(QStringLiteral("shortcutCard"));
    ASSERT_EQ(cards.size(), 7);
    for (const QWidget* card : cards) {
        const auto rows = card->findChildren<QWidget*>(QStringLiteral("shortcutRow"));
        EXPECT_EQ(card->findChildren<QWidget*>(QStringLiteral("shortcutSeparator")).size(), rows.size() - 1);
    }
    sheet.setQuery(QStringLiteral("tool"));
    sheet.findChild<QToolButton*>(QStringLiteral("clearFilterButton"))->click();
    EXPECT_TRUE(sheet.query().isEmpty());
    EXPECT_EQ(sheet.findChildren<QWidget*>(QStringLiteral("shortcutRow")).size(), 40);
}

} // namespace
} // namespace velotrine
