#pragma once

#include "Core/UI/Lucide.h"

#include <QWidget>

class QLabel;

namespace velotrine {

class LucideIcon;

// An icon and a one-line title, 6 pixels apart, centred vertically. The title is shown
// as plain text at its full width.
class LucideLabel : public QWidget {
    Q_OBJECT

public:
    LucideLabel(const QString& title, Lucide::Icon icon, qreal iconSize = 14, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);

private:
    LucideIcon* m_icon;
    QLabel* m_title;
};

} // namespace velotrine
