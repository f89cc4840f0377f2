#pragma once

#include <QAbstractButton>
#include <QStringList>

class QMenu;

namespace velotrine {

// The compact sound-style menu of the interaction sounds rows: the current style's title
// (12 px medium, primary, one line) and the up-down chevron (9 px semibold, tertiary), 6
// apart, inset 8 × 5 on a radius-6 toolbarInactiveFill box, kept at its ideal width. A
// press opens a menu of plain entries (no check mark on the current one); a pick emits
// entryPicked with its index. The caller owns the choice. Main thread.
class InteractionStyleMenuButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit InteractionStyleMenuButton(const QStringList& entries, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const { return text(); }
    QMenu* menu() const { return m_menu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static QFont titleFont();

signals:
    void entryPicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMenu* m_menu;
};

} // namespace velotrine
