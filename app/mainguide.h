#ifndef MAINGUIDE_H
#define MAINGUIDE_H

#include <QFrame>

class MainGuidePrivate;
class MainGuideForm;

// The main window: title strip, menu bar, the three working columns and the
// status line. It hosts the panels and wires them together once.
class MainGuide : public QFrame
{
    Q_OBJECT
public:
    explicit MainGuide(QWidget *parent = nullptr);
    ~MainGuide() override;

    // Opens an image as if it had been chosen with the open button's dialog:
    // the file named on the command line, or one dropped on the window.
    void openImageFile(const QString &path);
    // At start: the recovery copies left by windows that ended without
    // closing (a crash, a kill, a power cut) are offered back one after
    // another, never a live window's. "不恢复" deletes that copy alone;
    // "恢复" opens it here and this window keeps it from then on; closing
    // the question keeps the rest for the next start.
    void offerRecovery();
    // Where this window keeps its recovery copy (written only while the
    // plan has unsaved changes).
    QString recoveryPath() const;

protected:
    // F or Ctrl+0 fit the image, Ctrl+1 shows it 1:1, Ctrl+= and Ctrl+- zoom
    // a step; Space held makes a left drag pan. Ctrl+Z undoes, Ctrl+Y and
    // Ctrl+Shift+Z redo, Delete deletes the current element, Esc cancels
    // what is being made, 1 to 4 choose the tools. Never while an editor has
    // the keyboard.
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // With changes not saved, asks "保存" / "不保存" / "取消" first.
    void closeEvent(QCloseEvent *event) override;

private:
    friend class MainGuidePrivate;
    MainGuideForm *ui;
    MainGuidePrivate *const d;
};

#endif // MAINGUIDE_H
