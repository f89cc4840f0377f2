#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

#include <optional>

class QMenu;

namespace velotrine {

// A split button: a primary face that runs the action and a 16 × 22 chevron face that opens a
// menu, drawn as one rounded group. The prominent style fills the group with a tint (white
// label), the default style is a bordered control face. The whole group is disabled or
// enabled together and shows one tooltip. Main thread.
class SplitActionButton : public QWidget {
    Q_OBJECT

public:
    enum class Style { prominent, standard };
    static constexpr int kChevronWidth = 16;
    static constexpr int kHeight = 22;

    explicit SplitActionButton(Style style, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    void setTitleWeight(QFont::Weight weight);
    void setMinimumFaceWidth(int width);
    void setTint(std::optional<QColor> tint);
    void setHelp(const QString& help);

    // The menu the chevron opens; owned by the button.
    QMenu* menu() const { return m_menu; }
    QAbstractButton* primaryFace() const { return m_primary; }
    QAbstractButton* chevronFace() const { return m_chevron; }

    QSize sizeHint() const override;
    // The minimum face width: a longer title is elided to fit.
    QSize minimumSizeHint() const override;

signals:
    void triggered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QColor faceColor() const;
    QColor labelColor() const;

    Style m_style;
    std::optional<QColor> m_tint;
    int m_minimumFaceWidth = 0;
    QAbstractButton* m_primary;
    QAbstractButton* m_chevron;
    QMenu* m_menu;
};

} // namespace velotrine
