#ifndef TIPFRAME_H
#define TIPFRAME_H

#include <QFrame>

class TipFramePrivate;

// The content of the information window: one large message.
class TipFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TipFrame(QWidget *parent = nullptr);
    ~TipFrame() override;

    void setTipText(const QString &text);
    QString tipText() const;

private:
    TipFramePrivate *const d;
};

#endif // TIPFRAME_H
