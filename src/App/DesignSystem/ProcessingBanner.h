#pragma once

#include <QTimer>
#include <QWidget>

namespace velotrine {

// The strip the editor shows above its panes while a task runs: a small spinner and
// the text (13 px, secondary), 12 × 8 insets, across the whole width on a translucent
// surface fill. Named by its text for accessibility.
class ProcessingBanner : public QWidget {
    Q_OBJECT

public:
    explicit ProcessingBanner(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString m_text;
    QTimer m_spin;
    int m_phase = 0;
};

} // namespace velotrine
