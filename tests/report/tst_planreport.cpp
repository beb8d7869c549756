/*
 * Checks the one-line patient header text built from a DicomPatient, row by row. Qt Test runs the
 * data function first, then calls the test once per row, pairing the two by the _data suffix.
 * Parts that are empty drop out together with their label and separator.
 */
#include <QtTest>

#include "imaging/dicomimage.h"
#include "report/planreport.h"

// Whose image it is, as the page's head and the table's caption say it,
// read off the DICOM file's particulars alone.
class tst_PlanReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void patientHeader_data();
    void patientHeader();
};

void tst_PlanReport::patientHeader_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("age");
    QTest::addColumn<QString>("studyDate");
    QTest::addColumn<QString>("header");
    // With the ID empty as well, the header must be an empty string.
    QTest::newRow("nothing known") << "" << "" << "" << "" << "";
    QTest::newRow("all of it") << "张三 (ZHANG SAN)" << "F" << "054Y" << "2024-03-01"
                               << "张三 (ZHANG SAN)　ID：P7　性别：女　年龄：54岁　检查日期：2024-03-01";
    // The sex is matched despite lower case and a trailing space, and "007M" loses its leading
    // zeros to read 7个月.
    QTest::newRow("male, months") << "" << "m " << "007M" << "" << "ID：P7　性别：男　年龄：7个月";
    QTest::newRow("other, weeks") << "" << "O" << "3W" << "" << "ID：P7　性别：其他　年龄：3周";
    QTest::newRow("days") << "" << "" << "012D" << "" << "ID：P7　年龄：12天";
    // Values that fit no known code pass through unchanged behind their labels.
    QTest::newRow("a sex and an age as written") << "" << "x" << "about 50" << ""
                                                 << "ID：P7　性别：x　年龄：about 50";
}

void tst_PlanReport::patientHeader()
{
    QFETCH(QString, name);
    QFETCH(QString, sex);
    QFETCH(QString, age);
    QFETCH(QString, studyDate);
    QFETCH(QString, header);
    DicomPatient patient;
    patient.name = name;
    // An ID whenever anything else is known: it stands second.
    patient.id = header.isEmpty() ? QString() : QStringLiteral("P7");
    patient.sex = sex;
    patient.age = age;
    patient.studyDate = studyDate;
    QCOMPARE(PlanReport::patientHeader(patient), header);
}

// The test class is declared in this .cpp, so its moc output must be included here for the program
// to link.
QTEST_MAIN(tst_PlanReport)
#include "tst_planreport.moc"
