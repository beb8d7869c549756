#include "soak/soakdriver.h"

#include <QApplication>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QGraphicsScene>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTest>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QRegularExpression>
#include <QUndoStack>
#include <QUrl>
#include <QWheelEvent>
#include <QtMath>
#include <cmath>

#include "app/mainguide.h"
#include "plan/recoveryfile.h"
#include "plan/planfile.h"
#include "report/measurementtable.h"
#include "canvas/backimageqgraphics.h"
#include "canvas/elementsgraphicsview.h"
#include "canvas/namelabel.h"
#include "items/angleitem.h"
#include "items/landmarkitem.h"
#include "items/leganalysisitem.h"
#include "items/linesangleitem.h"
#include "items/correctionsimulation.h"
#include "items/osteotomyitem.h"
#include "plan/calibration.h"
#include "items/lineitem.h"
#include "items/lineplacement.h"
#include "items/scalelineitem.h"
#include "items/selectcircleitem.h"
#include "operation/opertaionframe.h"
#include "operation/toolkinds.h"
#include "plan/planfiles.h"
#include "report/planreport.h"
#include "plan/circlepointline.h"
#include "plan/plan.h"
#include "panels/historyframe.h"
#include "panels/historyitem.h"
#include "panels/itempropertyframe.h"
#include "panels/scalepropertyitem.h"
#include "panels/switchbutton.h"
#include "support/plantiles.h"
#include "support/testsupport.h"
#include "plan/elementkinds.h"

namespace {

// The offscreen platform says at every change of a window's size limits that
// it cannot pass them on; the soak's resizes would bury a report in them.
QtMessageHandler g_previousHandler = nullptr;

void quietSizeHints(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.contains(QLatin1String("propagateSizeHints")))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// Advances the state in place and returns it, so one quint32 is the whole generator. The state
// must not start at 0: shifts and xors of 0 give 0 for ever. From 1 the steps give 8193, 8193 and
// then 270369.
quint32 next(quint32 *s)
{
    // xorshift32: small, fast and the same everywhere.
    quint32 x = *s;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return *s = x;
}

// Gives a number from 0 to n - 1. The remainder is taken unsigned, so a draw with its top bit set
// cannot come out negative. n must be above 0, as it is the divisor.
int below(quint32 *s, int n)
{
    return int(next(s) % quint32(n));
}

// A whole-numbered scene point, x from -170 to 169 and y from -120 to 119. Whole numbers also pass
// through describe() and parse() without loss.
QPointF randomPoint(quint32 *s)
{
    return QPointF(below(s, 340) - 170, below(s, 240) - 120);
}

bool finite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Two opposite corners are enough: an infinite or NaN width or height shows up in the bottom right
// one.
bool finite(const QRectF &r)
{
    return finite(r.topLeft()) && finite(r.bottomRight());
}

// Every tool the program offers, as its descriptors list them.
const ToolKind &toolAt(int n)
{
    const QVector<ToolKind> &tools = ToolKinds::all();
    return tools.at(n % tools.size());
}

// The known length typed before "标定": now and then the box's extremes,
// which on a short or a long line give a scale no plan may hold (refused)
// or one at the edge of what it may.
double knownLength(int n)
{
    if (n % 10 == 9)
        return 2000.0;
    if (n % 10 == 8)
        return 0.1;
    return 0.1 + n * 2.0;
}

// A length the panel shows as less than its one decimal can hold: right
// when the ends are closer than half a tenth.
bool belowATenth(const QString &text, const QString &unit, double expected)
{
    return text == QStringLiteral("< 0.1 ") + unit && expected > 0 && expected < 0.05 + 1e-3;
}

} // namespace

QString SoakAction::describe() const
{
    static const char *const names[] = { "Tool", "Press", "Move", "Release", "Click", "DoubleClick", "Drag",
                                         "Wheel", "Hover", "PressItem", "DragItem", "RowClick", "RowCheck",
                                         "Slider", "AngleValue", "RatioValue", "FixedPoint", "EqualSides",
                                         "Delete", "Clear", "OpenGood", "OpenBad", "StrokeClick", "EmptyClick", "Drop", "Fit", "ActualSize", "Pan", "WindowDrag", "WindowReset", "Calibrate",
                                         "Undo", "Redo", "DeleteKey", "Escape", "ToolKey", "RoundTrip",
                                         "CopyImage", "CopyTable", "Reverse", "ZoomKey", "SaveReopen", "Name",
                                         "Recovery", "PlanTool", "PlanTarget", "Resize", "LargePlan", "Landmarks",
                                         "Simulate", "Guided" };
    static_assert(sizeof(names) / sizeof(names[0]) == SoakAction::KindCount, "every kind of action needs its name");
    return QString("%1 n=%2 a=(%3,%4) b=(%5,%6)")
        .arg(names[kind]).arg(n).arg(a.x()).arg(a.y()).arg(b.x()).arg(b.y());
}

// Reads a line written by describe(), with spaces allowed around it. The pattern is anchored at
// both ends, so trailing text makes it fail. When it returns false, *action is left as it was.
bool SoakAction::parse(const QString &text, SoakAction *action)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\w+) n=(-?\\d+) a=\\(([-\\d.e]+),([-\\d.e]+)\\) b=\\(([-\\d.e]+),([-\\d.e]+)\\)\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    // The kind is found by describing a probe of each kind and comparing the first word, so the
    // table in describe() stays the only list of names. A word that matches no kind ends in false
    // below.
    for (int k = 0; k < KindCount; ++k) {
        SoakAction probe;
        probe.kind = Kind(k);
        if (probe.describe().section(QLatin1Char(' '), 0, 0) == m.captured(1)) {
            action->kind = Kind(k);
            action->n = m.captured(2).toInt();
            action->a = QPointF(m.captured(3).toDouble(), m.captured(4).toDouble());
            action->b = QPointF(m.captured(5).toDouble(), m.captured(6).toDouble());
            return true;
        }
    }
    return false;
}

SoakAction SoakDriver::randomAction(quint32 *s)
{
    // Weights: mostly canvas gestures and tools, sometimes panel edits, rarely
    // opening or clearing.
    // One weight for every kind, counted: a kind left without one would get
    // 0 and never be chosen.
    static constexpr int weights[] = { 10, 8, 10, 8, 10, 5, 10, 3, 6, 10, 10, 4, 3, 3, 3, 3,
                                       1, 1, 2, 1, 2, 1, 6, 4, 1, 2, 1, 3, 3, 1, 2,
                                       5, 4, 2, 2, 3, 1, 1, 1, 2, 3, 1, 2, 1, 3, 1, 2, 1, 2, 2, 2 };
    static_assert(sizeof(weights) / sizeof(weights[0]) == SoakAction::KindCount,
                  "every kind of action needs its weight");
    int total = 0;
    for (int w : weights)
        total += w;
    int pick = below(s, total);
    int kind = 0;
    while (pick >= weights[kind])
        pick -= weights[kind++];
    SoakAction a;
    a.kind = SoakAction::Kind(kind);
    a.n = below(s, 1000);
    a.a = randomPoint(s);
    a.b = randomPoint(s);
    if (a.kind == SoakAction::PressItem || a.kind == SoakAction::DragItem)
        a.a = QPointF(below(s, 25) - 12, below(s, 25) - 12); // offset from a handle
    return a;
}

SoakDriver::SoakDriver(const QStringList &goodImages, const QStringList &badImages)
    : window(new MainGuide(nullptr))
    , good(goodImages)
    , bad(badImages)
{
    g_previousHandler = qInstallMessageHandler(quietSizeHints);
    window->resize(1280, 760);
    window->show();
    operation = window->findChild<OpertaionFrame *>();
    QObject::connect(operation, &OpertaionFrame::signal_OnAddElementCompleted, operation,
                     [this](IItemQGraphics *g) { finished(g); });
    // An element that undo or redo brings back is a finished one again.
    QObject::connect(operation, &OpertaionFrame::signal_OnElementRestored, operation,
                     [this](IItemQGraphics *g) { finished(g); });
    QObject::connect(operation, &OpertaionFrame::signal_OnElementSelected, operation, [this](IItemQGraphics *g) {
        ++selections;
        lastSelected = g;
    });
    open(good.value(0));
    otherWindow = std::make_unique<RecoveryFile>();
    otherWindow->write(PlanFile::write(PlanDocument()), RecoveryFile::Note());
    otherWindowBytes = otherWindow->read();
}

SoakDriver::~SoakDriver()
{
    const struct Restore {
        ~Restore() { qInstallMessageHandler(g_previousHandler); }
    } restore;
    // Let go of a held button: the window system's button state outlives
    // this window and would confuse the next one.
    if (held != Qt::NoButton)
        TestSupport::release(operation->view()->viewport(), heldAt, held);
    TestSupport::takePendingAnswer();
    delete window;
    otherWindow->remove();
}

// Opens a file through the real button and dialog. The answer has to be queued before the click,
// because mouseClick() delivers the event at once and the dialog runs inside it.
void SoakDriver::open(const QString &path)
{
    TestSupport::answerNextFileDialog(path);
    QTest::mouseClick(window->findChild<QPushButton *>("m_btnOpen_MenuBar"), Qt::LeftButton);
    // The information window is modal: close it at once, as a user would.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != window && w->isVisible() && !w->inherits("QFileDialog"))
            w->close();
    TestSupport::takePendingAnswer();
    // Counts only images after the first in the good list, and only when the program really shows
    // them. A bad file has index -1 here and the first image index 0, so neither counts.
    if (good.indexOf(path) > 0 && operation->imagePath() == path)
        ++othersOpened;
}

// Gives a scene point at or near some element, chosen by index, which must not be negative. The
// remainder picks the element and index / 7 picks the handle, so one number varies both: with five
// elements, 23 picks element 3 and, for an angle, handle 3, the middle of its figure. In an empty
// plan the offset itself is the point.
QPointF SoakDriver::nearItem(int index, const QPointF &offset) const
{
    const auto &elements = operation->plan()->items();
    if (elements.isEmpty())
        return offset;
    IItemQGraphics *e = elements.at(index % elements.size());
    QPointF anchor = e->pos();
    switch (e->elementType()) {
    case ElementType::Angle: {
        auto *angle = static_cast<AngleItem *>(e);
        const QPointF handles[] = { angle->vertex(), angle->firstEnd(), angle->secondEnd(),
                                    (angle->vertex() + angle->firstEnd() + angle->secondEnd()) / 3 };
        // The handles are in the item's own coordinates and have to be mapped. The offset is cut
        // to a third, so the -12 to 12 of a PressItem lands within 4 units of the handle on each
        // axis.
        anchor = angle->mapToScene(handles[(index / 7) % 4]);
        return anchor + offset / 3;
    }
    case ElementType::Line:
    case ElementType::ScaleLine: {
        const QPolygonF o = e->elementType() == ElementType::Line ? static_cast<LineItem *>(e)->outline()
                                                                  : static_cast<ScaleLineItem *>(e)->outline();
        // Corners 0 and 3 lie at opposite ends of the outline, so their middle is on the long
        // side. An outline with fewer corners leaves the element's position as the anchor.
        if (o.size() >= 4) {
            const QPointF ends[] = { o.at(0), o.at(3), (o.at(0) + o.at(3)) / 2 };
            anchor = e->mapToScene(ends[(index / 7) % 3]);
        }
        return anchor + offset / 3;
    }
    default:
        return anchor + offset;
    }
}

