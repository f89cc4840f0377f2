#pragma once

#include "Features/Screenshots/ScreenshotEditorAccess.h"

#include <QList>
#include <QWidget>

namespace velotrine {

class ScreenshotElidedLine;
class ScreenshotStyleControls;
class ScreenshotToolButton;
class VelotrineSecondaryButton;

// The screenshot editor's toolbar row: the tool strip, then the crop hint (crop tool) or
// the style controls (every other tool) taking the free width, then Delete, Undo and
// Clear, each enabled by the state. It routes its clicks to the editor's rules; the keys of
// Delete and Undo are the editor's. Main thread.
class ScreenshotEditorToolbar final : public QWidget {
    Q_OBJECT

public:
    explicit ScreenshotEditorToolbar(ScreenshotEditorAccess access, QWidget* parent = nullptr);

    void showState();

    // "Drag on the image to crop", or "Use Apply under the selection" with a draft.
    static QString cropHint(const ScreenshotEditorState& state);

    const QList<ScreenshotToolButton*>& toolButtons() const { return m_tools; }
    ScreenshotToolButton* toolButton(ScreenshotEditorModel::Tool tool) const;
    ScreenshotStyleControls* styleControls() const { return m_style; }
    ScreenshotElidedLine* cropHintLine() const { return m_hint; }
    VelotrineSecondaryButton* deleteButton() const { return m_delete; }
    VelotrineSecondaryButton* undoButton() const { return m_undo; }
    VelotrineSecondaryButton* clearButton() const { return m_clear; }

private:
    ScreenshotEditorAccess m_access;
    QList<ScreenshotToolButton*> m_tools;
    ScreenshotStyleControls* m_style;
    ScreenshotElidedLine* m_hint;
    VelotrineSecondaryButton* m_delete;
    VelotrineSecondaryButton* m_undo;
    VelotrineSecondaryButton* m_clear;
};

} // namespace velotrine
