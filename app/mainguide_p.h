#ifndef MAINGUIDE_P_H
#define MAINGUIDE_P_H

#include <QObject>
#include <QTimer>
#include <Qt>

#include "plan/tiplevel.h"

class QFrame;
class QKeyEvent;
class QWidget;
class FramelessWindow;
class HistoryFrame;
class ItemPropertyFrame;
class MainGuide;
class MenuBarFrame;
class OpertaionFrame;
class TipFrame;
class MainGuideForm;
class RecoveryFile;

class MainGuidePrivate : public QObject
{
    Q_OBJECT
public:
    explicit MainGuidePrivate(MainGuide *window);
    ~MainGuidePrivate() override;

    // Puts `panel` into `host` by the hosting rule: a bare horizontal layout.
    static void hostPanel(QFrame *host, QWidget *panel);
    // The construction in its steps, in this order: the order of the
    // connections is the order in which the panels hear of a change.
    void createPanels();
    void connectWindow();
    void connectRecord();
    void connectProperties();
    void connectUndo();
    void onTipChanged(TipLevel level, const QString &text);
    void onShowImportantInfo(const QString &text);
    void onTipWindowClosed(bool);
    // Carries out a view key; false when the key is not one, or when an
    // editor has the keyboard and the key is the editor's.
    bool viewKey(QKeyEvent *event, bool pressed);
    // Undo, redo, Delete, Esc and the tool keys 1 to 4.
    bool editKey(int key, Qt::KeyboardModifiers mods);
    bool popupOpen() const;
    // Ctrl+S and Ctrl+Shift+S.
    bool saveKey(int key, Qt::KeyboardModifiers mods);
    // The title says the plan's file and "*" while it has unsaved changes;
    // a plan with nothing unsaved needs no recovery copy.
    void onPlanStateChanged();
    void writeRecovery();
    // The recovery question for one orphaned copy: its image, whose it is
    // and when it was written.
    static QString recoveryQuestion(const RecoveryFile &copy);
    // Ctrl+S found the plan's file changed by another program.
    int askChangedFile();
    // Closing: true when nothing unsaved would be lost.
    bool confirmClose();

    MainGuide *q;
    MainGuideForm *ui = nullptr;
    OpertaionFrame *operationFrame = nullptr;
    MenuBarFrame *menuBar = nullptr;
    HistoryFrame *historyFrame = nullptr;
    ItemPropertyFrame *propertyFrame = nullptr;
    TipFrame *tipFrame = nullptr;
    FramelessWindow *tipWindow = nullptr;
    // The recovery copy (the plan's file keeps it) is written at most once a
    // second, after the edit that started it.
    QTimer recoveryTimer;
};

#endif // MAINGUIDE_P_H
