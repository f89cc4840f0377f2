#pragma once

#include <QDialog>

class QPushButton;

namespace velotrine {

// The small window a quit shows while the open project's last save is still writing (a slow
// or stalled disk): it says so, and offers to quit without waiting, which loses the edits
// since the last save that wrote. Not modal: the quit's own event loop keeps running beneath
// it. Main thread.
class QuitSavingWindow : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* objectNameText = "quitSavingWindow";

    explicit QuitSavingWindow(const QString& projectName, QWidget* parent = nullptr);

    QPushButton* quitWithoutSavingButton() const { return m_quit; }

signals:
    void quitWithoutSavingChosen();

private:
    QPushButton* m_quit = nullptr;
};

} // namespace velotrine