void SoakDriver::perform(const SoakAction &act)
{
    QWidget *vp = operation->view()->viewport();
    // Points stay on the canvas, where a user's mouse would be.
    auto at = [&](const QPointF &p) {
        const QPoint v = operation->view()->mapFromScene(p);
        return QPoint(qBound(0, v.x(), vp->width() - 1), qBound(0, v.y(), vp->height() - 1));
    };
    ItemPropertyFrame *property = window->findChild<ItemPropertyFrame *>();
    HistoryFrame *history = window->findChild<HistoryFrame *>();
    const auto &rows = history->rows();

    // The edit keys may come while a button is held: they must do nothing then.
    const bool onCanvas = (act.kind >= SoakAction::Press && act.kind <= SoakAction::DragItem)
        || (act.kind >= SoakAction::Undo && act.kind <= SoakAction::ToolKey);
    if (!onCanvas && held != Qt::NoButton) {
        TestSupport::release(vp, heldAt, held);
        held = Qt::NoButton;
    }

    // A drag under a chosen drawing tool is the tool's: nothing finished moves.
    QHash<IItemQGraphics *, ElementState> beforeToolDrag;
    if ((act.kind == SoakAction::Drag || act.kind == SoakAction::DragItem) && held == Qt::NoButton
        && operation->activeTool() != ToolId::None) {
        for (IItemQGraphics *item : operation->plan()->finishedItems())
            beforeToolDrag.insert(item, item->state());
    }

    switch (act.kind) {
    case SoakAction::Tool:
        QTest::mouseClick(window->findChild<QPushButton *>(toolAt(act.n).button), Qt::LeftButton);
        break;
    case SoakAction::Press:
        if (held != Qt::NoButton)
            break;
        held = act.n % 5 == 0 ? Qt::RightButton : Qt::LeftButton;
        heldAt = at(act.a);
        TestSupport::press(vp, heldAt, held);
        break;
    case SoakAction::Move:
        TestSupport::move(vp, at(act.a));
        break;
    case SoakAction::Release:
        // Only a held button can be let go.
        if (held != Qt::NoButton)
            TestSupport::release(vp, at(act.a), held);
        held = Qt::NoButton;
        break;
    case SoakAction::Click:
        TestSupport::click(vp, at(act.a));
        break;
    case SoakAction::DoubleClick:
        TestSupport::doubleClick(vp, at(act.n % 2 ? nearItem(act.n, act.a / 4) : act.a));
        break;
    case SoakAction::Drag:
        TestSupport::drag(vp, at(act.a), at(act.b), 1 + act.n % 4);
        break;
    case SoakAction::Wheel: {
        const QPoint pos = at(act.a);
        const Qt::KeyboardModifiers mods = act.n % 3 ? Qt::ControlModifier : Qt::NoModifier;
        QWheelEvent wheel(pos, vp->mapToGlobal(pos), QPoint(), QPoint(0, act.n % 2 ? 120 : -120), Qt::NoButton,
                          mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &wheel);
        break;
    }
    case SoakAction::Hover:
        TestSupport::move(vp, at(nearItem(act.n, act.a)));
        break;
    case SoakAction::PressItem:
        TestSupport::move(vp, at(nearItem(act.n, act.a)));
        TestSupport::click(vp, at(nearItem(act.n, act.a)));
        break;
    case SoakAction::DragItem: {
        const QPointF from = nearItem(act.n, act.a);
        TestSupport::move(vp, at(from));
        TestSupport::drag(vp, at(from), at(from + (act.b - from) / 4), 1 + act.n % 3);
        break;
    }
    case SoakAction::RowClick:
        if (!rows.isEmpty()) {
            HistoryItem *row = rows.at(act.n % rows.size());
            // A user scrolls a long record to the row first.
            history->findChild<QScrollArea *>()->ensureWidgetVisible(row, 0, 0);
            TestSupport::click(row->findChild<QLabel *>(), QPoint(5, 5),
                               act.n % 4 == 0 ? Qt::RightButton : Qt::LeftButton);
        }
        break;
    case SoakAction::RowCheck:
        if (!rows.isEmpty()) {
            HistoryItem *row = rows.at(act.n % rows.size());
            history->findChild<QScrollArea *>()->ensureWidgetVisible(row, 0, 0);
            TestSupport::click(row->findChild<QCheckBox *>(), QPoint(9, 9));
        }
        break;
    case SoakAction::Slider: {
        auto *slider = property->findChild<QSlider *>("m_qsLineWidth_ItemProperty");
        if (slider->isVisible())
            slider->setValue(1 + act.n % 6);
        break;
    }
    case SoakAction::AngleValue: {
        auto *spin = property->findChild<QDoubleSpinBox *>("m_qsAngle_ItemProperty");
        if (spin->isVisible())
            spin->setValue((act.n % 3600) / 10.0);
        break;
    }
    case SoakAction::RatioValue: {
        auto *spin = property->findChild<QDoubleSpinBox *>("m_qsScale_ScaleProperty");
        if (spin->isVisible() && spin->isEnabled())
            spin->setValue((act.n % 1000) / 10.0);
        break;
    }
    case SoakAction::FixedPoint: {
        auto *radio = property->findChild<QRadioButton *>(act.n % 2 ? "m_qrStop_ScaleProperty"
                                                                     : "m_qrStart_ScaleProperty");
        if (radio->isVisible())
            radio->setChecked(true);
        break;
    }
    case SoakAction::EqualSides: {
        SwitchButton *sw = property->findChild<SwitchButton *>();
        if (sw->isVisible())
            TestSupport::click(sw, QPoint(5, 5));
        break;
    }
    case SoakAction::Delete: {
        auto *button = property->findChild<QPushButton *>("m_btnDelete_ItemProperty");
        if (button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
        break;
    }
    case SoakAction::Clear:
        QTest::mouseClick(window->findChild<QPushButton *>("m_btnClear_MenuBar"), Qt::LeftButton);
        break;
    case SoakAction::OpenGood:
        open(good.value(act.n % qMax(1, good.size())));
        break;
    case SoakAction::OpenBad:
        open(bad.value(act.n % qMax(1, bad.size())));
        break;
    case SoakAction::StrokeClick:
        clickStroke(act);
        break;
    case SoakAction::EmptyClick:
        clickEmpty(act);
        break;
    case SoakAction::Fit:
        if (act.n % 2)
            QTest::keyClick(window, Qt::Key_F);
        else
            QTest::keyClick(window, Qt::Key_0, Qt::ControlModifier);
        break;
    case SoakAction::ActualSize:
        QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
        break;
    case SoakAction::Pan: {
        // A pan, whatever tool is active, makes nothing.
        const int before = operation->plan()->items().size();
        const bool middle = act.n % 2;
        if (!middle)
            QTest::keyPress(window, Qt::Key_Space);
        const Qt::MouseButton button = middle ? Qt::MiddleButton : Qt::LeftButton;
        TestSupport::press(vp, at(act.a), button);
        TestSupport::move(vp, at((act.a + act.b) / 2));
        TestSupport::move(vp, at(act.b));
        TestSupport::release(vp, at(act.b), button);
        if (!middle)
            QTest::keyRelease(window, Qt::Key_Space);
        if (operation->plan()->items().size() != before)
            hitProblem = "a pan made an element";
        break;
    }
    case SoakAction::WindowDrag: {
        // With no tool at work it sets brightness and contrast and makes or
        // selects nothing; with one, the right button keeps its meaning.
        const bool free = operation->activeTool() == ToolId::None && operation->plan()->pendingCircles().isEmpty();
        const int before = operation->plan()->items().size(), selectedBefore = selections;
        TestSupport::press(vp, at(act.a), Qt::RightButton);
        TestSupport::move(vp, at((act.a + act.b) / 2));
        TestSupport::move(vp, at(act.b));
        TestSupport::release(vp, at(act.b), Qt::RightButton);
        if (free && (operation->plan()->items().size() != before || selections != selectedBefore))
            hitProblem = "a right drag for brightness and contrast made or selected an element";
        break;
    }
    case SoakAction::WindowReset:
        QTest::keyClick(window, Qt::Key_R);
        break;
    case SoakAction::Calibrate: {
        // A known length typed in, then 标定 on whatever line is shown.
        auto *known = property->findChild<QDoubleSpinBox *>("m_qsRealLength_ItemProperty");
        if (known->isVisible()) {
            known->setValue(knownLength(act.n));
            QTest::mouseClick(property->findChild<QPushButton *>("m_btnCalibrate_ItemProperty"), Qt::LeftButton);
        }
        break;
    }
    case SoakAction::Undo:
    case SoakAction::Redo:
    case SoakAction::DeleteKey:
    case SoakAction::Escape:
    case SoakAction::ToolKey: {
        const int index = operation->undoStack()->index();
        const int count = operation->plan()->items().size();
        // Held on the canvas itself, not on the large tip that covers it
        // without an image.
        const bool holding = held != Qt::NoButton && operation->view()->isButtonHeld();
        if (act.kind == SoakAction::Undo)
            QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        else if (act.kind == SoakAction::Redo)
            QTest::keyClick(window, act.n % 2 ? Qt::Key_Y : Qt::Key_Z,
                            act.n % 2 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        else if (act.kind == SoakAction::DeleteKey)
            QTest::keyClick(window, act.n % 2 ? Qt::Key_Delete : Qt::Key_Backspace);
        else if (act.kind == SoakAction::Escape)
            QTest::keyClick(window, Qt::Key_Escape);
        else
            QTest::keyClick(window, toolAt(act.n).key);
        if (holding && act.kind != SoakAction::Escape
            && (operation->undoStack()->index() != index || operation->plan()->items().size() != count) && hitProblem.isEmpty())
            hitProblem = "an edit key acted while a button was held on the canvas";
        break;
    }
    case SoakAction::CopyImage:
    case SoakAction::CopyTable: {
        // The clipboard gets the plan; the canvas and the history stay as
        // they are.
        auto fingerprint = [&] {
            QList<ElementState> states;
            for (IItemQGraphics *e : operation->plan()->items())
                states << e->state();
            return qMakePair(states, qMakePair(operation->view()->transform(), operation->undoStack()->count()));
        };
        const auto before = fingerprint();
        QApplication::clipboard()->clear();
        QTest::keyClick(window, Qt::Key_C,
                        act.kind == SoakAction::CopyImage ? Qt::ControlModifier
                                                          : Qt::ControlModifier | Qt::ShiftModifier);
        if (!(fingerprint() == before) && hitProblem.isEmpty())
            hitProblem = "a copy to the clipboard changed the canvas";
        QWidget *focus = QApplication::focusWidget();
        const bool editing = qobject_cast<QAbstractSpinBox *>(focus) || qobject_cast<QLineEdit *>(focus);
        if (operation->hasImage() && !editing) {
            const bool copied = act.kind == SoakAction::CopyImage
                ? QApplication::clipboard()->image().size() == operation->shownImage().size()
                // A row an element under the header; the plans spelt out after an empty line.
                : QApplication::clipboard()->text().section(QStringLiteral("\r\n\r\n"), 0, 0).trimmed().count(QStringLiteral("\r\n"))
                        == operation->plan()->elements().size();
            if (!copied && hitProblem.isEmpty())
                hitProblem = "the clipboard does not hold the plan";
        }
        break;
    }
    case SoakAction::Reverse: {
        // "反向" on the shown ruler: its crossings now count from the other end.
        auto *reverse = property->findChild<QPushButton *>("m_btnReverse_ItemProperty");
        if (reverse->isVisible())
            QTest::mouseClick(reverse, Qt::LeftButton);
        break;
    }
    case SoakAction::ZoomKey: {
        QTest::keyClick(window, act.n % 2 ? Qt::Key_Equal : Qt::Key_Minus, Qt::ControlModifier);
        const double scale = operation->view()->zoomScale();
        if ((!(scale > 0) || scale > 16.0 + 1e-9 || operation->view()->transform().m11() != scale) && hitProblem.isEmpty())
            hitProblem = QString("the zoom keys left the view at scale %1").arg(scale);
        break;
    }
    case SoakAction::SaveReopen: {
        const QString problem = saveReopen(act.n);
        if (!problem.isEmpty() && hitProblem.isEmpty())
            hitProblem = problem;
        break;
    }
    case SoakAction::Guided: {
        const QString problem = guidedRun(act);
        if (!problem.isEmpty() && hitProblem.isEmpty())
            hitProblem = problem;
        break;
    }
    case SoakAction::Landmarks: {
        const QString problem = hangOnLandmarks(act);
        if (!problem.isEmpty() && hitProblem.isEmpty())
            hitProblem = problem;
        break;
    }
    case SoakAction::LargePlan: {
        const QString problem = largePlan(act.n);
        if (!problem.isEmpty() && hitProblem.isEmpty())
            hitProblem = problem;
        break;
    }
    case SoakAction::Name: {
        // Through the name box of whatever the panel shows, as a user names it.
        static const char *const names[] = { "负重线", "", "hip axis", "  股骨\t机械轴 " };
        auto *edit = window->findChild<QLineEdit *>("m_leName_ItemProperty");
        if (edit && edit->isVisible()) {
            edit->setFocus();
            edit->setText(QString::fromUtf8(names[act.n % 4]));
            QTest::keyClick(edit, act.n % 5 == 0 ? Qt::Key_Escape : Qt::Key_Return);
        }
        break;
    }
    case SoakAction::Recovery: {
        // Waiting for the copy costs up to a second: one action in ten waits.
        const QString problem = act.n % 10 == 0 ? recoveryFollows() : QString();
        if (!problem.isEmpty() && hitProblem.isEmpty())
            hitProblem = problem;
        break;
    }
    case SoakAction::RoundTrip: {
        const QString problem = roundTrip();
        if (!problem.isEmpty() && hitProblem.isEmpty())
            hitProblem = problem;
        break;
    }
    case SoakAction::PlanTool:
        planWithTools(act);
        break;
    case SoakAction::PlanTarget: {
        // A target typed for the shown plan, when a plan is shown.
        auto *box = property->findChild<QDoubleSpinBox *>("m_qsTarget_ItemProperty");
        if (box->isVisible()) {
            box->setValue(act.n % 1001 / 10.0);
            operation->slot_OnEditCommitted();
        }
        break;
    }
    case SoakAction::Simulate: {
        // "模拟矫正" switched on or off for the shown plan, when it reads.
        auto *box = property->findChild<QCheckBox *>("m_cbSimulate_ItemProperty");
        if (box && box->isVisible()) {
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
            break;
        }
        // Else on a plan of the plan's, as its panel's box would.
        const QList<IItemQGraphics *> all = operation->plan()->elements();
        for (int i = 0; i < all.size(); ++i)
            if (auto *o = dynamic_cast<OsteotomyItem *>(all.at((i + act.n) % all.size()))) {
                o->setSimulated(!o->simulated());
                break;
            }
        break;
    }
    case SoakAction::Resize: {
        // The window made smaller or larger, also in the middle of a
        // drawing: the panels lay themselves out again under the tool.
        static const QSize sizes[] = { { 1280, 760 }, { 900, 600 }, { 1600, 1000 }, { 1024, 700 }, { 1400, 820 } };
        window->resize(sizes[act.n % 5]);
        QApplication::processEvents();
        break;
    }
    case SoakAction::Drop: {
        // The good image, a bad file, or two files at once, dropped on the canvas.
        QList<QUrl> urls;
        if (act.n % 3 == 0)
            urls << QUrl::fromLocalFile(good.value(act.n % qMax(1, good.size())));
        else if (act.n % 3 == 1)
            urls << QUrl::fromLocalFile(bad.value(act.n % qMax(1, bad.size())));
        else
            urls << QUrl::fromLocalFile(good.value(0)) << QUrl::fromLocalFile(good.value(0));
        QMimeData data;
        data.setUrls(urls);
        const QPoint p = vp->mapTo(window, at(act.a));
        QDragEnterEvent enter(p, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        QDropEvent drop(p, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);
        // The information window is modal: closed at once, as a user would.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != window && w->isVisible())
                w->close();
        break;
    }
    default:
        break;
    }
    for (auto it = beforeToolDrag.constBegin(); it != beforeToolDrag.constEnd(); ++it) {
        if (operation->plan()->holds(it.key()) && it.key()->state() != it.value() && hitProblem.isEmpty())
            hitProblem = QString("a drag under a drawing tool moved a finished %1").arg(ElementKinds::name(it.key()));
    }
    // Gestures that end in a left release let go of a held left button too.
    if (held == Qt::LeftButton
        && (act.kind == SoakAction::Click || act.kind == SoakAction::DoubleClick || act.kind == SoakAction::Drag
            || act.kind == SoakAction::PressItem || act.kind == SoakAction::DragItem))
        held = Qt::NoButton;
    if (act.n % 16 == 0)
        QApplication::processEvents();

    pruneCompleted();
}

void SoakDriver::finished(IItemQGraphics *element)
{
    completed.insert(element);
    if (followed.contains(element))
        return;
    // Forgotten the moment it is destroyed: a new element (a vertex circle,
    // say) may be made at the same address within the same action, and
    // would inherit a row it never had.
    auto *object = dynamic_cast<QObject *>(element);
    if (!object) {
        if (hitProblem.isEmpty())
            hitProblem = QString("a finished %1 that cannot be followed").arg(ElementKinds::name(element));
        return;
    }
    followed.insert(element);
    QObject::connect(object, &QObject::destroyed, operation, [this, element] {
        completed.remove(element);
        followed.remove(element);
    });
}

// Drops from completed what the plan no longer holds. The stored pointers are only compared, not
// followed, so an entry whose element was already freed does no harm. An element that undo or redo
// brings back is put in again by the restored signal. erase() gives the next valid position, so
// the loop must not advance after it.
void SoakDriver::pruneCompleted()
{
    // Finished elements that are gone are no longer expected in the record.
    for (auto it = completed.begin(); it != completed.end();)
        it = operation->plan()->items().contains(*it) ? std::next(it) : completed.erase(it);
}

// Tells which element a selection signal should name for a click on this one. A circle that
// belongs to a line stands for that line; a circle without one, and an element of another type,
// stands for itself. Null gives null.
IItemQGraphics *SoakDriver::announced(IItemQGraphics *element) const
{
    if (element && element->elementType() == ElementType::Circle) {
        LineItem *line = operation->plan()->lineOf(static_cast<SelectCircleItem *>(element));
        if (line)
            return line;
    }
    return element;
}

QString SoakDriver::roundTrip()
{
    if (operation->isBusy())
        return QString();
    struct Snapshot
    {
        QList<IItemQGraphics *> elements;
        QList<ElementState> states;
        QList<QGraphicsItem *> stacking;
        QList<IItemQGraphics *> rows;
        QString image;
        bool operator==(const Snapshot &o) const
        {
            if (states.size() != o.states.size())
                return false;
            for (int i = 0; i < states.size(); ++i)
                if (!sameState(states.at(i), o.states.at(i)))
                    return false;
            return elements == o.elements && stacking == o.stacking && rows == o.rows && image == o.image;
        }
        // Exactly the same but for the last bits of a body's placement: a
        // ruler let go after a drag is laid again from its centre, which can
        // land a unit in the last place away from the state its step keeps.
        static bool sameState(const ElementState &a, const ElementState &b)
        {
            auto near = [](double x, double y) { return std::fabs(x - y) <= 1e-12 * (1.0 + std::fabs(x)); };
            auto nearPoint = [&](const QPointF &p, const QPointF &q) { return near(p.x(), q.x()) && near(p.y(), q.y()); };
            ElementState c = b;
            if (nearPoint(a.pos, b.pos))
                c.pos = a.pos;
            if (nearPoint(a.centre, b.centre))
                c.centre = a.centre;
            if (near(a.turn, b.turn))
                c.turn = a.turn;
            if (nearPoint(a.body.topLeft(), b.body.topLeft()) && nearPoint(a.body.bottomRight(), b.body.bottomRight()))
                c.body = a.body;
            return a == c;
        }
    };
    HistoryFrame *history = window->findChild<HistoryFrame *>();
    auto take = [&] {
        Snapshot p;
        p.elements = operation->plan()->items();
        for (IItemQGraphics *e : operation->plan()->items())
            p.states << e->state();
        // The elements as they lie; a name is made anew when it comes back
        // and is compared as the element's state. The ring over a landmark
        // is the line tool's pointer, never part of the plan; a simulated
        // correction is a way of looking at a plan, made again with it.
        for (QGraphicsItem *item : operation->plan()->scene()->items(Qt::AscendingOrder))
            if (!dynamic_cast<NameLabel *>(item) && item->data(0).toString() != QLatin1String("landmarkRing")
                && !dynamic_cast<CorrectionSimulation *>(item))
                p.stacking << item;
        for (HistoryItem *row : history->rows())
            p.rows << history->elementOf(row);
        p.image = operation->imagePath();
        return p;
    };
    const Snapshot before = take();
    const int index = operation->undoStack()->index();
    while (operation->undoStack()->canUndo()) {
        operation->undo();
        pruneCompleted();
        const QString problem = check();
        if (!problem.isEmpty())
            return "while undoing: " + problem;
    }
    while (operation->undoStack()->canRedo()) {
        operation->redo();
        pruneCompleted();
        const QString problem = check();
        if (!problem.isEmpty())
            return "while redoing: " + problem;
    }
    // Back where it was, when it was not at the end of the history.
    while (operation->undoStack()->index() > index)
        operation->undo();
    pruneCompleted();
    if (!(take() == before))
        return "undoing everything and redoing it again gave another plan";
    return QString();
}

QString SoakDriver::saveReopen(int n)
{
    const QString path = plans.filePath(QString("plan-%1.calivern").arg(n % 3));
    if (!operation->hasImage()) {
        if (operation->planFiles()->savePlanTo(path + ".none"))
            return "a plan was saved without an image";
        return QString();
    }
    if (operation->isBusy() || held != Qt::NoButton)
        return QString();
    struct Saved
    {
        QList<QString> kinds;
        QList<QVector<ElementState>> states;
        QStringList rows;
        QList<QStringList> table;
        double factor;
        ScaleSource source;
        bool operator==(const Saved &o) const
        {
            return kinds == o.kinds && states == o.states && rows == o.rows && table == o.table && factor == o.factor
                && source == o.source;
        }
    };
    HistoryFrame *history = window->findChild<HistoryFrame *>();
    auto take = [&] {
        Saved s;
        const QList<IItemQGraphics *> elements = operation->plan()->elements();
        for (IItemQGraphics *e : elements) {
            s.kinds << ElementKinds::key(e);
            QVector<ElementState> states{ e->state() };
            // An element built on others names them by their row: the
            // lasting numbers are the plan's own and change on opening.
            for (quint64 &input : states.first().inputs) {
                int row = 0;
                for (int i = 0; i < elements.size(); ++i)
                    row = elements.at(i)->elementId() == input ? i + 1 : row;
                input = quint64(row);
            }
            for (SelectCircleItem *c : operation->plan()->circlesOf(e))
                states << c->state();
            s.states << states;
        }
        for (HistoryItem *row : history->rows())
            s.rows << row->text();
        s.table = operation->report()->measurementTable().cells();
        s.factor = operation->calibration()->millimetresPerPixel();
        s.source = operation->calibration()->source();
        return s;
    };
    const Saved before = take();
    if (!operation->planFiles()->savePlanTo(path))
        return "the plan was not saved: " + path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != operation->planFiles()->planFileBytes(path))
        return "the saved file is not the plan's bytes";
    file.close();
    if (operation->planFiles()->isModified())
        return "a saved plan still counts as changed";
    QTest::mouseClick(window->findChild<QPushButton *>("m_btnClear_MenuBar"), Qt::LeftButton);
    operation->openImageFile(path);
    pruneCompleted();
    if (!operation->hasImage())
        return "the saved plan did not open again";
    if (!(take() == before))
        return "the reopened plan differs from the one saved";
    if (operation->planFiles()->isModified() || operation->undoStack()->count() != 0)
        return "a reopened plan starts with a history or unsaved changes";
    ++reopened;
    return QString();
}

QString SoakDriver::hangOnLandmarks(const SoakAction &act)
{
    if (!operation->hasImage() || operation->isBusy() || held != Qt::NoButton)
        return QString();
    const QString path = plans.filePath(QString("landmarks-%1.calivern").arg(act.n % 2));
    if (!operation->planFiles()->savePlanTo(path))
        return "the plan was not saved before landmarks were put in: " + path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "the saved plan could not be read";
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    // Within the image, apart from each other by more than their rings.
    const QRectF image = operation->plan()->scene()->sceneRect().adjusted(20, 20, -20, -20);
    auto inside = [&](const QPointF &p) {
        return QPointF(qBound(image.left(), p.x(), image.right()), qBound(image.top(), p.y(), image.bottom()));
    };
    const QPointF first = inside(act.a);
    QPointF second = inside(act.b);
    if (QLineF(first, second).length() < 40)
        second = inside(first + QPointF(first.x() > image.center().x() ? -60 : 60, 30));
    QJsonArray elements = root.value("elements").toArray();
    for (const QPointF &p : { first, second })
        elements.append(QJsonObject{ { "kind", "landmark" }, { "name", QString("标志点 %1").arg(elements.size()) },
                                     { "visible", true }, { "width", 2 }, { "position", QJsonArray{ p.x(), p.y() } } });
    root.insert("elements", elements);
    root.insert("version", PlanFile::kVersion);
    QTest::mouseClick(window->findChild<QPushButton *>("m_btnClear_MenuBar"), Qt::LeftButton);
    if (!operation->planFiles()->openPlan(QJsonDocument(root).toJson(), path))
        return "a plan with landmarks did not open";
    pruneCompleted();
    const QList<IItemQGraphics *> all = operation->plan()->elements();
    if (all.size() < 2 || !LandmarkItem::from(all.at(all.size() - 2)) || !LandmarkItem::from(all.last()))
        return "the landmarks of the file are not the plan's last elements";
    IItemQGraphics *from = all.at(all.size() - 2);
    IItemQGraphics *to = all.last();
    // Drawn with the line tool, pressed and let go inside the rings.
    QWidget *vp = operation->view()->viewport();
    auto screen = [&](const QPointF &p) { return operation->view()->mapFromScene(p); };
    // The tool's tip and the panel laid out first: the canvas may move with them.
    QTest::mouseClick(window->findChild<QPushButton *>("m_btnLine_MenuBar"), Qt::LeftButton);
    QApplication::processEvents();
    if (!vp->rect().contains(screen(from->pos())) || !vp->rect().contains(screen(to->pos()))) {
        QTest::keyClick(window, Qt::Key_Escape);
        return attachedShown();
    }
    TestSupport::drag(vp, screen(from->pos()) + QPoint(2, -1), screen(to->pos()) + QPoint(-1, 2), 3);
    LineItem *line = LineItem::from(operation->plan()->elements().last());
    if (!line)
        return QString();
    // Where no other landmark or vertex circle lies within reach of either
    // (the topmost one there takes the end), the line hangs on both.
    const double reach = 2 * (LandmarkItem::kRing + 4.0) / operation->view()->zoomScale();
    bool crowded = false;
    for (IItemQGraphics *item : operation->plan()->items()) {
        if (item == from || item == to || !item->isVisible()
            || !(LandmarkItem::from(item) || SelectCircleItem::from(item)))
            continue;
        const double r = reach + (SelectCircleItem::from(item) ? item->boundingRect().width() / 2 : 0.0);
        crowded = crowded || QLineF(item->pos(), from->pos()).length() < r || QLineF(item->pos(), to->pos()).length() < r;
    }
    crowded = crowded || QLineF(from->pos(), to->pos()).length() < reach;
    // An end that went to a landmark's centre hangs on it; one that went
    // anywhere else (the canvas may move under a drag) hangs on nothing.
    const QLineF ends = line->laidEnds();
    for (int end = 0; end < 2 && !crowded; ++end) {
        const QPointF at = end == 0 ? ends.p1() : ends.p2();
        quint64 expected = 0;
        for (IItemQGraphics *landmark : { from, to })
            expected = QLineF(at, landmark->pos()).length() <= LineItem::kAttachedWithin ? landmark->elementId() : expected;
        if (line->attachedTo(end) != expected)
            return QString("a line's %1 hangs on %2, not on %3, the landmark it went to")
                .arg(end == 0 ? "start" : "end").arg(line->attachedTo(end)).arg(expected);
    }
    QTest::keyClick(window, Qt::Key_Escape);
    // The first landmark dragged by hand: the line's start goes with it.
    const QPoint grab = screen(from->pos()) + QPoint(1, 1);
    const QPoint drop = grab + QPoint(act.n % 41 - 20, act.n / 41 % 41 - 20);
    if (!vp->rect().contains(grab) || !vp->rect().contains(drop) || operation->activeTool() != ToolId::None
        || !operation->plan()->pendingCircles().isEmpty())
        return QString();
    // Only where the landmark is what a press there reaches first.
    const QList<IItemQGraphics *> under = operation->plan()->elementsAmong(operation->view()->items(grab));
    if (under.value(0) != from)
        return QString();
    const QPointF before = from->pos();
    TestSupport::drag(vp, grab, drop, 1 + act.n % 3);
    if (drop != grab && from->pos() == before)
        return "a landmark pressed in its ring did not follow the mouse";
    ++attachedDrags;
    return attachedShown();
}

QString SoakDriver::guidedRun(const SoakAction &act)
{
    if (!operation->hasImage() || operation->isBusy() || held != Qt::NoButton)
        return QString();
    QWidget *vp = operation->view()->viewport();
    QTest::keyClick(window, Qt::Key_9);
    if (operation->activeTool() != ToolId::LegAnalysis)
        return "key 9 did not choose the guided analysis";
    // The tool's tip and the panel laid out first: the canvas may move with them.
    QApplication::processEvents();
    const int elementsBefore = operation->plan()->elements().size();
    auto leave = [&]() -> QString {
        for (int k = 0; k < 12 && operation->activeTool() == ToolId::LegAnalysis; ++k)
            QTest::keyClick(window, Qt::Key_Escape);
        if (operation->activeTool() != ToolId::None || operation->isBusy()
            || operation->plan()->elements().size() != elementsBefore)
            return "leaving the guided analysis with Esc left something of it behind";
        return attachedShown();
    };
    // A leg over the middle of what the canvas shows of the image, large
    // enough on screen for its clicks to lie apart.
    const QRectF shown = operation->view()->mapToScene(vp->rect().adjusted(40, 40, -40, -40)).boundingRect()
                             .intersected(operation->plan()->scene()->sceneRect());
    const double zoom = operation->view()->zoomScale();
    if (shown.width() * zoom < 160 || shown.height() * zoom < 240)
        return leave();
    quint32 seed = quint32(act.n) * 2654435761u + 17u;
    auto jitter = [&seed](double span) {
        seed = seed * 1664525u + 1013904223u;
        return (double(seed >> 8) / double(1u << 24) - 0.5) * span;
    };
    const double w = shown.width(), h = shown.height();
    const QPointF c = shown.center();
    const QPointF hip(c.x() + jitter(0.1 * w), shown.top() + 0.15 * h);
    const QPointF knee(c.x() + jitter(0.1 * w), c.y() + jitter(0.05 * h));
    const QPointF ankle(c.x() + jitter(0.1 * w), shown.bottom() - 0.12 * h);
    const double r = 0.08 * std::min(w, h);
    const double across = 0.18 * w;
    QVector<QPointF> steps[6];
    for (double a : { 200.0, 270.0 + jitter(20), 340.0 })
        steps[0] << hip + r * QPointF(std::cos(qDegreesToRadians(a)), std::sin(qDegreesToRadians(a)));
    steps[1] << knee;
    steps[2] << knee + QPointF(-across, -0.02 * h + jitter(0.02 * h)) << knee + QPointF(across, -0.02 * h);
    steps[3] << knee + QPointF(across, 0.03 * h + jitter(0.02 * h)) << knee + QPointF(-across, 0.03 * h);
    steps[4] << ankle + QPointF(-0.5 * across, 0) << ankle + QPointF(0.5 * across, jitter(0.02 * h));
    steps[5] << ankle + QPointF(-0.4 * across, -0.03 * h) << ankle + QPointF(0.4 * across, -0.03 * h + jitter(0.02 * h));
    auto stepShown = [this]() {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^第 (\\d)/6 步")).match(
            window->findChild<QLabel *>("m_qlLegGuideStep_OperationFrame")->text());
        return m.hasMatch() ? m.captured(1).toInt() - 1 : -1;
    };
    int lastStep = -1;
    int inStep = 0;
    bool backed = false;
    for (int i = 0; i < 40 && operation->activeTool() == ToolId::LegAnalysis; ++i) {
        auto *left = window->findChild<QPushButton *>("m_btnLegGuideLeft_OperationFrame");
        if (left->isVisible()) {
            QTest::mouseClick(window->findChild<QPushButton *>(act.n % 2 ? "m_btnLegGuideLeft_OperationFrame"
                                                                         : "m_btnLegGuideRight_OperationFrame"),
                              Qt::LeftButton);
            continue;
        }
        const int step = stepShown();
        if (step < 0)
            return "the guide says no step while the guided analysis is chosen: " +
                window->findChild<QLabel *>("m_qlLegGuideStep_OperationFrame")->text();
        if (step != lastStep)
            inStep = 0;
        lastStep = step;
        // Now and then a step back, the plafond skipped, or the tool left.
        // (At the first step with nothing clicked Esc would leave the tool.)
        if (!backed && step == int(act.n % 5) && act.n % 3 == 0 && operation->isBusy()) {
            backed = true;
            QTest::keyClick(window, Qt::Key_Escape);
            inStep = 0;
            continue;
        }
        if (step == 5 && act.n % 4 == 1) {
            QTest::keyClick(window, Qt::Key_Return);
            break;
        }
        if (step == 4 && act.n % 17 == 5)
            return leave();
        if (inStep >= steps[step].size()) {
            // The step was refused and asked again from its start.
            inStep = 0;
        }
        const QPoint click = operation->view()->mapFromScene(steps[step].at(inStep++));
        // The guide's panel lies over the canvas's corner: a click there is the panel's.
        QWidget *guide = window->findChild<QWidget *>("m_qfLegGuide_OperationFrame");
        const QRect under(vp->mapFromGlobal(guide->mapToGlobal(QPoint())), guide->size());
        if (!vp->rect().contains(click) || under.contains(click))
            return leave();
        TestSupport::click(vp, click);
    }
    // Refused over and over (a picture turned so that the leg's sides lie
    // along it): Esc takes all of it back.
    if (operation->activeTool() == ToolId::LegAnalysis)
        return leave();
    if (operation->isBusy())
        return "the guided analysis ended with something half made";
    const QList<IItemQGraphics *> all = operation->plan()->elements();
    const LegAnalysisItem *analysis = all.isEmpty() ? nullptr : LegAnalysisItem::from(all.last());
    if (!analysis)
        return "the guided analysis ended without an analysis";
    ++guidedRuns;
    const Alignment::Result &res = analysis->result();
    for (const Alignment::Reading *reading : { &res.mhka, &res.mad, &res.wbl, &res.mldfa, &res.mpta, &res.jlca,
                                               &res.mldta, &res.ahka, &res.jlo }) {
        if (!std::isfinite(reading->value))
            return "the guided analysis shows a value that is not finite";
    }
    for (const LegAnalysisItem::Line &line : analysis->lines()) {
        if (line.text.contains("nan") || line.text.contains("inf"))
            return "the guided analysis writes " + line.text;
    }
    return attachedShown();
}

// Every leg's analysis that reads shows the geometry of its landmarks where
// they lie now, worked out here from their places alone: mHKA, MAD, WBL (from
// one edge or the other) and MPTA (the angle or its supplement, the side being
// the analysis's), and the panel writes each to 0.1.
QString SoakDriver::analysesShown() const
{
    const Plan *plan = operation->plan();
    const double mm = operation->calibration()->millimetresPerPixel();
    auto cross = [](const QPointF &a, const QPointF &b) { return a.x() * b.y() - a.y() * b.x(); };
    auto dot = [](const QPointF &a, const QPointF &b) { return a.x() * b.x() + a.y() * b.y(); };
    auto degrees = [&](const QPointF &a, const QPointF &b) {
        return qRadiansToDegrees(std::atan2(std::fabs(cross(a, b)), dot(a, b)));
    };
    auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); };
    for (IItemQGraphics *e : plan->elements()) {
        const LegAnalysisItem *analysis = LegAnalysisItem::from(e);
        if (!analysis || !plan->isFinished(e) || !analysis->lacking().isEmpty())
            continue;
        const QVector<quint64> inputs = e->state().inputs;
        QPointF at[LegAnalysisItem::AnkleCentre + 1];
        for (int i = 0; i <= LegAnalysisItem::AnkleCentre; ++i) {
            const IItemQGraphics *landmark = plan->finishedElement(inputs.value(i));
            if (!landmark || !LandmarkItem::from(landmark))
                return "a leg's analysis reads without one of its landmarks";
            at[i] = landmark->pos();
        }
        const QPointF hip = at[LegAnalysisItem::HipCentre], knee = at[LegAnalysisItem::KneeCentre],
                      ankle = at[LegAnalysisItem::AnkleCentre];
        const QPointF edge = at[LegAnalysisItem::FirstPlateauEdge];
        const QPointF plateau = at[LegAnalysisItem::SecondPlateauEdge] - edge;
        const Alignment::Result &r = analysis->result();
        const QPointF axis = ankle - hip;
        if (r.mhka.fault == Alignment::Fault::None && !near(r.mhka.value, degrees(knee - hip, ankle - knee)))
            return QString("a leg's analysis shows mHKA %1 where its landmarks make %2")
                .arg(r.mhka.value).arg(degrees(knee - hip, ankle - knee));
        const double mad = std::fabs(cross(axis, knee - hip)) / std::hypot(axis.x(), axis.y()) * (r.scaled ? mm : 1.0);
        if (r.mad.fault == Alignment::Fault::None && !near(r.mad.value, mad))
            return QString("a leg's analysis shows MAD %1 where its landmarks make %2").arg(r.mad.value).arg(mad);
        if (r.wbl.fault == Alignment::Fault::None) {
            const double t = 100.0 * cross(hip - edge, axis) / cross(plateau, axis);
            if (!near(r.wbl.value, t) && !near(r.wbl.value, 100.0 - t))
                return QString("a leg's analysis shows WBL %1 where its landmarks make %2 or %3")
                    .arg(r.wbl.value).arg(t).arg(100.0 - t);
        }
        const double tibia = degrees(ankle - knee, plateau);
        if (r.mpta.fault == Alignment::Fault::None && !near(r.mpta.value, tibia) && !near(r.mpta.value, 180.0 - tibia))
            return QString("a leg's analysis shows MPTA %1 where its landmarks make %2 or %3")
                .arg(r.mpta.value).arg(tibia).arg(180.0 - tibia);
        const QPair<Alignment::Value, const Alignment::Reading *> shown[] = {
            { Alignment::Value::Mhka, &r.mhka }, { Alignment::Value::Mad, &r.mad },
            { Alignment::Value::Wbl, &r.wbl },   { Alignment::Value::Mpta, &r.mpta } };
        for (const LegAnalysisItem::Line &line : analysis->lines()) {
            for (const auto &value : shown) {
                if (line.value == value.first && line.read
                    && !line.text.contains(QString::number(std::fabs(value.second->value), 'f', 1)))
                    return QString("a leg's analysis writes \"%1 %2\" for %3")
                        .arg(line.label, line.text).arg(value.second->value);
            }
        }
    }
    return QString();
}

