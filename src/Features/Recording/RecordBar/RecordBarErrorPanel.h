#pragma once

#include <QWidget>

class QLabel;

namespace velotrine {

class FastTooltip;

// The bar's message panel: a warning sign, the message (plain text, wrapped) and a button
// that dismisses it. 272 px wide.
class RecordBarErrorPanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 272;

    explicit RecordBarErrorPanel(QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;
    QWidget* dismissButton() const { return m_dismiss; }

signals:
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_text = nullptr;
    QWidget* m_dismiss = nullptr;
    FastTooltip* m_tooltip = nullptr;
};

} // namespace velotrine
