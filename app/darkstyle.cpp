/*
 * Gives the application its dark look by wrapping a Fusion style and adding a palette, a font and
 * a style sheet. Qt calls the two polish overloads when the style is installed with
 * QApplication::setStyle. The sheet path is state shared by the whole program and is read at that
 * moment, so a new path has to be set before the style is installed.
 */
#include "app/darkstyle.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QPalette>
#include <QPointer>
#include <QStyleFactory>

// A free function outside any namespace, because Q_INIT_RESOURCE declares a function that must be
// found in the global namespace.
static void registerDarkStyleResources()
{
    Q_INIT_RESOURCE(darkstyle);
}

namespace {
QString g_sheetPath = QStringLiteral(":/darkstyle/darkstyle.css");
}

DarkStyle::DarkStyle()
    : DarkStyle(styleBase())
{
}

DarkStyle::DarkStyle(QStyle *style)
    : QProxyStyle(style)
{
    initResources();
}

void DarkStyle::initResources()
{
    static bool done = false;
    if (!done) {
        registerDarkStyleResources();
        done = true;
    }
}

QStyle *DarkStyle::styleBase()
{
    // One shared Fusion style, made on first demand. A proxy adopts its base
    // and deletes it with itself, so a new one is made once that happened.
    static QPointer<QStyle> base;
    // The QPointer turns null by itself when the style is deleted, so this test also catches a
    // base that went away with an earlier proxy.
    if (!base)
        base = QStyleFactory::create(QStringLiteral("Fusion"));
    return base;
}

QString DarkStyle::styleSheetPath()
{
    return g_sheetPath;
}

void DarkStyle::setStyleSheetPath(const QString &path)
{
    g_sheetPath = path;
}

// setColor without a group sets a role for the active, inactive and disabled groups alike. A
// Disabled line must therefore follow the general line of its role, or the general one would
// overwrite the grey.
void DarkStyle::polish(QPalette &palette)
{
    palette.setColor(QPalette::Window, QColor(45, 48, 52));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    palette.setColor(QPalette::Base, QColor(42, 42, 42));
    palette.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    palette.setColor(QPalette::ToolTipBase, Qt::white);
    palette.setColor(QPalette::ToolTipText, QColor(53, 53, 53));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    palette.setColor(QPalette::Dark, QColor(35, 35, 35));
    palette.setColor(QPalette::Shadow, QColor(45, 48, 52));
    palette.setColor(QPalette::Button, QColor(6, 45, 89));
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Link, QColor(42, 130, 218));
    palette.setColor(QPalette::Highlight, QColor(16, 20, 22));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(80, 80, 80));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, QColor(127, 127, 127));
}

void DarkStyle::polish(QApplication *app)
{
    if (!app)
        return;
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("微软雅黑"));
    font.setPointSize(12);
    QApplication::setFont(font);

    QFile sheet(g_sheetPath);
    if (sheet.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QByteArray bytes = sheet.readAll();
        // The text ends at the first zero byte, if there is one: for "a{}\0xyz" end is 3 and "a{}"
        // is used. With none, indexOf gives -1 and the whole file is taken.
        const int end = bytes.indexOf('\0');
        app->setStyleSheet(QString::fromLatin1(end < 0 ? bytes : bytes.left(end)));
        sheet.close();
    }
}
