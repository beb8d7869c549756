#ifndef ABOUTFRAME_H
#define ABOUTFRAME_H

#include <QFrame>

class AboutFrameForm;

// The content of the About window: version, name, purpose and maker.
class AboutFrame : public QFrame
{
    Q_OBJECT
public:
    explicit AboutFrame(QWidget *parent = nullptr);
    ~AboutFrame() override;

private:
    AboutFrameForm *ui;
};

#endif // ABOUTFRAME_H
