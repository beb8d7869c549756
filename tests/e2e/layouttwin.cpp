/*
 * Builds a second main window at the screen's size and answers where its widgets lie, so that a
 * test can aim at the real one. The show methods hand self-owned items to the property panel as if
 * they had been selected, and the row methods fill the record for a moment to measure it. Panel
 * states stay until another call changes them, so a test puts the twin in the right state before
 * asking for a rectangle.
 */
#include "e2e/layouttwin.h"

#include <QApplication>
#include <QCheckBox>
#include <QLayout>

#include "app/mainguide.h"
#include "items/angleitem.h"
#include "items/lineitem.h"
#include "items/osteotomyitem.h"
#include "items/scalelineitem.h"
#include "panels/historyframe.h"
#include "panels/historyitem.h"
#include "panels/itempropertyframe.h"
#include "plan/calibration.h"

LayoutTwin::LayoutTwin(const QSize &screen)
    : window(new MainGuide(nullptr))
    , line(new LineItem)
    , scale(new ScaleLineItem)
    , angle(new AngleItem)
    , plan(new OsteotomyItem)
    , fileScale(new Calibration)
{
    // With the window at the origin, positions inside it equal screen positions, which rectOf()
    // and rowPart() rely on.
    window->setGeometry(QRect(QPoint(0, 0), screen));
    window->show();
    settle();
}

LayoutTwin::~LayoutTwin()
{
    // Runs before the scoped members are released, so the panels are gone before the items and the
    // calibration they were given.
    delete window;
}

void LayoutTwin::settle() const
{
    // One layout pass can post events that call for another, so it is repeated a few times.
    for (int i = 0; i < 3; ++i) {
        window->layout()->activate();
        QApplication::processEvents();
    }
}

QRect LayoutTwin::rectOf(const char *objectName) const
{
    settle();
    QWidget *w = window->findChild<QWidget *>(QString::fromLatin1(objectName));
    if (!w)
        return QRect();
    // Goes up through all parents to the window, so nesting does not matter. An unknown name gave
    // a null rectangle above.
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

QRect LayoutTwin::rowPart(int i, int rows, bool checkBox) const
{
    // Fill the twin's record with `rows` rows, read the geometry, empty it.
    auto *history = window->findChild<HistoryFrame *>();
    // Starts from an empty record, so row i is the i-th item added here.
    history->slot_OnClearData(false);
    QList<LineItem *> fakes;
    for (int k = 0; k < rows; ++k) {
        fakes << new LineItem;
        history->slot_OnAddElementCompleted(fakes.last());
    }
    settle();
    QRect r;
    // value() gives a null pointer for an index out of range; with rows = 3, an i of 3 returns a
    // null rectangle.
    if (HistoryItem *row = history->rows().value(i)) {
        QWidget *part = checkBox ? static_cast<QWidget *>(row->findChild<QCheckBox *>()) : row;
        r = QRect(part->mapTo(window, QPoint(0, 0)), part->size());
    }
    // The record is emptied before the items are deleted, since its rows were made from them. The
    // rectangle is a plain copy and stays valid.
    history->slot_OnClearData(false);
    qDeleteAll(fakes);
    return r;
}

QRect LayoutTwin::rowRect(int i, int rows) const
{
    return rowPart(i, rows, false);
}

QRect LayoutTwin::rowCheckRect(int i, int rows) const
{
    return rowPart(i, rows, true);
}

void LayoutTwin::showLine()
{
    window->findChild<ItemPropertyFrame *>()->slot_OnElementSelected(line.data());
    settle();
}

void LayoutTwin::showScaleLine()
{
    window->findChild<ItemPropertyFrame *>()->slot_OnElementSelected(scale.data());
    settle();
}

void LayoutTwin::showAngle()
{
    window->findChild<ItemPropertyFrame *>()->slot_OnElementSelected(angle.data());
    settle();
}

void LayoutTwin::showOsteotomy()
{
    window->findChild<ItemPropertyFrame *>()->slot_OnElementSelected(plan.data());
    settle();
}

void LayoutTwin::showLineFromFile()
{
    // The e2e file: a DX with Pixel Spacing alone, at the detector.
    fileScale->describeImage(true, 0.0);
    fileScale->set(0.25, ScaleSource::Detector);
    auto *property = window->findChild<ItemPropertyFrame *>();
    // Set before the selection, so the panel has the scale when it shows the line. Nothing here
    // takes it away again, so later show calls on this twin run with it.
    property->setCalibration(fileScale.data());
    property->slot_OnElementSelected(line.data());
    property->slot_OnElementLengthChanged(line.data(), 400.0);
    settle();
}
