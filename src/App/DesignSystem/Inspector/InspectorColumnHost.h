#pragma once

#include "App/DesignSystem/Inspector/InspectorBulkExpandToken.h"

#include <QScrollArea>

class QVBoxLayout;

namespace velotrine {

class InspectorAccordion;

// The inspector column: a scroll area holding the sections in order. It owns the bulk
// and scroll requests: expand-all and collapse-all go out as fresh tokens to the
// accordions connected so far (a section added later never sees an earlier token), and
// a scroll request brings the section with that identifier into view. The wheel scrolls the
// column over any control that does not have the focus (ScrollingPageWheel).
class InspectorColumnHost : public QScrollArea {
    Q_OBJECT

public:
    explicit InspectorColumnHost(QWidget* parent = nullptr);

    void addSection(QWidget* section);
    // Adds an accordion and connects it to the column's requests.
    void addAccordion(InspectorAccordion* accordion);
    // Connects an accordion that lives in a section of its own (an inspector's) to the
    // column's bulk and scroll requests without adding it.
    void connectAccordion(InspectorAccordion* accordion);

    void requestExpandAll();
    void requestCollapseAll();
    // Sends `token` to every connected accordion. With `followScroll` false the sections'
    // scroll requests that answer it are ignored and the column shows its top instead (a
    // reset of the sections is no request to see one of them).
    void applyBulkRequest(const InspectorBulkExpandToken& token, bool followScroll);
    // Scrolls to the accordion whose resolved scroll identifier is `id`.
    void scrollTo(const QString& id);

signals:
    void bulkExpandRequested(const InspectorBulkExpandToken& token);
    void scrollRequested(const QString& id);

private:
    void accordionAskedToScroll(const QString& id);

    QWidget* m_column;
    QVBoxLayout* m_layout;
    bool m_followScroll = true;
};

} // namespace velotrine
