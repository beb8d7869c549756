/*
 * Holds the label and layout of one frame, both also its Qt children.
 */
#ifndef TIPFRAME_P_H
#define TIPFRAME_P_H

#include <QObject>

class QHBoxLayout;
class QLabel;
class TipFrame;

class TipFramePrivate
{
public:
    explicit TipFramePrivate(TipFrame *frame);
    ~TipFramePrivate();

    TipFrame *q;
    QLabel *tipLabel;
    QHBoxLayout *layout;
};

#endif // TIPFRAME_P_H
