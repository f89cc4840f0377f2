#pragma once

#include "Features/EditorSession/EditorLeftPanel.h"

#include <QAbstractButton>

namespace velotrine {

// The header row of one sidebar panel: a 3-px accent bar (opaque while open), the panel's
// icon and title, and a chevron that turns a quarter while open; the whole row takes clicks
// and draws at 72 % while pressed. The project header lies on a bar fill, tinted with the
// brand accent at 10 % while open. Nothing is animated. Main thread.
class SidebarAccordionHeader : public QAbstractButton {
    Q_OBJECT

public:
    explicit SidebarAccordionHeader(EditorLeftPanel panel, QWidget* parent = nullptr);

    EditorLeftPanel panel() const { return m_panel; }
    bool isOpen() const { return m_open; }
    void setOpen(bool open);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EditorLeftPanel m_panel;
    bool m_open = false;
};

} // namespace velotrine
