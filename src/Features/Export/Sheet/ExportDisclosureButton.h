#pragma once

#include <QAbstractButton>

namespace velotrine {

// "Codec & format" with a chevron down, or "Hide codec" with it turned up.
class ExportDisclosureButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ExportDisclosureButton(QWidget* parent = nullptr);

    void setOpen(bool open);
    bool isOpen() const { return m_open; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_open = false;
};

} // namespace velotrine
