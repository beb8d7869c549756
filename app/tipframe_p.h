/*
 * Holds TipFrame's label, button and layout, made in its constructor and deleted in its
 * destructor.
 */
#ifndef TIPFRAME_P_H
#define TIPFRAME_P_H

#include <QObject>

class QLabel;
class QPushButton;
class QVBoxLayout;
class TipFrame;

class TipFramePrivate
{
public:
    explicit TipFramePrivate(TipFrame *frame);
    ~TipFramePrivate();

    TipFrame *q;
    QLabel *tipLabel;
    QPushButton *okButton;
    QVBoxLayout *layout;
};

#endif // TIPFRAME_P_H
