#pragma once

#include <QWidget>

class QLabel;

namespace velotrine {

// A folder path as the Settings cards show it: plain text, selectable, 11-px monospaced, in
// the secondary colour, broken after path separators and elided after its second line,
// padded 8 on `subtleFill` at radius 6. The whole path is its tooltip.
class SettingsPathLine : public QWidget {
    Q_OBJECT

public:
    explicit SettingsPathLine(QWidget* parent = nullptr);

    void setPath(const QString& path);
    QString path() const { return m_path; }
    // The text shown at the current width (break points are zero-width spaces).
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutText();

    QString m_path;
    QLabel* m_label;
};

} // namespace velotrine
