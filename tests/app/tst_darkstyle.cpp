/*
 * Checks the dark style's palette, font and sheet, partly as plain values and partly as pixels of
 * real widgets. initTestCase() registers the resources that the sheet and the pictures are read
 * from, so it has to run before the rest. Some tests polish a palette of their own with a local
 * style object, while others install the style on the application, which they all share. The test
 * that takes the sheet away therefore puts its path back, and the widget tests after it install
 * the style again.
 */
#include <QtTest>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "app/application.h"
#include "app/darkstyle.h"
#include "support/testsupport.h"

// The test-data columns below store these enums in a QVariant, which needs them known as
// metatypes.
Q_DECLARE_METATYPE(QPalette::ColorGroup)
Q_DECLARE_METATYPE(QPalette::ColorRole)

class tst_DarkStyle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void palette_data();
    void palette();
    void otherRolesUntouched();
    void fontAndSheet();
    void missingSheetLeavesPaletteAndFont();
    void sheetIsAsciiOutsideComments();
    void everyImageTheSheetNamesExists();
    void toolButtonLookFollowsRepolish();
    void dividerColour();
    void chineseGlyphsAreDrawn();
};

void tst_DarkStyle::initTestCase()
{
    // Without this call the ":/darkstyle/..." paths opened by the tests may not resolve.
    DarkStyle::initResources();
}

void tst_DarkStyle::palette_data()
{
    QTest::addColumn<QPalette::ColorGroup>("group");
    QTest::addColumn<QPalette::ColorRole>("role");
    QTest::addColumn<QColor>("colour");
    // An invalid `disabled` colour means that the disabled group has the same colour as the other
    // two. Window thus expects (45, 48, 52) in three rows, while Text expects white twice and
    // (127, 127, 127) once.
    struct Row { QPalette::ColorRole role; QColor all; QColor disabled; };
    const QColor none;
    const Row rows[] = {
        { QPalette::Window, QColor(45, 48, 52), none },
        { QPalette::WindowText, Qt::white, QColor(127, 127, 127) },
        { QPalette::Base, QColor(42, 42, 42), none },
        { QPalette::AlternateBase, QColor(66, 66, 66), none },
        { QPalette::ToolTipBase, Qt::white, none },
        { QPalette::ToolTipText, QColor(53, 53, 53), none },
        { QPalette::Text, Qt::white, QColor(127, 127, 127) },
        { QPalette::Dark, QColor(35, 35, 35), none },
        { QPalette::Shadow, QColor(45, 48, 52), none },
        { QPalette::Button, QColor(6, 45, 89), none },
        { QPalette::ButtonText, Qt::white, QColor(127, 127, 127) },
        { QPalette::BrightText, Qt::red, none },
        { QPalette::Link, QColor(42, 130, 218), none },
        { QPalette::Highlight, QColor(16, 20, 22), QColor(80, 80, 80) },
        { QPalette::HighlightedText, Qt::white, QColor(127, 127, 127) },
    };
    // The enum's key becomes part of the row name, so a failure reads like "disabled Text" and
    // tells group and role at once.
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    for (const Row &row : rows) {
        const char *name = roles.valueToKey(row.role);
        QTest::addRow("active %s", name) << QPalette::Active << row.role << row.all;
        QTest::addRow("inactive %s", name) << QPalette::Inactive << row.role << row.all;
        QTest::addRow("disabled %s", name) << QPalette::Disabled << row.role
                                           << (row.disabled.isValid() ? row.disabled : row.all);
    }
}

void tst_DarkStyle::palette()
{
    QFETCH(QPalette::ColorGroup, group);
    QFETCH(QPalette::ColorRole, role);
    QFETCH(QColor, colour);
    DarkStyle style;
    QPalette p;
    style.polish(p);
    QCOMPARE(p.color(group, role), colour);
    // A brush without a fill still reports a colour but paints nothing, so the pattern is checked
    // as well.
    QCOMPARE(p.brush(group, role).style(), Qt::SolidPattern);
}

