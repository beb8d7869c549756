#ifndef MAINGUIDE_H
#define MAINGUIDE_H

#include <QFrame>

class MainGuidePrivate;
class Ui_MainGuide;

// The main window: title strip, menu bar, the three working columns and the
// status line. It hosts the panels and wires them together once.
class MainGuide : public QFrame
{
    Q_OBJECT
public:
    explicit MainGuide(QWidget *parent = nullptr);
    ~MainGuide() override;

private:
    friend class MainGuidePrivate;
    Ui_MainGuide *ui;
    MainGuidePrivate *d;
};

#endif // MAINGUIDE_H