QString SoakDriver::attachedShown() const
{
    const Plan *plan = operation->plan();
    for (IItemQGraphics *e : plan->elements()) {
        // A line's ends and a plateau ruler's alike.
        const TurnedBodyItem *line = TurnedBodyItem::from(e);
        if (!line || !line->isAttached())
            continue;
        const QLineF ends = line->laidEnds();
        for (int end = 0; end < 2; ++end) {
            if (line->attachedTo(end) == 0)
                continue;
            const IItemQGraphics *landmark = plan->finishedElement(line->attachedTo(end));
            if (!landmark)
                return "a line hangs on a landmark that is not in the plan";
            if (!LandmarkItem::from(landmark))
                return "a line hangs on something other than a landmark";
            const QPointF at = end == 0 ? ends.p1() : ends.p2();
            if (!(QLineF(at, landmark->pos()).length() <= LineItem::kAttachedWithin))
                return QString("a line's end lies %1 px from the landmark it hangs on")
                    .arg(QLineF(at, landmark->pos()).length());
        }
    }
    return QString();
}

QString SoakDriver::largePlan(int n)
{
    if (n % 16 != 0 || !operation->hasImage() || operation->isBusy() || held != Qt::NoButton
        || operation->plan()->elements().isEmpty())
        return QString();
    const QString original = plans.filePath("large-original.calivern");
    const QString path = plans.filePath("large.calivern");
    const QByteArray bytes = operation->planFiles()->planFileBytes(original);
    PlanDocument block;
    if (PlanFile::read(bytes, &block) != PlanFile::Read)
        return "the plan's own bytes are not read back";
    // A few thousand elements, the plan again and again, a few pixels apart.
    const int count = 1500 + n % 1000;
    const int size = block.elements.size();
    const PlanDocument large = PlanTiles::tiled(block, count, 7, 3.0);
    auto write = [](const QString &to, const QByteArray &data) {
        QFile file(to);
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    };
    if (!write(original, bytes) || !write(path, PlanFile::write(large)))
        return "the large plan could not be written";
    HistoryFrame *history = window->findChild<HistoryFrame *>();
    // "清除" as the user clears. Nothing is finished after it: the pointers
    // of thousands of elements gone must not stand for new ones later.
    auto clear = [&] {
        QTest::mouseClick(window->findChild<QPushButton *>("m_btnClear_MenuBar"), Qt::LeftButton);
        completed.clear();
    };
    auto whole = [&](const char *when) -> QString {
        const QList<IItemQGraphics *> elements = operation->plan()->elements();
        if (elements.size() != count || history->rows().size() != count)
            return QString("%1: %2 elements and %3 rows of %4 (%5)")
                .arg(when).arg(elements.size()).arg(history->rows().size()).arg(count)
                .arg(window->findChild<QLabel *>("m_qlStatus_MainGuide")->text());
        for (int i = 0; i < count; i += 97) {
            if (ElementKinds::key(elements.at(i)) != block.elements.at(i % size).kind || !elements.at(i)->scene()
                || history->elementOf(history->rows().at(i)) != elements.at(i)
                || !history->rows().at(i)->text().startsWith(QString::number(i + 1) + " "))
                return QString("%1: element %2 is not the copy it should be").arg(when).arg(i + 1);
        }
        return QString();
    };
    clear();
    operation->openImageFile(path);
    pruneCompleted();
    QString problem = whole("opened");
    if (problem.isEmpty()) {
        clear();
        if (!operation->plan()->elements().isEmpty() || !history->rows().isEmpty())
            problem = "the large plan was not cleared";
    }
    if (problem.isEmpty()) {
        operation->undo();
        QApplication::processEvents();
        problem = whole("the clear undone");
    }
    // The plan as it was, for the actions that follow.
    clear();
    operation->openImageFile(original);
    pruneCompleted();
    if (problem.isEmpty() && operation->plan()->elements().size() != size)
        problem = "the plan did not open again after the large one";
    if (problem.isEmpty())
        ++largePlans;
    return problem;
}

