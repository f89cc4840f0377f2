#pragma once

#include <QList>
#include <QWidget>

class QLabel;

namespace velotrine {

class RecordBarCropDisplayChooser;
class RecordBarModel;
class RecordBarTextButton;

// The area panel's options: the display to crop, the draw button, the planned rectangle
// with "Clear", and the six preset sizes.
class RecordBarAreaOptions final : public QWidget {
    Q_OBJECT

public:
    explicit RecordBarAreaOptions(RecordBarModel& model, QWidget* parent = nullptr);

    void refresh();
    RecordBarCropDisplayChooser* chooser() const { return m_chooser; }
    RecordBarTextButton* drawButton() const { return m_draw; }
    QWidget* selectionRow() const { return m_selection; }
    QLabel* selectionText() const { return m_selectionText; }
    RecordBarTextButton* clearButton() const { return m_clear; }
    const QList<RecordBarTextButton*>& presetButtons() const { return m_presets; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    RecordBarModel& m_model;
    RecordBarCropDisplayChooser* m_chooser = nullptr;
    RecordBarTextButton* m_draw = nullptr;
    QWidget* m_selection = nullptr;
    QLabel* m_selectionText = nullptr;
    RecordBarTextButton* m_clear = nullptr;
    QList<RecordBarTextButton*> m_presets;
};

// The prominent "Draw custom area" / "Draw custom B-roll area" button with the crop icon.
RecordBarTextButton* makeRegionDrawButton(RecordBarModel& model, bool forSecondary, QWidget* parent);

} // namespace velotrine
