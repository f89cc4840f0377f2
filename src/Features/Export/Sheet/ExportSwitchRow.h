#pragma once

#include <QAbstractButton>

namespace velotrine {

// A switch with its title (and an optional detail line under it) at the leading edge and the
// switch at the trailing edge; the whole row takes the click. Checkable: the caller listens
// to `toggled` and sets the state it keeps with a blocked setChecked.
class ExportSwitchRow : public QAbstractButton {
    Q_OBJECT
public:
    ExportSwitchRow(const QString& title, int titlePixelSize, QWidget* parent = nullptr);

    void setDetail(const QString& detail);
    QString detail() const { return m_detail; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF detailRect(int width) const;

    int m_titlePixelSize;
    QString m_detail;
};

} // namespace velotrine
