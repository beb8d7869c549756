#ifndef DARKSTYLE_H
#define DARKSTYLE_H

#include <QProxyStyle>

// The dark look: Fusion underneath, a dark palette, the application font and
// the style sheet compiled into the program.
class DarkStyle : public QProxyStyle
{
    Q_OBJECT
public:
    DarkStyle();
    explicit DarkStyle(QStyle *style);

    void polish(QPalette &palette) override;
    void polish(QApplication *app) override;
    using QProxyStyle::polish;

    // The compiled-in resources of the static library (the sheet and its
    // images), registered once.
    static void initResources();
    // Where the sheet is read from; tests point it elsewhere.
    static QString styleSheetPath();
    static void setStyleSheetPath(const QString &path);

private:
    static QStyle *styleBase();
};

#endif // DARKSTYLE_H
