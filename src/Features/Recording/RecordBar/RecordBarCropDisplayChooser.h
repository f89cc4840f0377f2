#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace velotrine {

class RecordBarModel;
class RecordBarTextButton;
class VelotrineMenuPicker;
struct CaptureDisplayInfo;

// "Crop on": with two or more displays a menu of them and a row of quick buttons, the
// resolved one tinted; otherwise the one display's name, or "This display". For slot 1's
// crop or the B-roll's.
class RecordBarCropDisplayChooser final : public QWidget {
    Q_OBJECT

public:
    RecordBarCropDisplayChooser(RecordBarModel& model, bool forSecondary, QWidget* parent = nullptr);

    void refresh();
    VelotrineMenuPicker* menu() const { return m_menu; }
    const QList<RecordBarTextButton*>& quickButtons() const { return m_quick; }
    QLabel* singleName() const { return m_single; }
    // "Main", the name, or "Display <id>" for a name longer than 14 characters.
    static QString quickLabel(const CaptureDisplayInfo& display);

private:
    RecordBarModel& m_model;
    bool m_forSecondary;
    VelotrineMenuPicker* m_menu = nullptr;
    QWidget* m_quickRow = nullptr;
    QHBoxLayout* m_quickLayout = nullptr;
    QList<RecordBarTextButton*> m_quick;
    QLabel* m_single = nullptr;
};

} // namespace velotrine
