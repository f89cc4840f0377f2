#include "Features/Screenshots/ScreenshotEditorModel.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace screenshot_editor_model_tests {

using namespace ScreenshotEditorModel;

Annotation mark(Tool tool, double x, const QString& color = kDefaultColorHex, double size = 28)
{
    Annotation made;
    made.id = QUuid::createUuid();
    made.tool = tool;
    made.start = made.end = QPointF(x, 0.5);
    made.colorHex = color;
    made.fontSize = size;
    return made;
}

TEST(ScreenshotEditorModel, aNewStateStartsAtTheArrowInRedAt28)
{
    const ScreenshotEditorState state;
    EXPECT_EQ(state.tool, Tool::arrow);
    EXPECT_EQ(state.markFontSize, 28);
    EXPECT_EQ(state.markColorHex, QStringLiteral("#FF3B30"));
    EXPECT_EQ(state.exportFormatRaw, QStringLiteral("png"));
    EXPECT_EQ(state.exportQuality, 0.85);
    EXPECT_TRUE(state.shapes.isEmpty());
    EXPECT_FALSE(canDeleteSelection(state));
    EXPECT_EQ(markColors().front().hex, state.markColorHex);
    EXPECT_EQ(toolFromRawValue(QStringLiteral("highlight")), Tool::highlight);
    EXPECT_EQ(toolFromRawValue(QStringLiteral("Arrow")), std::nullopt);
}

TEST(ScreenshotEditorModel, undoTakesBackTheDraftFirstThenTheNewestMark)
{
    struct Case {
        const char* name;
        bool withDraft;
        int selectedIndex; // -1: none
        int editingIndex;
        int undos;
        int marksLeft;
        bool selectionKept;
        bool editingKept;
    };
    const Case cases[] = {
        { "the draft alone goes first", true, -1, -1, 1, 3, false, false },
        { "then the third mark", true, -1, -1, 2, 2, false, false },
        { "an older selection stays", false, 0, -1, 1, 2, true, false },
        { "the selected newest mark takes its selection", false, 2, -1, 1, 2, false, false },
        { "the edited newest note ends its edit", false, -1, 2, 1, 2, false, false },
        { "with nothing left, nothing changes", false, -1, -1, 4, 0, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenshotEditorState state;
        state.shapes = { mark(Tool::arrow, 0.1), mark(Tool::rectangle, 0.2), mark(Tool::text, 0.3) };
        if (c.withDraft)
            state.cropDraft = CropDraft { QRectF(1, 2, 30, 40), QSizeF(100, 100) };
        if (c.selectedIndex >= 0)
            setSelectedID(state, state.shapes[c.selectedIndex].id);
        if (c.editingIndex >= 0)
            setEditingID(state, state.shapes[c.editingIndex].id);
        const ScreenshotEditorState before = state;
        for (int i = 0; i < c.undos; ++i)
            undoLast(state);
        EXPECT_EQ(state.shapes.size(), c.marksLeft);
        EXPECT_FALSE(state.cropDraft);
        for (int i = 0; i < c.marksLeft; ++i) {
            EXPECT_EQ(state.shapes[i], before.shapes[i]) << "older marks keep their order";
        }
        EXPECT_EQ(state.selectedID.has_value(), c.selectionKept);
        EXPECT_EQ(state.editingID.has_value(), c.editingKept);
        if (c.editingIndex >= 0) {
            EXPECT_FALSE(state.textFieldFocused) << "the text field loses the focus with the edit";
        }
    }
}

TEST(ScreenshotEditorModel, deleteIsRefusedWhileANoteIsEditedAndKeepsTheOthersInOrder)
{
    ScreenshotEditorState state;
    state.shapes = { mark(Tool::arrow, 0.1), mark(Tool::text, 0.2), mark(Tool::circle, 0.3) };
    setSelectedID(state, state.shapes[1].id);
    setEditingID(state, state.shapes[1].id);
    EXPECT_FALSE(canDeleteSelection(state));
    deleteSelected(state);
    EXPECT_EQ(state.shapes.size(), 3);

    setEditingID(state, std::nullopt);
    const QUuid last = state.shapes[2].id;
    deleteSelected(state);
    ASSERT_EQ(state.shapes.size(), 2);
    EXPECT_EQ(state.shapes[1].id, last);
    EXPECT_FALSE(state.selectedID);
}

TEST(ScreenshotEditorModel, selectingTakesTheMarkStyleAndDeselectingKeepsIt)
{
    ScreenshotEditorState state;
    state.shapes = { mark(Tool::text, 0.1, QStringLiteral("#007AFF"), 40) };
    setSelectedID(state, state.shapes[0].id);
    EXPECT_EQ(state.markColorHex, QStringLiteral("#007AFF"));
    EXPECT_EQ(state.markFontSize, 40);
    setSelectedID(state, std::nullopt);
    EXPECT_EQ(state.markColorHex, QStringLiteral("#007AFF"));
    setSelectedID(state, QUuid::createUuid());
    EXPECT_EQ(state.markFontSize, 40) << "an id no mark has changes no style";

    setEditingID(state, state.shapes[0].id);
    EXPECT_TRUE(state.textFieldFocused);
    EXPECT_TRUE(showsStyleOptions(state));
    state.tool = Tool::crop;
    EXPECT_FALSE(showsStyleOptions(state));
}

TEST(ScreenshotEditorModel, committingStoresTrimmedWordsOrNote)
{
    for (const auto& [draft, stored] : { std::pair { "  Hi \n", "Hi" }, std::pair { " \n\t", "Note" } }) {
        ScreenshotEditorState state;
        state.shapes = { mark(Tool::text, 0.1) };
        beginEditing(state, state.shapes[0].id);
        EXPECT_EQ(state.tool, Tool::text);
        state.draftText = QString::fromUtf8(draft);
        commitEditing(state);
        EXPECT_EQ(state.shapes[0].text, QString::fromUtf8(stored));
        EXPECT_FALSE(state.editingID);
        EXPECT_EQ(state.selectedID, state.shapes[0].id);
    }
}

} // namespace screenshot_editor_model_tests
} // namespace velotrine