QString SoakDriver::recoveryFollows()
{
    if (otherWindow->read() != otherWindowBytes || !QFile::exists(otherWindow->path() + QStringLiteral(".lock")))
        return "another live window's recovery copy or its lock was touched";
    if (operation->isBusy() || held != Qt::NoButton)
        return QString();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 3000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!operation->planFiles()->isModified()) {
            if (!QFile::exists(window->recoveryPath()))
                return QString();
            continue;
        }
        // The elements and the scale as the plan has them now (the display
        // window is no edit and may be newer on the canvas).
        PlanDocument kept, now;
        QFile copy(window->recoveryPath());
        if (!copy.open(QIODevice::ReadOnly) || PlanFile::read(copy.readAll(), &kept) != PlanFile::Read)
            continue;
        PlanFile::read(operation->planFiles()->planFileBytes(window->recoveryPath()), &now);
        kept.windowSet = now.windowSet;
        kept.windowLow = now.windowLow;
        kept.windowHigh = now.windowHigh;
        if (PlanFile::write(kept) == PlanFile::write(now)) {
            ++recoveries;
            return QString();
        }
    }
    return operation->planFiles()->isModified() ? "the recovery copy does not follow the plan"
                                   : "a recovery copy stays without unsaved changes";
}

namespace {
// The order matters: qMax() over several zones has to let Inside win over Unsure and Unsure over
// Outside.
enum Nearness { Outside, Unsure, Inside };

// Projects p on the line and keeps the foot within the segment. For (0, 0) to (10, 0) and p at
// (13, 4) the projection is 1.3, cut to 1, and the distance from the end (10, 0) is 5. A segment
// without length counts as its first point.
double distanceToSegment(const QPointF &p, const QLineF &s)
{
    const QPointF d = s.p2() - s.p1();
    const double len2 = QPointF::dotProduct(d, d);
    const double t = len2 > 0 ? qBound(0.0, QPointF::dotProduct(p - s.p1(), d) / len2, 1.0) : 0.0;
    return QLineF(p, s.pointAt(t)).length();
}

// Whether a click at p lands on what the element draws, judged from its
// drawn geometry alone: within a band of `band` image pixels of a line or an
// arm, inside an angle's figure, text or handles, inside a vertex circle or
// on its rim. `slack` covers the pixel a click stands for; near the edge of
// a zone, and near the ends of lines, where zones have corners and handles,
// the answer is Unsure.
Nearness nearness(IItemQGraphics *e, const QPointF &p, double band, double slack, double scale)
{
    if (!e->isVisible())
        return Outside;
    auto judge = [&](double d, double limit) { return d < limit - slack ? Inside : d > limit + slack ? Outside : Unsure; };
    switch (e->elementType()) {
    case ElementType::Line:
    case ElementType::ScaleLine: {
        const QLineF ends = e->elementType() == ElementType::Line ? placedEnds(static_cast<LineItem *>(e))
                                                                  : placedEnds(static_cast<ScaleLineItem *>(e));
        const double u = ends.length() > 0
            ? QPointF::dotProduct(p - ends.p1(), ends.p2() - ends.p1()) / ends.length() : 0.0;
        // Within the ends' corners, squares and the handle beyond the end.
        if (QLineF(p, ends.p1()).length() < 20 + slack || QLineF(p, ends.p2()).length() < 40 + slack
            || u < 9 + slack || u > ends.length() - 9 - slack)
            return distanceToSegment(p, ends) > band + 32 + slack ? Outside : Unsure;
        return judge(distanceToSegment(p, ends), band);
    }
    case ElementType::Angle: {
        auto *angle = static_cast<AngleItem *>(e);
        const QPointF v = angle->mapToScene(angle->vertex());
        const QPointF p1 = angle->mapToScene(angle->firstEnd());
        const QPointF p2 = angle->mapToScene(angle->secondEnd());
        Nearness best = Outside;
        auto take = [&](Nearness n) { best = qMax(best, n); };
        // An arm's band is as long as the arm, with square ends.
        auto armBand = [&](const QPointF &end) {
            const QLineF arm(v, end);
            if (arm.length() <= 0)
                return Outside;
            const double u = QPointF::dotProduct(p - v, end - v) / arm.length();
            const double across = std::fabs((end.x() - v.x()) * (p.y() - v.y()) - (end.y() - v.y()) * (p.x() - v.x()))
                / arm.length();
            if (u < -slack || u > arm.length() + slack || across > band + slack)
                return Outside;
            if (u > slack && u < arm.length() - slack)
                return judge(across, band);
            return Unsure;
        };
        take(armBand(p1));
        take(armBand(p2));
        for (const QPointF &c : { v, p1, p2 })
            take(judge(qMax(std::fabs(p.x() - c.x()), std::fabs(p.y() - c.y())), 5));
        // The degrees, where the placer left them: moved off another text,
        // they stand their offset (in screen pixels) away from the vertex.
        const QRectF text = QRectF(v.x() + 20 / scale, v.y() - 20 / scale, 50 / scale, 20 / scale)
                                .translated(angle->labelOffset(0) / scale);
        if (text.adjusted(slack, slack, -slack, -slack).contains(p))
            take(Inside);
        else if (text.adjusted(-slack, -slack, slack, slack).contains(p))
            take(Unsure);
        const QPolygonF figure(QVector<QPointF>{ v, p1, p2 });
        const double edge = qMin(distanceToSegment(p, QLineF(p1, p2)),
                                 qMin(distanceToSegment(p, QLineF(v, p1)), distanceToSegment(p, QLineF(v, p2))));
        if (figure.containsPoint(p, Qt::WindingFill))
            take(edge > slack ? Inside : Unsure);
        else if (edge <= slack)
            take(Unsure);
        return best;
    }
    case ElementType::Circle: {
        auto *circle = static_cast<SelectCircleItem *>(e);
        Nearness best = judge(QLineF(p, circle->pos()).length(), circle->circleRect().width() / 2 + 5);
        // A midpoint's two marks take presses too.
        for (const QPointF &m : circle->marks())
            best = qMax(best, judge(QLineF(p, m).length(), 8 / scale));
        return best;
    }
    case ElementType::LinesAngle: {
        auto *angle = static_cast<LinesAngleItem *>(e);
        if (!angle->angle().valid)
            return Outside;
        const QPointF apex = angle->angle().apex;
        Nearness best = Outside;
        for (const QPointF &arm : { angle->angle().firstArm, angle->angle().secondArm })
            best = qMax(best, judge(distanceToSegment(p, QLineF(apex, apex + arm * 70 / scale)), qMax(5.0, 4 / scale)));
        // Its degrees stand somewhere beside the arc, or as far from it as
        // the placer moved them off another text.
        const QPointF moved = apex + angle->labelOffset(0) / scale;
        if (best == Outside && qMin(QLineF(p, apex).length(), QLineF(p, moved).length()) < 130 / scale)
            best = Unsure;
        return best;
    }
    case ElementType::Osteotomy: {
        auto *plan = static_cast<OsteotomyItem *>(e);
        Nearness best = judge(distanceToSegment(p, QLineF(plan->cutStart(), plan->hinge())), qMax(4.0, 4 / scale));
        for (const QPointF &handle : { plan->hinge(), plan->cutStart() })
            best = qMax(best, judge(QLineF(p, handle).length(), 9 / scale));
        // The correction and the gap stand beside the hinge, or moved off
        // another text by their offset.
        const QPointF moved = plan->hinge() + plan->labelOffset(0) / scale;
        if (best == Outside && plan->result().ok()
            && qMin(QLineF(p, plan->hinge()).length(), QLineF(p, moved).length()) < 160 / scale)
            best = Unsure;
        return best;
    }
    case ElementType::Landmark:
        // Its ring and a few screen pixels beyond, whatever the zoom.
        return judge(QLineF(p, e->pos()).length(), (LandmarkItem::kRing + 4.0) / scale);
    case ElementType::LegAnalysis: {
        // Its axes and its values' boxes, as its own outline gives them:
        // inside when a pixel's doubt all round stays in it.
        const QPainterPath outline = e->mapToScene(e->shape());
        int in = 0;
        const QPointF around[] = { { 0, 0 },           { slack, 0 },       { -slack, 0 },
                                   { 0, slack },       { 0, -slack },      { slack, slack },
                                   { -slack, -slack }, { slack, -slack },  { -slack, slack } };
        for (const QPointF &d : around)
            in += outline.contains(p + d) ? 1 : 0;
        return in == 9 ? Inside : in == 0 ? Outside : Unsure;
    }
    default:
        return Outside;
    }
}
} // namespace

