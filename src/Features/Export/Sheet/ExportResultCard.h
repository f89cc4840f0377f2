#pragma once

#include <QWidget>

namespace velotrine {

// A white file icon, a title and a detail, centred on the preview's black: the card of a
// file without a preview.
class ExportResultCard : public QWidget {
    Q_OBJECT
public:
    ExportResultCard(const QString& title, const QString& detail, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString detail() const { return m_detail; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_detail;
};

} // namespace velotrine
