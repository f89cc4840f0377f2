#pragma once

#include "Core/UI/Lucide.h"

#include <QAbstractButton>

namespace velotrine {

// A button of the bar's rail: a source button (36 x 36 rounded square), an option toggle
// (32 x 32 circle) or the round close button (30 x 30). Drawn from the chrome palette.
class FastTooltip;

class RecordBarRailButton final : public QAbstractButton {
    Q_OBJECT

public:
    enum class Kind { source, toggle, close };

    RecordBarRailButton(Kind kind, Lucide::Icon icon, const QString& help, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    Lucide::Icon icon() const { return m_icon; }
    void setIcon(Lucide::Icon icon);
    bool isActive() const { return m_active; }
    QString help() const;
    void setHelp(const QString& help);
    void setActive(bool active);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
    Lucide::Icon m_icon;
    bool m_active = false;
    FastTooltip* m_tooltip = nullptr;
};

} // namespace velotrine