void SoakDriver::clickJudged(const QPointF &target)
{
    // The view as the user sees it: scroll bars that come or go with a new
    // scene rectangle are laid out by the event loop.
    QApplication::processEvents();
    QWidget *vp = operation->view()->viewport();
    const QPoint pixel = operation->view()->mapFromScene(target);
    if (!vp->rect().contains(pixel))
        return;
    const double scale = operation->view()->transform().m11();
    // The point a press stands for, and a pixel's worth of doubt around it.
    const QPointF at = operation->view()->mapToScene(pixel) + QPointF(0.5, 0.5) / scale;
    const double slack = 1.0 + 1.0 / scale;
    const double band = qMax(8.0, 4.0 / scale);
    // Judged only where nothing is being made: a tool or a pending circle
    // gives a click other meanings.
    bool judged = operation->activeTool() == ToolId::None && operation->plan()->pendingCircles().isEmpty();
    IItemQGraphics *expected = nullptr;
    for (QGraphicsItem *item : operation->plan()->scene()->items(Qt::DescendingOrder)) {
        auto *e = dynamic_cast<IItemQGraphics *>(item);
        if (!judged || !e || e->elementType() == ElementType::BackImage)
            continue;
        const Nearness n = nearness(e, at, band, slack, scale);
        if (n == Unsure)
            judged = false;
        else if (n == Inside) {
            expected = e;
            break;
        }
    }
    const int before = selections;
    TestSupport::move(vp, pixel);
    TestSupport::click(vp, pixel);
    if (!judged)
        return;
    if (expected && (selections == before || lastSelected != announced(expected)))
        hitProblem = QString("a click at (%1, %2) on an element of type %3 selected %4")
                         .arg(at.x()).arg(at.y()).arg(expected->elementType())
                         .arg(selections == before ? QString("nothing") : QString::number(lastSelected->elementType()));
    else if (!expected && selections != before)
        hitProblem = QString("a click at (%1, %2) on empty image selected an element of type %3")
                         .arg(at.x()).arg(at.y()).arg(lastSelected->elementType());
}

