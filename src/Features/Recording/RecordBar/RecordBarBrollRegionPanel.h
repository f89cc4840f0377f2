#pragma once

#include <QWidget>

class QLabel;

namespace velotrine {

class RecordBarCropDisplayChooser;
class RecordBarModel;
class RecordBarPlanThumbnail;
class RecordBarTextButton;

// The window panel's B-roll crop while the B-roll is an area: the display to crop, the
// planned rectangle's picture with "Clear crop", the draw button, and the way back to the
// main window list. It refreshes the displays each time it is shown.
class RecordBarBrollRegionPanel final : public QWidget {
    Q_OBJECT

public:
    explicit RecordBarBrollRegionPanel(RecordBarModel& model, QWidget* parent = nullptr);

    void refresh();
    RecordBarCropDisplayChooser* chooser() const { return m_chooser; }
    QWidget* previewRow() const { return m_preview; }
    RecordBarPlanThumbnail* thumbnail() const { return m_thumbnail; }
    QLabel* previewSize() const { return m_size; }
    QLabel* previewCaption() const { return m_caption; }
    RecordBarTextButton* clearButton() const { return m_clear; }
    RecordBarTextButton* drawButton() const { return m_draw; }
    RecordBarTextButton* mainListButton() const { return m_mainList; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    RecordBarModel& m_model;
    RecordBarCropDisplayChooser* m_chooser = nullptr;
    QWidget* m_preview = nullptr;
    RecordBarPlanThumbnail* m_thumbnail = nullptr;
    QLabel* m_size = nullptr;
    QLabel* m_caption = nullptr;
    RecordBarTextButton* m_clear = nullptr;
    RecordBarTextButton* m_draw = nullptr;
    RecordBarTextButton* m_mainList = nullptr;
};

} // namespace velotrine
