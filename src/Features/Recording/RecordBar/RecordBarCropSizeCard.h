#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace velotrine {

class RecordBarCropAspectPreview;
class RecordBarModel;
class RecordBarTextButton;

// The plan column's custom size card of the area panel: the aspect preview, the width and
// height fields (any text; they read as whole numbers), the size line and "Place crop".
class RecordBarCropSizeCard final : public QWidget {
    Q_OBJECT

public:
    explicit RecordBarCropSizeCard(RecordBarModel& model, QWidget* parent = nullptr);

    void refresh();
    QLineEdit* widthField() const { return m_width; }
    QLineEdit* heightField() const { return m_height; }
    QLabel* sizeLine() const { return m_sizeLine; }
    RecordBarTextButton* placeButton() const { return m_place; }
    RecordBarCropAspectPreview* preview() const { return m_preview; }

private:
    QLineEdit* field(const QString& title, QWidget* parent, QVBoxLayout* rows);

    RecordBarModel& m_model;
    RecordBarCropAspectPreview* m_preview = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QLabel* m_sizeLine = nullptr;
    RecordBarTextButton* m_place = nullptr;
};

} // namespace velotrine
