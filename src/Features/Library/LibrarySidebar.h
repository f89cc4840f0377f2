#pragma once

#include "Features/Library/LibraryNav.h"

#include <QAbstractButton>
#include <QWidget>

#include <map>

namespace velotrine {

// A row of the library's sidebar: icon and title on a rounded fill, in controlAccent on
// controlFill while selected.
class LibraryNavRow : public QAbstractButton {
    Q_OBJECT

public:
    LibraryNavRow(LibraryNav nav, QWidget* parent = nullptr);

    LibraryNav nav() const { return m_nav; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LibraryNav m_nav;
};

// The 228-px column of the library window: the name, one row per page, and Setup &
// Permissions and Record at the bottom.
class LibrarySidebar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 228;

    explicit LibrarySidebar(LibraryNav selected, QWidget* parent = nullptr);

    void setSelected(LibraryNav nav);
    LibraryNavRow* row(LibraryNav nav) const { return m_rows.at(nav); }
    QAbstractButton* setupButton() const { return m_setup; }
    QAbstractButton* recordButton() const { return m_record; }

signals:
    void navChosen(LibraryNav nav);
    void setupRequested();
    void recordRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::map<LibraryNav, LibraryNavRow*> m_rows;
    QAbstractButton* m_setup = nullptr;
    QAbstractButton* m_record = nullptr;
};

} // namespace velotrine
