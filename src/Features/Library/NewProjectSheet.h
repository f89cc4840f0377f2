#pragma once

#include "Features/Library/NewProjectSheetModel.h"

#include <QAbstractButton>
#include <QDialog>

#include <functional>
#include <map>

class QButtonGroup;
class QLabel;
class QLineEdit;

namespace velotrine {

// A canvas choice of the sheet: title and subtitle on a rounded card, brandAccent while
// checked. Not a push button, so it never takes the dialog's Return.
class CanvasPresetCard : public QAbstractButton {
    Q_OBJECT

public:
    CanvasPresetCard(CanvasPreset preset, QWidget* parent = nullptr);

    CanvasPreset preset() const { return m_preset; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CanvasPreset m_preset;
};

// The window-modal New Project sheet: a name, a canvas preset or a typed size, Cancel
// (Escape) and Create (Return), which hands the request to `onCreate` once and closes.
class NewProjectSheet : public QDialog {
    Q_OBJECT

public:
    NewProjectSheet(std::function<void(const NewProjectRequest&)> onCreate, QWidget* parent = nullptr);

    const NewProjectSheetModel& model() const { return m_model; }
    QLineEdit* titleField() const { return m_title; }
    QLineEdit* widthField() const { return m_width; }
    QLineEdit* heightField() const { return m_height; }
    CanvasPresetCard* card(CanvasPreset preset) const { return m_cards.at(preset); }
    QAbstractButton* createButton() const { return m_create; }

    void create();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choosePreset(CanvasPreset preset);
    void readCustomFields();

    std::function<void(const NewProjectRequest&)> m_onCreate;
    NewProjectSheetModel m_model;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QWidget* m_customRow = nullptr;
    QLabel* m_caption = nullptr;
    QButtonGroup* m_group = nullptr;
    std::map<CanvasPreset, CanvasPresetCard*> m_cards;
    QAbstractButton* m_create = nullptr;
    bool m_created = false;
};

} // namespace velotrine
