#ifndef MENUBARFRAME_H
#define MENUBARFRAME_H

#include <QFrame>

#include "canvas/iitemqgraphics.h"
#include "operation/historystep.h"
#include "operation/toolid.h"

class MenuBarFramePrivate;
class MenuBarFrameForm;

// The strip of command and tool buttons at the top of the main window.
class MenuBarFrame : public QFrame
{
    Q_OBJECT
public:
    explicit MenuBarFrame(QWidget *parent = nullptr);
    ~MenuBarFrame() override;

    // The tool keys: exactly a click on the tool's button.
    void chooseTool(ToolId tool);
    // No tool button highlighted, as after a finished element.
    void dropHighlight();

Q_SIGNALS:
    void signal_OnOpenButtonClicked(bool checked);
    void signal_OnClearButtonClicked(bool checked);
    // "保存方案": the plan to its file (Ctrl+S).
    void signal_OnSaveButtonClicked();
    void signal_OnAddItemButtonSelected(ToolId tool);
    void signal_OnOperateButtonSelected(HistoryStep step);
    // The About window was closed: the keyboard goes back to the canvas.
    void signal_OnPopupClosed();

public Q_SLOTS:
    void slot_OnAddElementCompeted(IItemQGraphics *item);

private:
    void describeButtons();
    void markButtonsForStyle();
    void connectButtons();

    friend class MenuBarFramePrivate;
    MenuBarFrameForm *ui;
    MenuBarFramePrivate *const d;
};

#endif // MENUBARFRAME_H
