#ifndef MENUBARFRAME_P_H
#define MENUBARFRAME_P_H

#include <QHash>
#include <QList>
#include <QObject>

#include "operation/toolid.h"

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
    // The tool buttons, in the order of the tools' keys.
    QList<QPushButton *> toolButtons;
    // The tool each tool button chooses.
    QHash<QPushButton *, ToolId> toolCodes;
    AboutFrame *aboutFrame = nullptr;
    FramelessWindow *aboutWindow = nullptr;
};

#endif // MENUBARFRAME_P_H