// Mid and Light get odd colours that no default palette would have by chance; finding them after
// polish() shows that the style changes the given palette in place and does not replace it.
void tst_DarkStyle::otherRolesUntouched()
{
    DarkStyle style;
    QPalette p;
    p.setColor(QPalette::Mid, QColor(1, 2, 3));
    p.setColor(QPalette::Light, QColor(4, 5, 6));
    style.polish(p);
    QCOMPARE(p.color(QPalette::Mid), QColor(1, 2, 3));
    QCOMPARE(p.color(QPalette::Light), QColor(4, 5, 6));
}

void tst_DarkStyle::fontAndSheet()
{
    // The application takes ownership of the style, so it is not deleted here. Installing it
    // polishes the application, and that is what sets the font, the sheet and the palette read
    // below.
    QApplication::setStyle(new DarkStyle);
    // This is the family asked for, whether or not such a font is installed;
    // chineseGlyphsAreDrawn() looks at what really gets drawn.
    QCOMPARE(QApplication::font().family(), QString("微软雅黑"));
    QCOMPARE(QApplication::font().pointSize(), 12);
    QVERIFY(qApp->styleSheet().contains("m_qlStatus_MainGuide"));
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(45, 48, 52));
    // Fusion underneath.
    DarkStyle style;
    QVERIFY(style.baseStyle()->objectName().compare("fusion", Qt::CaseInsensitive) == 0);
    // A null application is ignored.
    DarkStyle().polish(static_cast<QApplication *>(nullptr));
}

void tst_DarkStyle::missingSheetLeavesPaletteAndFont()
{
    // Clearing the sheet re-polishes with the current style, so the path goes first.
    DarkStyle::setStyleSheetPath(":/darkstyle/no-such-sheet.css");
    qApp->setStyleSheet(QString());
    QApplication::setFont(QFont("Sans", 9));
    QApplication::setStyle(new DarkStyle);
    // The path is static and outlives this test. It is put back before the first check, because a
    // failing check returns at once and would leave the later tests without a sheet.
    DarkStyle::setStyleSheetPath(":/darkstyle/darkstyle.css");
    QVERIFY(qApp->styleSheet().isEmpty());
    QCOMPARE(QApplication::font().pointSize(), 12);
    QCOMPARE(QApplication::palette().color(QPalette::Base), QColor(42, 42, 42));
    // Widgets still work without the sheet.
    QLabel label("就绪...");
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QVERIFY(!label.grab().isNull());
}

void tst_DarkStyle::sheetIsAsciiOutsideComments()
{
    QFile f(":/darkstyle/darkstyle.css");
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(!bytes.contains('\0'));
    bool inComment = false;
    int nonAsciiInComments = 0;
    for (int i = 0; i < bytes.size(); ++i) {
        if (!inComment && bytes.mid(i, 2) == "/*") {
            inComment = true;
            ++i;
            continue;
        }
        if (inComment && bytes.mid(i, 2) == "*/") {
            inComment = false;
            ++i;
            continue;
        }
        const bool ascii = uchar(bytes.at(i)) < 0x80;
        if (inComment)
            nonAsciiInComments += ascii ? 0 : 1;
        else
            QVERIFY2(ascii, qPrintable(QString("non-ASCII byte at offset %1").arg(i)));
    }
    // An unclosed comment would swallow the rest of the sheet and hide its bytes from the check
    // above.
    QVERIFY(!inComment);
}

