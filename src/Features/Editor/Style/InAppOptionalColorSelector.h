#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace velotrine {

class InAppColorSelector;
class InspectorSegmentedPicker;

// A colour that may be absent: the "None" / "Color" switch and, while a colour is set, the
// colour row under it. The host owns the value: setHex shows it, `colorEdited` carries the
// user's edit (none clears it). "Color" writes `defaultHex` only when no colour is set, so
// pressing it again never throws the user's colour away. The colour row's hue drag is
// forwarded as this row's dragStarted/dragFinished. Main thread only.
class InAppOptionalColorSelector : public QWidget {
    Q_OBJECT

public:
    InAppOptionalColorSelector(const QString& label, QString defaultHex, QWidget* parent = nullptr);

    void setHex(const std::optional<QString>& hex);
    std::optional<QString> hex() const { return m_hex; }

    InspectorSegmentedPicker* picker() const { return m_picker; }
    InAppColorSelector* selector() const { return m_selector; }

signals:
    void colorEdited(const std::optional<QString>& hex);
    void dragStarted();
    void dragFinished();

private:
    QString m_defaultHex;
    std::optional<QString> m_hex;
    InspectorSegmentedPicker* m_picker;
    InAppColorSelector* m_selector;
};

} // namespace velotrine
