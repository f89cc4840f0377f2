#pragma once

#include <QAbstractButton>
#include <QVariant>

#include <vector>

class QMenu;

namespace velotrine {

// A compact pull-down picker: the chosen option's title (13 px medium, shrinking to 0.85
// and then elided) with the up-down chevron at the trailing edge. The whole face opens a
// menu of the options in order, with a check at the one whose value equals the
// selection. The caller owns the selection: the picker shows what it is given and emits
// `picked` with the value the user chose.
class VelotrineMenuPicker : public QAbstractButton {
    Q_OBJECT

public:
    // An entry, or a section header (QMenu::addSection) that is never chosen.
    struct Option {
        enum class Kind { entry, sectionHeader };
        QVariant value;
        QString title;
        Kind kind = Kind::entry;
    };

    explicit VelotrineMenuPicker(QWidget* parent = nullptr);

    const std::vector<Option>& options() const { return m_options; }
    void setOptions(std::vector<Option> options);
    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant& selection);

    // The title of the first entry whose value equals the selection; empty when none.
    QString selectedTitle() const;
    // The menu the face opens, owned by the caller; choosing an item emits `picked`.
    QMenu* buildMenu(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr qreal kMinTitleScale = 0.85;

signals:
    void picked(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openMenu();

    std::vector<Option> m_options;
    QVariant m_selection;
};

} // namespace velotrine
