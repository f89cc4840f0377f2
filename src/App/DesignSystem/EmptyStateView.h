#pragma once

#include "Core/UI/Lucide.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace velotrine {

class LucideIcon;
class VelotrineSecondaryButton;

// The centred message of a list or grid with nothing to show: the title (28 px
// semibold), the message (13 px, secondary, centred, wrapped within 360) and, only when
// both an action title and an action are given, a secondary button 8 px further down
// that calls the action. Accessibility sees one element named by title and message.
class EmptyStateView : public QWidget {
    Q_OBJECT

public:
    EmptyStateView(const QString& title, const QString& message, std::optional<QString> actionTitle = std::nullopt,
        std::function<void()> action = {}, QWidget* parent = nullptr);

    // The button, or none when the view shows no button.
    VelotrineSecondaryButton* actionButton() const { return m_button; }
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
    VelotrineSecondaryButton* m_button = nullptr;
    std::function<void()> m_action;
};

} // namespace velotrine
