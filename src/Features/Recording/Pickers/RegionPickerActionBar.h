#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>

namespace velotrine {

// The region picker's Confirm and Cancel bar: a white rounded panel with two buttons,
// Confirm on the left. 320 × 56 logical pixels.
class RegionPickerActionBar final : public QWidget {
    Q_OBJECT

public:
    explicit RegionPickerActionBar(QWidget* parent = nullptr);

    std::function<void()> onConfirm;
    std::function<void()> onCancel;

    QAbstractButton* confirmButton() const { return m_confirm; }
    QAbstractButton* cancelButton() const { return m_cancel; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QAbstractButton* m_confirm = nullptr;
    QAbstractButton* m_cancel = nullptr;
};

} // namespace velotrine
