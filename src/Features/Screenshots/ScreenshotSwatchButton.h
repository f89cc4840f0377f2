#pragma once

#include <QAbstractButton>

namespace velotrine {

// One colour of the screenshot editor's style controls: a 16-px circle of the colour (red
// when the hex does not read), ringed inside its edge by a 2-px brandAccent line when it is
// the current colour and by the primary label colour at 0.2, 1 px, otherwise. Its tooltip
// is the colour's title.
class ScreenshotSwatchButton final : public QAbstractButton {
    Q_OBJECT

public:
    ScreenshotSwatchButton(const QString& title, const QString& hex, QWidget* parent = nullptr);

    const QString& hex() const { return m_hex; }
    // Current when the two hex strings match in upper case.
    void setCurrentHex(const QString& hex);
    bool isCurrent() const { return m_current; }

    QSize sizeHint() const override { return QSize(16, 16); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_hex;
    bool m_current = false;
};

} // namespace velotrine
