#pragma once

#include "App/DesignSystem/Inspector/InspectorBulkExpandToken.h"

#include <QWidget>

class QVBoxLayout;

#include <functional>
#include <optional>

namespace velotrine {

class InspectorFormCard;

// A titled inspector section that opens and closes: a 36-px header (title, chevron
// pointing right when closed and down when open, 0.72 opacity while pressed), the
// content card while open, and a hairline. The builder fills a fresh card each time the
// section opens; closing destroys the card. Nothing animates.
//
// A header press first asks its editor's typing session to end text editing when typing is
// under way (that session, or a focus widget that takes free-form text), then toggles; it
// never asks for scrolling. A bulk request applies only when its token differs from
// the last one seen; after an expand the section asks to be scrolled into view.
class InspectorAccordion : public QWidget {
    Q_OBJECT

public:
    using Builder = std::function<void(InspectorFormCard& card)>;

    InspectorAccordion(
        const QString& title, std::optional<QString> scrollID, Builder builder, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    // Renames the section in place; an open card stays.
    void setTitle(const QString& title);
    // The scroll identifier, or else the title.
    QString resolvedScrollID() const { return m_scrollID.value_or(m_title); }

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // The open card, none while closed.
    InspectorFormCard* card() const { return m_card; }
    QWidget* header() const { return m_header; }

    void pressHeader();
    void applyBulkRequest(const InspectorBulkExpandToken& token);

    // The chevron's rotation in degrees: 0 closed, 90 open.
    qreal chevronRotation() const { return m_expanded ? 90 : 0; }

    static constexpr int kHeaderHeight = 36;

signals:
    void expandedChanged(bool expanded);
    void scrollRequested(const QString& id);

private:
    QString m_title;
    std::optional<QString> m_scrollID;
    Builder m_builder;
    bool m_expanded = false;
    QWidget* m_header;
    InspectorFormCard* m_card = nullptr;
    QVBoxLayout* m_layout;
    std::optional<QUuid> m_lastToken;
};

} // namespace velotrine