// Aims a judged click at something an element draws. The n of the action picks the element and,
// for two-ended ones, the place along it. An empty plan gets no click.
void SoakDriver::clickStroke(const SoakAction &act)
{
    if (operation->plan()->items().isEmpty())
        return;
    IItemQGraphics *e = operation->plan()->items().at(act.n % operation->plan()->items().size());
    // A point on what the element draws, with a small offset across.
    const double t = 0.1 + (act.n % 80) / 100.0;
    const QPointF offset = act.a / 40.0;
    switch (e->elementType()) {
    case ElementType::Line:
    case ElementType::ScaleLine: {
        const QLineF ends = e->elementType() == ElementType::Line ? placedEnds(static_cast<LineItem *>(e))
                                                                  : placedEnds(static_cast<ScaleLineItem *>(e));
        clickJudged(ends.pointAt(t) + offset);
        break;
    }
    case ElementType::Angle: {
        auto *angle = static_cast<AngleItem *>(e);
        const QPointF v = angle->mapToScene(angle->vertex());
        const QPointF end = angle->mapToScene(act.n % 2 ? angle->firstEnd() : angle->secondEnd());
        clickJudged(QLineF(v, end).pointAt(t) + offset);
        break;
    }
    default:
        clickJudged(e->pos() + offset);
        break;
    }
}

// The point is not chosen to be empty. clickJudged() works out what lies there, so the click may
// as well be expected to select an element.
void SoakDriver::clickEmpty(const SoakAction &act)
{
    clickJudged(act.a);
}

namespace {
// The ends of a line or ruler as drawn: its axis, less half the 0.2-wide body
// that stands right of it.
QLineF drawnAxis(const QGraphicsItem *item, const QPolygonF &o, double halfWidth)
{
    // The shift comes off after the mapping, so it runs along the scene's x axis however the item
    // is turned. The outline needs at least four points: corners 2 and 3 give the first end, 0 and
    // 1 the second.
    const QPointF shift(halfWidth, 0);
    return QLineF(item->mapToScene((o.at(2) + o.at(3)) / 2) - shift, item->mapToScene((o.at(0) + o.at(1)) / 2) - shift);
}

// The ends of a line as the user put them: its circles' centres, or its axis.
QLineF userEnds(LineItem *line, const QList<SelectCircleItem *> &circles)
{
    // Two circles mean the line was laid through their centres, which are more exact than the
    // drawn outline. A line without them only has its outline to go by.
    if (circles.size() == 2)
        return QLineF(circles.at(0)->pos(), circles.at(1)->pos());
    return drawnAxis(line, line->outline(), line->bodyRect().width() / 2);
}
} // namespace

QString SoakDriver::check() const
{
    if (!hitProblem.isEmpty())
        return hitProblem;
    const auto &elements = operation->plan()->items();

    // The scene finds every shown element where it stands: an element whose
    // bounds change without the scene being told first stays indexed where
    // it was, and a click or a paint there meets it, or its freed memory.
    for (IItemQGraphics *e : elements) {
        if (!e->isVisible() || e->boundingRect().isEmpty())
            continue;
        const QRectF bounds = e->sceneBoundingRect();
        if (!operation->plan()->scene()->items(bounds, Qt::IntersectsItemBoundingRect).contains(e))
            return QString("the scene does not find an element of type %1 at its bounds (%2, %3, %4 x %5)")
                .arg(e->elementType()).arg(bounds.x()).arg(bounds.y()).arg(bounds.width()).arg(bounds.height());
    }

    // Every measurement item in the scene is in `elements` exactly once.
    QSet<IItemQGraphics *> inScene;
    for (QGraphicsItem *item : operation->plan()->scene()->items()) {
        auto *base = dynamic_cast<IItemQGraphics *>(item);
        // An element's name stands beside it as a child of its own.
        if (auto *label = dynamic_cast<NameLabel *>(item)) {
            auto *owner = dynamic_cast<IItemQGraphics *>(label->parentItem());
            if (!owner || !elements.contains(owner) || owner->name().isEmpty() || label->text() != owner->name())
                return "a name beside no element, or not its element's name";
            continue;
        }
        // A planning tool's clicks so far, while it is half made.
        if (!base && item->data(0).toString() == QLatin1String("clickMark")) {
            if (!operation->isBusy())
                return "a tool's click mark left behind";
            continue;
        }
        // The ring over the landmark a new line would start from: only while
        // a line or ruler tool is chosen.
        if (!base && item->data(0).toString() == QLatin1String("landmarkRing")) {
            const ToolId tool = operation->activeTool();
            if (tool != ToolId::Line && tool != ToolId::ScaleLine)
                return "a landmark ring left behind with no line tool chosen";
            continue;
        }
        // A plan's simulated correction: over the image, for a plan of this
        // plan's that is simulated. One let go waits hidden for the event loop
        // to delete it, and draws nothing.
        if (auto *sim = dynamic_cast<CorrectionSimulation *>(item)) {
            if (!sim->isVisible())
                continue;
            bool owned = false;
            for (IItemQGraphics *e : elements)
                if (auto *o = dynamic_cast<OsteotomyItem *>(e))
                    owned = owned || (o->simulation() == sim && o->simulated());
            auto *over = dynamic_cast<IItemQGraphics *>(sim->parentItem());
            if (!owned || !over || over->elementType() != ElementType::BackImage)
                return "a simulated correction of no simulated plan, or not over the image";
            continue;
        }
        if (!base)
            return "a scene item that is not an element item";
        if (base->elementType() == ElementType::BackImage)
            continue;
        inScene.insert(base);
        if (elements.count(base) != 1)
            return QString("scene item of type %1 is in elements %2 times").arg(base->elementType()).arg(elements.count(base));
    }
    if (inScene.size() != elements.size())
        return QString("%1 elements but %2 of them in the scene").arg(elements.size()).arg(inScene.size());

    for (IItemQGraphics *e : elements) {
        const int type = e->elementType();
        if (!ElementKinds::of(e))
            return QString("element of type %1").arg(type);
        if (type == ElementType::Line && operation->plan()->lines().count(static_cast<LineItem *>(e)) != 1)
            return "a line element missing from lines";
        if (type == ElementType::ScaleLine && operation->plan()->rulers().count(static_cast<ScaleLineItem *>(e)) != 1)
            return "a scale line element missing from scale lines";
        if (!finite(e->pos()) || !finite(e->boundingRect()))
            return QString("element of type %1 has a non-finite geometry").arg(type);
        if (type == ElementType::Angle) {
            auto *angle = static_cast<AngleItem *>(e);
            if (!std::isfinite(angle->angle()) || angle->angle() < 0 || angle->angle() > 180.0000001
                || angle->angleText().contains("nan") || angle->angleText().contains("inf"))
                return "an angle shows " + angle->angleText();
        }
    }
    for (LineItem *line : operation->plan()->lines())
        if (!elements.contains(line))
            return "lines hold something that is not an element";
    for (ScaleLineItem *ruler : operation->plan()->rulers())
        if (!elements.contains(ruler))
            return "scale lines hold something that is not an element";

    for (CirclePointLine *group : operation->plan()->groups()) {
        if (!operation->plan()->lines().contains(group->line()) || !elements.contains(group->first())
            || !elements.contains(group->second()) || group->first() == group->second())
            return "a circle-point line refers to something gone";
        if (operation->plan()->groups().count(group) != 1 || !operation->plan()->elements().contains(group->line()))
            return "a circle-point line kept twice or not finished";
    }
    for (IItemQGraphics *e : operation->plan()->elements())
        if (!elements.contains(e))
            return "the record order holds something that is not an element";
    if (operation->plan()->pendingCircles().size() > 2)
        return "more than two pending circles";
    for (SelectCircleItem *c : operation->plan()->pendingCircles())
        if (!elements.contains(c) || operation->plan()->groupOf(c))
            return "a pending circle is gone or already confirmed";
    for (IItemQGraphics *e : elements)
        if (e->elementType() == ElementType::Circle) {
            auto *c = static_cast<SelectCircleItem *>(e);
            if (!operation->plan()->pendingCircles().contains(c) && !operation->plan()->groupOf(c))
                return "a circle that is neither pending nor confirmed";
        }
    if (operation->activeTool() != ToolId::None && !ToolKinds::of(operation->activeTool()))
        return QString("active tool %1").arg(int(operation->activeTool()));

    // The record: one row per finished element still present.
    const HistoryFrame *record = window->findChild<HistoryFrame *>();
    QSet<IItemQGraphics *> rowElements;
    for (HistoryItem *row : record->rows()) {
        IItemQGraphics *e = record->elementOf(row);
        if (!elements.contains(e))
            return "a record row for an element that is gone";
        if (record->rowOf(e) != row)
            return "a record row whose element names another row";
        rowElements.insert(e);
    }
    if (rowElements != completed)
        return QString("%1 rows for %2 finished elements").arg(rowElements.size()).arg(completed.size());
    // Each row calls its element by its name, or by its kind without one.
    for (HistoryItem *row : record->rows()) {
        IItemQGraphics *e = record->elementOf(row);
        const QString called = e->name().isEmpty() ? ElementKinds::name(e) : e->name();
        if (row->name() != called)
            return QString("a record row says \"%1\" for \"%2\"").arg(row->name(), called);
        if (e->name() != e->name().simplified())
            return "a name with a line break, a tab or spaces at its ends";
    }

    // The property panel never holds a pointer to something gone.
    IItemQGraphics *shown = window->findChild<ItemPropertyFrame *>()->shownElement();
    if (shown && !elements.contains(shown))
        return "the property panel holds a deleted element";
    auto *angleBox = window->findChild<QDoubleSpinBox *>("m_qsAngle_ItemProperty");
    auto *ratioBox = window->findChild<QDoubleSpinBox *>("m_qsScale_ScaleProperty");
    if (!std::isfinite(angleBox->value()) || !std::isfinite(ratioBox->value()))
        return "a panel shows a non-finite number";
    const QString panel = panelShown(shown);
    if (!panel.isEmpty())
        return panel;
    const QString length = lengthShown(shown);
    if (!length.isEmpty())
        return length;
    const QString derived = derivedShown();
    if (!derived.isEmpty())
        return derived;
    const QString attached = attachedShown();
    if (!attached.isEmpty())
        return attached;
    const QString analyses = analysesShown();
    if (!analyses.isEmpty())
        return analyses;
    return crossingShown(shown);
}

