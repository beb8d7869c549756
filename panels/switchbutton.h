#ifndef SWITCHBUTTON_H
#define SWITCHBUTTON_H

#include <QFrame>

struct SwitchButtonPrivate;

// A hand-painted on/off switch: a pill-shaped track with a round knob and a
// caption in the free part. Any press toggles it.
class SwitchButton : public QFrame
{
    Q_OBJECT
public:
    explicit SwitchButton(QWidget *parent = nullptr);
    ~SwitchButton() override;

    void setOnText(const QString &text);
    void setOffText(const QString &text);
    QString onText() const;
    QString offText() const;
    bool isChecked() const;
    // Shows a state that is already true elsewhere: nothing is emitted.
    void setChecked(bool checked);
    int knobOffset() const;

Q_SIGNALS:
    void signal_OnCheckedChanged(bool checked);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    SwitchButtonPrivate *const d;
};

#endif // SWITCHBUTTON_H
