#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;

namespace velotrine {

// The floating bar of the pen tool over the canvas: how many points the draft has and the
// buttons that finish it ("Finish", "Close + Fill", from two points on) or drop it
// ("Cancel"). The buttons never take the keyboard focus, so typing and the playback keys
// stay where they were. A button whose callback is absent does nothing. Main thread.
class PreviewPenBar final : public QWidget {
    Q_OBJECT

public:
    explicit PreviewPenBar(QWidget* parent = nullptr);

    void setPointCount(int count);
    void setCallbacks(std::function<void()> finish, std::function<void()> close, std::function<void()> cancel);

    // "Pen · click or drag for curves" without points, else "Pen · N pts · drag for curves".
    static QString labelFor(int count);
    QString label() const { return labelFor(m_count); }

    QAbstractButton* finishButton() const { return m_finish; }
    QAbstractButton* closeButton() const { return m_close; }
    QAbstractButton* cancelButton() const { return m_cancel; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Label;

    int m_count = 0;
    Label* m_label;
    QAbstractButton* m_finish;
    QAbstractButton* m_close;
    QAbstractButton* m_cancel;
    std::function<void()> m_onFinish;
    std::function<void()> m_onClose;
    std::function<void()> m_onCancel;
};

} // namespace velotrine