void SoakDriver::planWithTools(const SoakAction &act)
{
    Plan *plan = operation->plan();
    QWidget *vp0 = operation->view()->viewport();
    auto at = [&](const QPointF &p) {
        const QPoint v = operation->view()->mapFromScene(p);
        return QPoint(qBound(0, v.x(), vp0->width() - 1), qBound(0, v.y(), vp0->height() - 1));
    };
    // What the tools need, drawn first when the plan lacks it: a line (or
    // a ruler) by a drag, a circle-point line by its two circles.
    QPointF a = act.a, b = act.b;
    if (QLineF(a, b).length() < 60)
        b = a + QPointF(a.x() > 0 ? -120 : 120, 90);
    const int before = plan->elements().size();
    int circleLines = 0, rulerCount = 0;
    for (IItemQGraphics *e : plan->elements()) {
        circleLines += plan->circlesOf(e).size() == 2 && e->isVisible() ? 1 : 0;
        rulerCount += (e->features() & IItemQGraphics::CountsRatios) && e->isVisible() ? 1 : 0;
    }
    // Now and then only: the plan's own elements are used as they are.
    if (act.n % 4 != 0) {
        if (act.n % 2 == 1 && circleLines == 0) {
            QTest::keyClick(window, ToolKinds::of(ToolId::CirclePointLine)->key);
            for (const QPointF &p : { a, b }) {
                TestSupport::click(vp0, at(p));
                TestSupport::doubleClick(vp0, at(p));
            }
        }
        if (rulerCount == 0 || act.n % 2 == 0) {
            QTest::keyClick(window, ToolKinds::of(ToolId::ScaleLine)->key);
            TestSupport::drag(vp0, at(QPointF(a.x(), b.y())), at(QPointF(b.x(), a.y())), 3);
        }
        if (act.n % 2 == 0) {
            QTest::keyClick(window, ToolKinds::of(ToolId::Line)->key);
            TestSupport::drag(vp0, at(a), at(b), 3);
        }
    }
    if (plan->elements().size() > before)
        ++inputsDrawn;

    // Straight elements, and circle-point lines and rulers, as they stand;
    // whether a leg's analysis reads (the osteotomy then plans on it).
    QList<IItemQGraphics *> straight, lines, rulers;
    bool analysisReads = false;
    for (IItemQGraphics *e : plan->elements()) {
        if (const LegAnalysisItem *analysis = LegAnalysisItem::from(e))
            analysisReads = analysisReads || (analysis->isVisible() && analysis->lacking().isEmpty());
        if (!e->isVisible() || !(e->features() & IItemQGraphics::Measured) || plan->endsOf(e).length() < 30)
            continue;
        straight << e;
        if (plan->circlesOf(e).size() == 2)
            lines << e;
        if (e->features() & IItemQGraphics::CountsRatios)
            rulers << e;
    }
    QWidget *vp = operation->view()->viewport();
    auto clickAt = [&](const QPointF &p) {
        const QPoint v = operation->view()->mapFromScene(p);
        TestSupport::click(vp, QPoint(qBound(0, v.x(), vp->width() - 1), qBound(0, v.y(), vp->height() - 1)));
    };
    // Where along an element its click lands: not at a circle or a handle.
    auto onIt = [&](IItemQGraphics *e, int salt) { return plan->endsOf(e).pointAt(0.35 + (salt % 30) / 100.0); };
    if (act.n % 2 == 0 && straight.size() >= 2) {
        IItemQGraphics *first = straight.at(act.n % straight.size());
        IItemQGraphics *second = straight.at((act.n / 7) % straight.size());
        QTest::keyClick(window, ToolKinds::of(ToolId::LinesAngle)->key);
        clickAt(onIt(first, act.n));
        clickAt(onIt(second, act.n / 3));

    } else if (act.n % 2 == 1 && analysisReads) {
        // A leg's analysis gives the line and the plateau: the hinge, the cut.
        QTest::keyClick(window, ToolKinds::of(ToolId::Osteotomy)->key);
        clickAt(act.a);
        clickAt(act.b);
    } else if (act.n % 2 == 1 && !lines.isEmpty() && !rulers.isEmpty()) {
        QTest::keyClick(window, ToolKinds::of(ToolId::Osteotomy)->key);
        clickAt(onIt(lines.at(act.n % lines.size()), act.n));
        clickAt(onIt(rulers.at((act.n / 5) % rulers.size()), act.n / 11));
        clickAt(act.a);
        clickAt(act.b);
        // Asked which leg (the image says nothing): now and then no answer,
        // else one or the other; and now and then its plateau turned round.
        auto *property = window->findChild<ItemPropertyFrame *>();
        if (act.n % 7 != 0) {
            auto *button = property->findChild<QPushButton *>(act.n % 3 ? "m_btnLeftLeg_ItemProperty"
                                                                        : "m_btnRightLeg_ItemProperty");
            if (button && button->isVisible())
                QTest::mouseClick(button, Qt::LeftButton);
        }
        auto *reverse = property->findChild<QPushButton *>("m_btnReversePlateau_ItemProperty");
        if (act.n % 5 != 0 && reverse && reverse->isVisible())
            QTest::mouseClick(reverse, Qt::LeftButton);
    }
}

QString SoakDriver::plannedOnAnalysis(const OsteotomyItem *osteotomy) const
{
    // Made from the analysis's own points, its WBL at the target and its
    // MPTA the analysis's turned by the correction; no value from nothing.
    const auto *analysis = LegAnalysisItem::from(operation->plan()->finishedElement(osteotomy->analysis()));
    if (!analysis || !analysis->isVisible() || !analysis->lacking().isEmpty())
        return "an osteotomy plan shows numbers without the analysis it is built on";
    const Alignment::Leg &leg = analysis->result().leg;
    const Planning::OsteotomyResult &r = osteotomy->result();
    if (r.hip != leg.hip || r.ankle != leg.ankle)
        return "an osteotomy on an analysis is made from other points than the analysis's";
    if (osteotomy->leg() != analysis->leg())
        return "an osteotomy on an analysis plans for the other leg";
    // The ankle turned beyond the plateau, as it was: never above the joint.
    const QPointF plateau = leg.lateralPlateau - leg.medialPlateau;
    auto side = [&](const QPointF &p) { return plateau.x() * (p.y() - leg.medialPlateau.y()) - plateau.y() * (p.x() - leg.medialPlateau.x()); };
    if (r.ok() && !(side(r.plannedAnkle) * side(r.ankle) > 0))
        return "an osteotomy on an analysis turns the ankle to the hip's side of the plateau";
    if (!osteotomy->predicts())
        return QString();
    const Alignment::Correction &c = osteotomy->prediction();
    if (!(std::fabs(c.wblAfter.value - osteotomy->target() * 100.0) < 1e-6))
        return QString("an osteotomy predicts WBL %1 for the target %2").arg(c.wblAfter.value).arg(osteotomy->target() * 100.0);
    if (!(std::fabs(c.mptaAfter - (analysis->result().mpta.value + c.alpha)) < 1e-9)
        || !(std::fabs(std::fabs(c.alpha) - std::fabs(r.alpha)) < 1e-9))
        return QString("an osteotomy predicts MPTA %1 from %2 and α %3").arg(c.mptaAfter).arg(analysis->result().mpta.value).arg(c.alpha);
    return QString();
}

QString SoakDriver::derivedShown() const
{
    Plan *plan = operation->plan();
    for (IItemQGraphics *e : plan->elements()) {
        const QString reading = e->readingText();
        if (reading.contains("nan") || reading.contains("inf"))
            return "a planning element reads " + reading;
        if (auto *angle = dynamic_cast<LinesAngleItem *>(e)) {
            const ElementState s = angle->state();
            IItemQGraphics *a = plan->finishedElement(s.inputs.value(0));
            IItemQGraphics *b = plan->finishedElement(s.inputs.value(1));
            const bool shown = a && b && a->isVisible() && b->isVisible();
            if (shown != angle->angle().valid)
                return "an angle between two lines shows while an input is gone, or hides while both are there";
            if (!shown)
                continue;
            // The angle between the rays from the apex towards the clicks,
            // measured here from the lines' ends.
            const QLineF la = plan->endsOf(a), lb = plan->endsOf(b);
            const QPointF apex = angle->angle().apex;
            QPointF u = la.p2() - la.p1(), v = lb.p2() - lb.p1();
            if ((s.firstPick - apex).x() * u.x() + (s.firstPick - apex).y() * u.y() < 0)
                u = -u;
            if ((s.pick - apex).x() * v.x() + (s.pick - apex).y() * v.y() < 0)
                v = -v;
            double expected = std::fabs(QLineF(QPointF(), u).angleTo(QLineF(QPointF(), v)));
            if (expected > 180)
                expected = 360 - expected;
            const double cross = u.x() * v.y() - u.y() * v.x();
            const bool parallel = std::fabs(cross) <= 1e-12 * std::hypot(u.x(), u.y()) * std::hypot(v.x(), v.y());
            if (parallel)
                expected = 0;
            if (!std::isfinite(angle->shownAngle()) || std::fabs(angle->shownAngle() - expected) > 1e-6)
                return QString("an angle between two lines shows %1 for %2").arg(angle->shownAngle()).arg(expected);
            ++anglesChecked;
        }
        if (auto *osteotomy = dynamic_cast<OsteotomyItem *>(e)) {
            const QString simulated = simulationShown(osteotomy);
            if (!simulated.isEmpty())
                return simulated;
            const Planning::OsteotomyResult &r = osteotomy->result();
            if (!r.ok() || std::isnan(osteotomy->shownAngle())) {
                if (std::isfinite(osteotomy->shownAngle()) || std::isfinite(osteotomy->shownLength()))
                    return "an osteotomy plan that cannot be made shows numbers";
                continue;
            }
            if (osteotomy->onAnalysis()) {
                const QString problem = plannedOnAnalysis(osteotomy);
                if (!problem.isEmpty())
                    return problem;
                continue;
            }
            QPointF hip, ankle;
            const ElementState s = osteotomy->state();
            auto *ruler = dynamic_cast<ScaleLineItem *>(plan->finishedElement(s.inputs.value(1)));
            if (!plan->circleCentres(plan->finishedElement(s.inputs.value(0)), &hip, &ankle) || !ruler)
                return "an osteotomy plan shows numbers without its inputs";
            // Numbers only for a known leg, on a plateau counted from the end
            // its ruler marks medial.
            // (Two plans on one ruler told different legs: the first one's.)
            bool firstOnRuler = true;
            for (IItemQGraphics *other : plan->elements()) {
                if (other == e)
                    break;
                if (auto *earlier = dynamic_cast<OsteotomyItem *>(other))
                    if (earlier->plateauRuler() == osteotomy->plateauRuler() && earlier->askedLeg() != Leg::Unknown)
                        firstOnRuler = false;
            }
            if (osteotomy->leg() == Leg::Unknown || (firstOnRuler && ruler->medialEnd() != 0))
                return QString("an osteotomy shows numbers for leg %1 on a ruler whose medial end is %2")
                    .arg(int(osteotomy->leg())).arg(ruler->medialEnd());
            // The ankle is the end on the hinge's side of the plateau's line,
            // whichever circle was placed first.
            const QLineF plateau = ruler->countingEnds();
            auto plateauSide = [&](QPointF p) {
                const QPointF u = plateau.p2() - plateau.p1(), w = p - plateau.p1();
                return u.x() * w.y() - u.y() * w.x();
            };
            if ((plateauSide(hip) > 0) == (plateauSide(osteotomy->hinge()) > 0))
                std::swap(hip, ankle);
            if ((plateauSide(ankle) > 0) != (plateauSide(osteotomy->hinge()) > 0)
                || (plateauSide(hip) > 0) == (plateauSide(osteotomy->hinge()) > 0))
                return "an osteotomy plan is made from a line that does not cross its plateau";
            // The ankle turned by the shown correction lies on the line from
            // the hip through the target, and the wedge opens by the way the
            // cut's start travels.
            const QPointF target = ruler->countingEnds().pointAt(osteotomy->target());
            const double t = qDegreesToRadians(r.alpha);
            const QPointF d = ankle - osteotomy->hinge();
            const QPointF turned = osteotomy->hinge()
                + QPointF(std::cos(t) * d.x() - std::sin(t) * d.y(), std::sin(t) * d.x() + std::cos(t) * d.y());
            const QPointF dir = target - hip, off = turned - hip;
            const double away = std::fabs(dir.x() * off.y() - dir.y() * off.x()) / std::hypot(dir.x(), dir.y());
            if (!(away < 1e-6 * (1 + std::hypot(d.x(), d.y()))))
                return QString("an osteotomy's turned ankle lies %1 px off the planned line").arg(away);
            const QPointF c = osteotomy->cutStart() - osteotomy->hinge();
            const QPointF moved(std::cos(t) * c.x() - std::sin(t) * c.y(), std::sin(t) * c.x() + std::cos(t) * c.y());
            const double gap = std::hypot(moved.x() - c.x(), moved.y() - c.y());
            if (!(std::fabs(osteotomy->shownLength() - gap) < 1e-6 * (1 + gap)))
                return QString("an osteotomy's wedge shows %1 for %2").arg(osteotomy->shownLength()).arg(gap);
            // The direction it names is where the crossing moves along the
            // plateau (from 0 %, medial), and the wedge is the one the turn
            // makes: a point of the distal fragment beside the cut, turned,
            // stays distal (opening) or goes into the proximal bone.
            QPointF crossing;
            if (QLineF(hip, ankle).intersects(plateau, &crossing) == QLineF::NoIntersection)
                return "an osteotomy plan's line is parallel to its plateau";
            const QPointF u = plateau.p2() - plateau.p1();
            const double present = ((crossing - plateau.p1()).x() * u.x() + (crossing - plateau.p1()).y() * u.y())
                / (u.x() * u.x() + u.y() * u.y());
            const double aim = osteotomy->target();
            if (std::fabs(aim - present) > 1e-6) {
                const QString sense = aim > present ? "外翻矫正" : "内翻矫正";
                if (osteotomy->directionText() != sense)
                    return QString("an osteotomy names %1 for a crossing moved from %2 to %3")
                        .arg(osteotomy->directionText()).arg(present).arg(aim);
                const bool worse = (present < 0.5 && aim < present) || (present > 0.5 && aim > present);
                if (std::fabs(present - 0.5) > 1e-6 && worse != !osteotomy->warningText().isEmpty())
                    return QString("an osteotomy from %1 to %2 warns \"%3\"").arg(present).arg(aim).arg(osteotomy->warningText());
            }
            if (std::fabs(r.alpha) > 0.05 && c.x() * c.x() + c.y() * c.y() > 4.0) {
                const QPointF along = osteotomy->cutStart() - 0.05 * c;
                QPointF normal(-c.y(), c.x());
                normal /= std::hypot(normal.x(), normal.y());
                if ((ankle - along).x() * normal.x() + (ankle - along).y() * normal.y() < 0)
                    normal = -normal;
                // Nearer the cut than the turn moves it there.
                const double beside = std::min(0.5, 0.2 * std::hypot(c.x(), c.y()) * std::fabs(t));
                const QPointF inside = along + beside * normal - osteotomy->hinge();
                const QPointF after = osteotomy->hinge()
                    + QPointF(std::cos(t) * inside.x() - std::sin(t) * inside.y(),
                              std::sin(t) * inside.x() + std::cos(t) * inside.y());
                const bool closing = (after - along).x() * normal.x() + (after - along).y() * normal.y() < 0;
                // Far from the ankle's side the test's half pixel is not beside the cut.
                const double ankleOff = std::fabs(c.x() * (ankle - osteotomy->hinge()).y() - c.y() * (ankle - osteotomy->hinge()).x())
                    / std::hypot(c.x(), c.y());
                if (ankleOff > 2.0 && closing != osteotomy->isClosing())
                    return QString("an osteotomy shows a %1 wedge where the turn %2 the cut")
                        .arg(osteotomy->isClosing() ? "closing" : "opening", closing ? "closes" : "opens");
            }
            ++osteotomiesSeen;
        }
    }
    return QString();
}

