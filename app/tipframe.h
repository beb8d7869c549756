#ifndef TIPFRAME_H
#define TIPFRAME_H

#include <QFrame>

class QPushButton;
class TipFramePrivate;

// The content of the information window: one large message and "确定",
// which (like Esc and Enter) closes it.
class TipFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TipFrame(QWidget *parent = nullptr);
    ~TipFrame() override;

    void setTipText(const QString &text);
    QString tipText() const;
    QPushButton *okButton() const;

Q_SIGNALS:
    // The message was read: "确定", Esc or Enter.
    void acknowledged();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TipFramePrivate *const d;
};

#endif // TIPFRAME_H