void tst_DarkStyle::everyImageTheSheetNamesExists()
{
    QFile f(":/darkstyle/darkstyle.css");
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Latin-1 turns each byte into one character, so non-ASCII text in the comments cannot upset
    // the search for the ASCII paths.
    const QString sheet = QString::fromLatin1(f.readAll());
    const QRegularExpression url("url\\((:/darkstyle/[^)]+)\\)");
    auto it = url.globalMatch(sheet);
    int named = 0;
    // The two hidden buttons of the frameless window name pictures we do not have.
    const QStringList absent = { ":/darkstyle/icon_restore.png", ":/darkstyle/icon_undock.png" };
    while (it.hasNext()) {
        const QString path = it.next().captured(1);
        ++named;
        if (absent.contains(path))
            continue;
        QVERIFY2(!QImage(path).isNull(), qPrintable(path));
    }
    // Guards the loop itself: if the pattern stopped matching, no picture would be tested and the
    // loop would still pass.
    QVERIFY(named > 30);

    struct Size { const char *name; int side; };
    const Size sizes[] = {
        { "logo", 1072 }, { "open", 32 }, { "icon_clear", 32 }, { "ico_about", 32 }, { "ico_help", 32 },
        { "icon_line", 128 }, { "icon_circleline", 128 }, { "icon_angle", 128 }, { "icon_scaleline", 128 },
        { "icon_pre_normal", 32 }, { "icon_sub_hover", 32 }, { "btn_mix_normal", 24 }, { "btn_close_hover", 24 },
        { "icon_checkbox_checked", 20 }, { "icon_checkbox_unchecked", 24 }, { "icon_checkbox_checked_pressed", 24 },
        { "icon_radiobutton_checked", 20 }, { "icon_radiobutton_unchecked_disabled", 24 },
        { "scrollbar/left_normal", 20 }, { "scrollbar/right_pressed", 16 },
    };
    for (const Size &s : sizes) {
        const QImage image(QString(":/darkstyle/%1.png").arg(s.name));
        // A picture that fails to load has the size (0, 0), so this catches missing files too.
        QCOMPARE(image.size(), QSize(s.side, s.side));
    }
}

void tst_DarkStyle::toolButtonLookFollowsRepolish()
{
    // The sheet was emptied by an earlier test, and installing a new style loads it again.
    QApplication::setStyle(new DarkStyle);
    QPushButton button;
    button.setFixedSize(30, 30);
    button.setProperty("IsAddLineButton", true);
    button.setProperty("IsSelected", false);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    const QColor selected(0x00, 0x72, 0xa8);
    QVERIFY(!TestSupport::widgetShows(&button, selected, 4));
    button.setProperty("IsSelected", true);
    // Without a re-polish the old look stays.
    QVERIFY(!TestSupport::widgetShows(&button, selected, 4));
    // Setting the same style again makes the widget evaluate the sheet's property selectors anew,
    // so the changed "IsSelected" takes effect.
    button.setStyle(button.style());
    QCOMPARE(TestSupport::pixelOf(&button, QPoint(2, 2)), selected);
}

void tst_DarkStyle::dividerColour()
{
    QApplication::setStyle(new DarkStyle);
    QLabel divider;
    divider.setProperty("IsDivideLine", true);
    divider.setFixedSize(1, 40);
    divider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&divider));
    // The divider is one pixel wide, so x = 0 is its only column.
    QCOMPARE(TestSupport::pixelOf(&divider, QPoint(0, 20)), QColor(0x49, 0x49, 0x4B));
}

void tst_DarkStyle::chineseGlyphsAreDrawn()
{
    QApplication::setStyle(new DarkStyle);
    // Missing glyphs all come out as the same empty box, so two different
    // characters drawn alike mean there is no font for them.
    auto render = [](const QString &text) {
        QImage image(48, 48, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setPen(Qt::white);
        painter.setFont(QApplication::font());
        painter.drawText(image.rect(), Qt::AlignCenter, text);
        return image;
    };
    const QImage jiu = render(QStringLiteral("就"));
    const QImage xu = render(QStringLiteral("绪"));
    // An empty text leaves the image plain black, so this shows that something was drawn at all;
    // the next check shows that it was more than a box.
    QVERIFY(jiu != render(QString()));
    QVERIFY2(jiu != xu, "Chinese characters are drawn as empty boxes");
    QVERIFY(QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("就绪")) > 10);
}

QTEST_MAIN(tst_DarkStyle)
#include "tst_darkstyle.moc"