QString SoakDriver::panelShown(IItemQGraphics *shown) const
{
    auto *panel = window->findChild<ItemPropertyFrame *>();
    const QString title = panel->findChild<QLabel *>("m_qlTittle_ItemProperty")->text();
    const QString expected = shown ? QString("属性--%1").arg(ElementKinds::name(shown)) : QString("属性");
    if (title != expected)
        return QString("the property panel's title reads \"%1\" for \"%2\"").arg(title, expected);
    // Each section is there exactly when the shown kind has it.
    const IItemQGraphics::Features features = shown ? shown->features() : IItemQGraphics::Features();
    const QList<QPair<const char *, IItemQGraphics::Feature>> sections = {
        { "m_qfName_ItemProperty", IItemQGraphics::Named },
        { "m_qfProperty_ItemProperty", IItemQGraphics::Angled },
        { "m_qfReading_ItemProperty", IItemQGraphics::Derived },
        { "m_qfPlan_ItemProperty", IItemQGraphics::Planned },
        { "m_qfScaleProperty_ItemProperty", IItemQGraphics::CrossesRulers },
        { "m_qfViewProperty_ItemProperty", IItemQGraphics::Styled },
        { "m_qfRuler_ItemProperty", IItemQGraphics::CountsRatios },
        { "m_qfLength_ItemProperty", IItemQGraphics::Measured },
        { "m_btnDelete_ItemProperty", IItemQGraphics::Styled } };
    for (const auto &s : sections) {
        const bool there = panel->findChild<QWidget *>(s.first)->isVisibleTo(panel);
        if (there != bool(features & s.second))
            return QString("the property panel %1 %2 under \"%3\"").arg(there ? "shows" : "hides", s.first, title);
    }
    return QString();
}

QString SoakDriver::lengthShown(IItemQGraphics *shown) const
{
    // A line's or ruler's length on the panel is the distance between its
    // ends on the canvas, in the unit the calibration says.
    auto *label = window->findChild<QLabel *>("m_qlLengthValue_ItemProperty");
    if (!shown || !label->isVisible())
        return QString();
    const int type = shown->elementType();
    if (type != ElementType::Line && type != ElementType::ScaleLine)
        return "a length is shown for something that is not a line";
    const QLineF ends = type == ElementType::Line
        ? userEnds(static_cast<LineItem *>(shown), operation->plan()->circlesOf(static_cast<LineItem *>(shown)))
        : drawnAxis(shown, static_cast<ScaleLineItem *>(shown)->outline(), static_cast<ScaleLineItem *>(shown)->bodyRect().width() / 2);
    const Calibration *calibration = operation->calibration();
    const QString unit = calibration->isSet() ? QStringLiteral("毫米") : QStringLiteral("像素");
    const double expected = ends.length() * (calibration->isSet() ? calibration->millimetresPerPixel() : 1.0);
    if (belowATenth(label->text(), unit, expected))
        return QString();
    const QStringList parts = label->text().split(QLatin1Char(' '));
    bool ok = false;
    const double value = parts.value(0).toDouble(&ok);
    if (parts.size() != 2 || !ok || parts.at(1) != unit)
        return "the length reads " + label->text();
    // Shown to a tenth; the drawn axis is kept in single precision.
    if (std::fabs(value - expected) > 0.05 + 1e-5 * expected + 1e-3)
        return QString("the length reads %1 where the ends are %2 apart").arg(label->text()).arg(expected);
    return QString();
}

QString SoakDriver::crossingShown(IItemQGraphics *shown) const
{
    // Only a line has a crossing; anything else shows none and takes none.
    const ScalePropertyItem *editor = window->findChild<ScalePropertyItem *>();
    if (!shown || shown->elementType() != ElementType::Line) {
        if (editor->hasCrossing() && editor->isEditable() && editor->isVisible())
            return "the ratio editor takes a number for something that is not a line";
        return QString();
    }
    auto *line = static_cast<LineItem *>(shown);
    const QList<SelectCircleItem *> circles = operation->plan()->circlesOf(line);
    // The ends as the user put them: the circles' centres, or the drawn axis
    // less half the 0.2-wide body that stands right of it.
    const QLineF ends = userEnds(line, circles);
    // Crossings in percent of each visible ruler: certain ones, clear of every
    // end, and touching ones, within a hundredth of a pixel of an end, which
    // single precision may count either way.
    QList<double> certain, touching;
    bool anything = false; // a line lying along a ruler may cross it anywhere
    const double eps = 0.01;
    for (ScaleLineItem *ruler : operation->plan()->rulers()) {
        if (!ruler->isVisible())
            continue;
        QLineF r = drawnAxis(ruler, ruler->outline(), ruler->bodyRect().width() / 2);
        // A ruler standing upright within rounding may count from either end.
        const bool upright = std::fabs(r.dx()) <= 1e-5 * r.length();
        if (r.p2().x() < r.p1().x() || (r.p2().x() == r.p1().x() && r.p2().y() < r.p1().y()))
            r = QLineF(r.p2(), r.p1());
        // Reversed, the ratio counts from the right (or lower) end.
        if (ruler->isReversed())
            r = QLineF(r.p2(), r.p1());
        if (r.length() <= 0)
            continue;
        auto along = [](const QLineF &l, const QPointF &p) {
            const QPointF d = l.p2() - l.p1();
            return QPointF::dotProduct(p - l.p1(), d) / QPointF::dotProduct(d, d);
        };
        auto distance = [&](const QLineF &l, const QPointF &p) {
            const double t = l.length() > 0 ? qBound(0.0, along(l, p), 1.0) : 0.0;
            return QLineF(p, l.pointAt(t)).length();
        };
        // Distance from the ruler's straight line, beyond its ends too.
        auto offLine = [&](const QPointF &p) { return QLineF(p, r.pointAt(along(r, p))).length(); };
        QPointF x;
        if (ends.length() <= 0 || ends.intersects(r, &x) == QLineF::NoIntersection
            || (offLine(ends.p1()) < eps && offLine(ends.p2()) < eps)) {
            if (distance(r, ends.p1()) < eps || distance(r, ends.p2()) < eps
                || (offLine(ends.p1()) < eps && offLine(ends.p2()) < eps))
                anything = true;
            continue;
        }
        const double t = along(r, x), u = along(ends, x);
        const double et = eps / r.length(), eu = eps / ends.length();
        const double percent = 100.0 * t;
        if (t > et && t < 1 - et && u > eu && u < 1 - eu)
            certain << percent;
        else if (t > -et && t < 1 + et && u > -eu && u < 1 + eu)
            touching << qBound(0.0, percent, 100.0);
        if (upright && t > -et && t < 1 + et && u > -eu && u < 1 + eu)
            touching << qBound(0.0, 100.0 - percent, 100.0);
    }
    const double shownValue = editor->scaleValue();
    if (!editor->hasCrossing()) {
        if (!certain.isEmpty())
            return QString("the line crosses a ruler at %1 %, the editor shows no crossing").arg(certain.first());
        return editor->isEditable() ? "the editor takes a number where the line crosses nothing" : QString();
    }
    if (anything)
        return QString();
    for (double c : certain + touching)
        if (std::fabs(qBound(0.0, c, 100.0) - shownValue) <= 0.011)
            // Editable for a line between two circles, unless a plan stands on
            // them: then read-only, and it says where the ratio is set.
            return editor->isEditable() == (circles.size() == 2 && !operation->plan()->isPlannedOn(shown))
                    && editor->lockedHint().isEmpty() == !operation->plan()->isPlannedOn(shown)
                ? QString()
                : QString("the ratio editor is %1 for a line with %2 circles").arg(editor->isEditable() ? "editable" : "read-only").arg(circles.size());
    return QString("the ratio editor shows %1 % where the line crosses at %2")
        .arg(shownValue).arg(certain.isEmpty() ? QString("nothing") : QString::number(certain.first()));
}

// Runs the list on a fresh window and returns the index of the first action after which check()
// finds a problem, or -1 when all pass. An index of 7 means that the first eight actions led
// there, so the rest of the list can be dropped. message may be null, and it is written only when
// a problem was found.
int SoakDriver::replay(const QVector<SoakAction> &actions, const QStringList &goodImages, const QStringList &badImages,
                       QString *message)
{
    SoakDriver driver(goodImages, badImages);
    for (int i = 0; i < actions.size(); ++i) {
        driver.perform(actions.at(i));
        const QString broken = driver.check();
        if (!broken.isEmpty()) {
            if (message)
                *message = broken;
            return i;
        }
    }
    return -1;
}

QString SoakDriver::simulationShown(const OsteotomyItem *plan) const
{
    const CorrectionSimulation *sim = plan->simulation();
    if (!plan->simulated() || !plan->isVisible() || !plan->scene())
        return sim ? "a simulation drawn for a plan that is not simulated on the canvas" : QString();
    if (!sim)
        return "a simulated plan on the canvas has no simulation";
    if (!plan->reads())
        return sim->shows() ? "a simulation drawn for a plan that cannot be made" : QString();
    if (!sim->shows())
        return QString();
    // The turn is the plan's correction, and nothing drawn is NaN.
    if (!std::isfinite(sim->turnDegrees()) || std::fabs(sim->turnDegrees() - plan->result().alpha) > 1e-6)
        return QString("a simulation turns by %1 for a correction of %2").arg(sim->turnDegrees()).arg(plan->result().alpha);
    const QLineF line = sim->plannedLine();
    if (!finite(line.p1()) || !finite(line.p2()) || !finite(sim->boundingRect()))
        return "a simulation has a non-finite planned line or bounds";
    for (const QPointF &p : sim->distalPart())
        if (!finite(p))
            return "a simulation's distal part is not finite";
    for (const QPointF &p : sim->turnedLandmarks())
        if (!finite(p))
            return "a simulation turned a landmark to a non-finite place";
    ++simulationsChecked;
    return QString();
}
