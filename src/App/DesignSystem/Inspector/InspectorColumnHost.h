#pragma once

#include "App/DesignSystem/Inspector/InspectorBulkExpandToken.h"

#include <QScrollArea>

class QVBoxLayout;

namespace velotrine {

class InspectorAccordion;

// The inspector column: a scroll area holding the sections in order. It owns the bulk
// and scroll requests: expand-all and collapse-all go out as fresh tokens to the
// accordions connected so far (a section added later never sees an earlier token), and
// a scroll request brings the section with that identifier into view.
class InspectorColumnHost : public QScrollArea {
    Q_OBJECT

public:
    explicit InspectorColumnHost(QWidget* parent = nullptr);

    void addSection(QWidget* section);
    // Adds an accordion and connects it to the column's requests.
    void addAccordion(InspectorAccordion* accordion);

    void requestExpandAll();
    void requestCollapseAll();
    // Scrolls to the accordion whose resolved scroll identifier is `id`.
    void scrollTo(const QString& id);

signals:
    void bulkExpandRequested(const InspectorBulkExpandToken& token);
    void scrollRequested(const QString& id);

private:
    QWidget* m_column;
    QVBoxLayout* m_layout;
};

} // namespace velotrine
