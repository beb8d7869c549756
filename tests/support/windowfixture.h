#ifndef WINDOWFIXTURE_H
#define WINDOWFIXTURE_H

#include <QList>
#include <QPair>
#include <QSize>
#include <QVector>
#include <QString>
#include <QStringList>

#include "canvas/elementstate.h"
#include "support/canvasfixture.h"

class HistoryFrame;
class ItemPropertyFrame;
class MainGuide;

// The assembled main window on screen with an image opened through the open
// button and its file dialog: where the tests of the panels, the keys and
// the undo history start. Tools are chosen by the menu bar's buttons.
class WindowFixture : public CanvasFixture
{
public:
    explicit WindowFixture(const QString &imagePath, const QSize &size = QSize(1400, 900));
    ~WindowFixture() override;
    bool ready() const { return m_ready; }

    // The menu bar's button for the tool.
    void chooseTool(ToolId tool) override;
    // Clicks a button of the window by its object name.
    void button(const char *name);
    // A key pressed on whatever has the keyboard focus (the window itself
    // when nothing in it has).
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QStringList rowTexts() const;
    QList<bool> rowChecks() const;
    // The highlighted row, -1 for none and -2 for several.
    int highlightedRow() const;
    QString status() const;
    // Each element's kind and state, with its vertex circles' states: a
    // plan as it must come back from its file.
    QList<QPair<QString, QVector<ElementState>>> planStates() const;

    MainGuide *window;
    HistoryFrame *history;
    ItemPropertyFrame *property;

private:
    bool m_ready = false;
};

#endif // WINDOWFIXTURE_H
