#pragma once

#include <QWidget>

#include <optional>

class QMenu;

namespace velotrine {

// A row of the 64-px label and, at the trailing edge, a pull-down face: the value (12 px
// medium unless a font is given, shrinking to 0.85) and the up-down chevron on a radius-6
// controlFill box. The face opens the caller's menu.
class InspectorMenuField : public QWidget {
    Q_OBJECT

public:
    InspectorMenuField(const QString& title, const QString& value, QMenu* menu,
        std::optional<QFont> valueFont = std::nullopt, QWidget* parent = nullptr);

    void setValue(const QString& value);
    QString value() const;
    QFont valueFont() const;
    void setValueFont(const QFont& font);
    QWidget* face() const { return m_face; }

private:
    QWidget* m_face;
};

} // namespace velotrine
