#pragma once

#include "Core/UI/Lucide.h"

#include <QFont>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace velotrine {

class LucideIcon;

// The centred message of a list or grid with nothing to show: the title (28 px
// semibold), the message (13 px, secondary, centred, wrapped within 360) and, only when
// both an action title and an action are given, a secondary button 8 px further down
// that calls the action; items 12 apart. A page may give its own look. Accessibility sees
// one element named by title and message.
class EmptyStateView : public QWidget {
    Q_OBJECT

public:
    struct Look {
        std::optional<QFont> titleFont; // none: the theme's title font
        int messageMaxWidth = 360;
        int buttonGap = 8; // more than the 12 between items
        // With an icon the button is the prominent one, the icon at 14 before its title.
        std::optional<Lucide::Icon> buttonIcon;
        std::optional<int> padding; // on every side; none: the style's margins
    };

    EmptyStateView(const QString& title, const QString& message, std::optional<QString> actionTitle = std::nullopt,
        std::function<void()> action = {}, QWidget* parent = nullptr);
    EmptyStateView(const QString& title, const QString& message, std::optional<QString> actionTitle,
        std::function<void()> action, const Look& look, QWidget* parent = nullptr);

    // The button, or none when the view shows no button.
    QAbstractButton* actionButton() const { return m_button; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* messageLabel() const { return m_message; }
    // A line icon in the secondary colour 12 px above the title, for a symbol the system
    // has no picture of.
    void setIcon(Lucide::Icon icon, qreal size = 44);
    LucideIcon* icon() const { return m_icon; }

private:
    void applyPalette();

    QLabel* m_title;
    QLabel* m_message;
    QVBoxLayout* m_column = nullptr;
    LucideIcon* m_icon = nullptr;
    QAbstractButton* m_button = nullptr;
    std::function<void()> m_action;
};

} // namespace velotrine
