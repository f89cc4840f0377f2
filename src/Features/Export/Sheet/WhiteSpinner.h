#pragma once

#include <QWidget>

namespace velotrine {

// The large white spinner of the export's result view, on black, while a preview is made or
// read. Turns while shown. Main thread.
class WhiteSpinner : public QWidget {
    Q_OBJECT
public:
    explicit WhiteSpinner(QWidget* parent = nullptr);

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_phase = 0;
};

} // namespace velotrine
