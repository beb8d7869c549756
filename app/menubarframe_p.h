#ifndef MENUBARFRAME_P_H
#define MENUBARFRAME_P_H

#include <QHash>
#include <QList>
#include <QObject>

class QPushButton;
class AboutFrame;
class FramelessWindow;
class MenuBarFrame;

class MenuBarFramePrivate : public QObject
{
    Q_OBJECT
public:
    explicit MenuBarFramePrivate(MenuBarFrame *frame);
    ~MenuBarFramePrivate() override;

    // Highlights exactly `chosen` among the tool buttons (none for null).
    void highlightTool(QPushButton *chosen);
    // Where the user manual is: beside the program, else in the installed
    // documentation folder; the first place when it is in neither.
    static QString manualPath();
    void onAboutClicked();
    void onHelpClicked();
    void onAboutWindowClosed(bool);

    MenuBarFrame *q;
    // Angle, line, circle-point line, scale line: the order of every walk.
    QList<QPushButton *> toolButtons;
    // The type code each tool button chooses its tool with.
    QHash<QPushButton *, int> toolCodes;
    AboutFrame *aboutFrame = nullptr;
    FramelessWindow *aboutWindow = nullptr;
};

#endif // MENUBARFRAME_P_H
