/*
 * Shows the properties of one element at a time and passes the user's edits on, either by setting
 * them on the element and signalling, or by a signal alone. The shared state is `current`: showing
 * an element sets it, while a delete, a clear or a removal makes it null, so handlers test it
 * before they act. What sections are in view follows from the element's feature flags. Values go
 * from the element to the slider, angle and target boxes with signals blocked, so that filling
 * them is not taken for an edit. The form must be built before the private part can touch a
 * widget.
 */
#include "panels/itempropertyframe.h"
#include "panels/itempropertyframe_p.h"
#include "panels/itempropertyframeform.h"
#include "imaging/filetext.h"
#include "items/leganalysisitem.h"
#include "items/osteotomyitem.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVariant>
#include <cmath>

#include "plan/calibration.h"
#include "plan/elementkinds.h"
#include "panels/editorkeys.h"
#include "panels/scalepropertyitem.h"
#include "chrome/formhelpers.h"
#include "panels/switchbutton.h"
#include "panels/wheelguard.h"

using FormHelpers::bareLayout;

// Made without a QObject parent, so the frame's destructor has to delete it. `ui` is not set here:
// the frame fills it in once the form is built, and no method that touches a widget may run before
// that.
ItemPropertyFramePrivate::ItemPropertyFramePrivate(ItemPropertyFrame *frame)
    : QObject(nullptr)
    , q(frame)
{
}

ItemPropertyFramePrivate::~ItemPropertyFramePrivate() = default;

void ItemPropertyFramePrivate::hideSections()
{
    ui->m_qfName_ItemProperty->hide();
    ui->m_qfProperty_ItemProperty->hide();
    ui->m_qfScaleProperty_ItemProperty->hide();
    ui->m_qfViewProperty_ItemProperty->hide();
    ui->m_qfLength_ItemProperty->hide();
    ui->m_qfRuler_ItemProperty->hide();
    ui->m_qfReading_ItemProperty->hide();
    ui->m_btnDelete_ItemProperty->hide();
}

// Reads everything from the element anew and keeps no copy, so it can be called at any time after
// a change: on showing the element, after a choice of leg, and when the element reports a new
// reading.
void ItemPropertyFramePrivate::showReading()
{
    if (!current)
        return;
    const bool plan = current->features() & IItemQGraphics::Planned;
    // A plan on a leg's analysis: its predicted values apart, each in its
    // norm's colour as the analysis gives its own.
    const OsteotomyItem *osteotomy = plan ? OsteotomyItem::from(current) : nullptr;
    // The short circuit matters: `osteotomy` is null for anything that is not a plan, and for a
    // plan the conversion does not give.
    const bool predicts = osteotomy && osteotomy->predicts();
    ui->m_qlReading_ItemProperty->setText(predicts ? osteotomy->planText() : current->readingText());
    ui->m_qlPredicted_ItemProperty->setVisible(predicts);
    if (predicts)
        ui->m_qlPredicted_ItemProperty->setText(valuesHtml(osteotomy->predictedLines()));
    const QString warning = current->warningText();
    ui->m_qlWarning_ItemProperty->setText(warning);
    ui->m_qlWarning_ItemProperty->setVisible(!warning.isEmpty());
    if (plan) {
        // Without the blocker setValue would run onTargetEdited, which sets the target again and
        // reports an edit the user never made. The element holds a fraction and the box a
        // percentage: 0.625 is shown as 62.5.
        const QSignalBlocker quiet(ui->m_qsTarget_ItemProperty);
        // Unless the user is typing in it: the value is the element's.
        if (!ui->m_qsTarget_ItemProperty->hasFocus())
            ui->m_qsTarget_ItemProperty->setValue(current->target() * 100.0);
    }
    // The leg is asked where the file does not say it; the answer can be
    // changed there. A file's word is not the user's to overrule.
    // A plan on a leg's analysis takes the analysis's leg: asked there.
    const bool ask = plan && !current->legFromFile() && !(osteotomy && osteotomy->onAnalysis());
    ui->m_qfLeg_ItemProperty->setVisible(ask);
    ui->m_qlLegHint_ItemProperty->setVisible(ask);
    if (ask) {
        // setChecked does not emit clicked, the signal the leg buttons are connected to, so
        // marking the leg here does not count as choosing it.
        ui->m_btnLeftLeg_ItemProperty->setChecked(current->askedLeg() == Leg::Left);
        ui->m_btnRightLeg_ItemProperty->setChecked(current->askedLeg() == Leg::Right);
        ui->m_qlLegHint_ItemProperty->setText(current->sidesHint());
    }
    ui->m_btnReversePlateau_ItemProperty->setVisible(plan && current->plateauReversed());
    // Only a plan that reads has a corrected leg to show.
    ui->m_cbSimulate_ItemProperty->setVisible(osteotomy && osteotomy->reads());
    if (osteotomy) {
        // The box's toggled signal writes to the plan; blocked, the plan's state is copied to the
        // box without being set on the plan again.
        const QSignalBlocker quiet(ui->m_cbSimulate_ItemProperty);
        ui->m_cbSimulate_ItemProperty->setChecked(osteotomy->simulated());
    }
    // Comes last because it decides again whether the reading label is seen: an analysis that
    // reads hides the label filled above.
    showAnalysis();
}

// Gives one row for each line, joined by HTML line breaks. A line inside or outside its norm gets
// that colour; with any other state the colour stays invalid and the row is left in the label's
// own.
QString ItemPropertyFramePrivate::valuesHtml(const QVector<LegAnalysisItem::Line> &lines)
{
    QStringList rows;
    for (const LegAnalysisItem::Line &line : lines) {
        const QColor colour = line.norm == Alignment::NormState::Inside    ? LegAnalysisItem::kInside
            : line.norm == Alignment::NormState::Outside ? LegAnalysisItem::kOutside
                                                         : QColor();
        // Escaped before it is put into the markup, so that a "<" in a value is shown as such and
        // does not open a tag.
        const QString text = (line.label + QLatin1Char(' ') + line.text).toHtmlEscaped();
        // Both values go into one arg() call, which replaces the two places at once. With two
        // chained calls, a "%1" or "%2" inside the first value put in could be taken for a place
        // to fill.
        rows << (colour.isValid() ? QStringLiteral("<span style=\"color:%1\">%2</span>").arg(colour.name(), text) : text);
    }
    return rows.join(QStringLiteral("<br>"));
}

// Uses `current` without testing it, so it may be called only while an element is shown;
// showReading has made sure of that. For an element that is no analysis it hides the analysis
// section and leaves the plain reading in view.
void ItemPropertyFramePrivate::showAnalysis()
{
    const LegAnalysisItem *analysis = (current->features() & IItemQGraphics::Analysed) ? LegAnalysisItem::from(current)
                                                                                       : nullptr;
    // While it reads, its own section says it all, each value in its norm's
    // colour; while it lacks something, the reading says what.
    const bool reads = analysis && analysis->lacking().isEmpty();
    ui->m_qfAnalysis_ItemProperty->setVisible(analysis);
    ui->m_qlReading_ItemProperty->setVisible(!reads);
    ui->m_qlAnalysisValues_ItemProperty->setVisible(reads);
    ui->m_qlAnalysisAdvice_ItemProperty->setVisible(reads);
    // The leg is asked where the file does not say it, and can be changed.
    const bool ask = analysis && !analysis->legFromFile();
    ui->m_qfAnalysisLeg_ItemProperty->setVisible(ask);
    if (ask) {
        ui->m_btnAnalysisLeftLeg_ItemProperty->setChecked(analysis->askedLeg() == Leg::Left);
        ui->m_btnAnalysisRightLeg_ItemProperty->setChecked(analysis->askedLeg() == Leg::Right);
    }
    // Past this point `analysis` cannot be null, since `reads` is true only for an analysis that
    // lacks nothing.
    if (!reads)
        return;
    ui->m_qlAnalysisValues_ItemProperty->setText(valuesHtml(analysis->lines()));
    // One text with a line break between its parts: the source, the advice and, where there is
    // one, the prediction. An empty prediction is left out so that no blank line ends the text.
    QStringList advice{ ItemPropertyFrame::tr("畸形来源：%1").arg(analysis->sourceText()), analysis->adviceText() };
    if (!analysis->predictionText().isEmpty())
        advice << analysis->predictionText();
    ui->m_qlAnalysisAdvice_ItemProperty->setText(advice.join(QLatin1Char('\n')));
}

// Takes the box's percentage and sets a fraction, 62.5 becoming 0.625. The target is set before
// the signal, so that whoever receives it finds the new value on the element.
void ItemPropertyFramePrivate::onTargetEdited(double percent)
{
    if (!current || !(current->features() & IItemQGraphics::Planned))
        return;
    current->setTarget(percent / 100.0);
    Q_EMIT q->signal_OnOsteotomyTargetEdited(current);
}

// Works from the stored `length`, in image pixels, and not from the element. That lets a change of
// the calibration write the same length anew, in the new scale, without a fresh report. With no
// calibration set the length is given in pixels.
void ItemPropertyFramePrivate::showLength()
{
    const QString text = calibration ? calibration->format(length)
                                     : ItemPropertyFrame::tr("%1 像素").arg(Calibration::number(length));
    ui->m_qlLengthValue_ItemProperty->setText(text);
    const QString source = calibration ? calibration->sourceText() : QString();
    ui->m_qlLengthSource_ItemProperty->setText(source.isEmpty() ? QString() : ItemPropertyFrame::tr("来源：%1").arg(source));
    ui->m_qlLengthSource_ItemProperty->setVisible(!source.isEmpty());
    const bool uncorrected = calibration && calibration->magnificationUncorrected();
    ui->m_qlLengthHint_ItemProperty->setText(uncorrected ? Calibration::uncorrectedHint() : QString());
    ui->m_qlLengthHint_ItemProperty->setVisible(uncorrected);
}

// Only passes on the length typed for the shown element. The panel works out no scale; a change of
// the calibration it was given comes back through Calibration::changed and showLength.
void ItemPropertyFramePrivate::onCalibrateClicked()
{
    if (current)
        Q_EMIT q->signal_OnCalibrate(current, ui->m_qsRealLength_ItemProperty->value());
}

// An unblocked setValue would run onLineWidthMoved and send a width change for the current
// element, although the user has only selected it.
void ItemPropertyFramePrivate::setSliderSilently(int width)
{
    const QSignalBlocker quiet(ui->m_qsLineWidth_ItemProperty);
    ui->m_qsLineWidth_ItemProperty->setValue(width);
}

// The angle box is connected to a slot that sets the angle on the element and reports an edit.
// Blocking it keeps an angle that comes from the element from being sent back, and keeps that slot
// from calling itself when it corrects the box.
void ItemPropertyFramePrivate::setAngleSilently(double value)
{
    const QSignalBlocker quiet(ui->m_qsAngle_ItemProperty);
    ui->m_qsAngle_ItemProperty->setValue(value);
}

void ItemPropertyFramePrivate::show(IItemQGraphics *graphic)
{
    // Set before anything else is filled in: showName and showReading take the element from
    // `current`, not from the argument. The callers have already turned null away.
    current = graphic;
    // No number until the crossing of this very element is reported: a line
    // learns it right after it is shown, anything else has none.
    ScalePropertyItem *editor = scaleEditor;
    editor->setNoCrossing();
    editor->setEditable(false);
    editor->setLockedHint(QString());
    const IItemQGraphics::Features features = graphic->features();
    // Every section from the kind shown, none left up from the element
    // shown before: a button of another kind would act on nothing.
    ui->m_qfName_ItemProperty->setVisible(features & IItemQGraphics::Named);
    ui->m_qfProperty_ItemProperty->setVisible(features & IItemQGraphics::Angled);
    ui->m_qfReading_ItemProperty->setVisible(features & IItemQGraphics::Derived);
    ui->m_qfPlan_ItemProperty->setVisible(features & IItemQGraphics::Planned);
    ui->m_qfScaleProperty_ItemProperty->setVisible(features & IItemQGraphics::CrossesRulers);
    ui->m_qfViewProperty_ItemProperty->setVisible(features & IItemQGraphics::Styled);
    ui->m_qfRuler_ItemProperty->setVisible(features & IItemQGraphics::CountsRatios);
    // The length is reported right after.
    ui->m_qfLength_ItemProperty->setVisible(features & IItemQGraphics::Measured);
    ui->m_btnDelete_ItemProperty->setVisible(features & IItemQGraphics::Styled);
    {
        // Ticked while the line hangs on a landmark; freed, it stays in view
        // unticked until another element is shown (undo hangs it again).
        const bool attached = (features & IItemQGraphics::Attachable) && graphic->isAttached();
        const QSignalBlocker quiet(ui->m_cbAttached_ItemProperty);
        ui->m_cbAttached_ItemProperty->setChecked(attached);
        ui->m_cbAttached_ItemProperty->setEnabled(attached);
        ui->m_cbAttached_ItemProperty->setVisible(attached);
    }
    if (features & IItemQGraphics::Styled) {
        const int width = graphic->lineWidth();
        setSliderSilently(width);
        // The blocked slider does not reach onLineWidthMoved, which otherwise writes this label,
        // so it is written here as well.
        ui->m_qlLineWidthValue_ItemProperty->setText(ItemPropertyFrame::tr("%1 像素").arg(width));
    }
    // Drops the length of the element shown before. Kept, it would be shown for this one, and
    // again at the next change of the calibration.
    length = 0.0;
    showLength();
    showName();
    if (features & IItemQGraphics::Angled) {
        setAngleSilently(graphic->shownAngle());
        equalSwitch->setChecked(graphic->isEqualSided());
    }
    // Runs after the sections are shown by kind, since it settles the finer cases inside them,
    // such as whether the leg is asked or the warning shown.
    showReading();
    const QString kind = ElementKinds::name(graphic);
    ui->m_qlTittle_ItemProperty->setText(kind.isEmpty() ? ItemPropertyFrame::tr("属性")
                                                        : ItemPropertyFrame::tr("属性--%1").arg(kind));
}

// Puts the stored name in the box over whatever was typed there, which is also how Esc undoes the
// typing. An element without a name leaves the box empty, with its kind as the placeholder.
void ItemPropertyFramePrivate::showName()
{
    const QSignalBlocker quiet(ui->m_leName_ItemProperty);
    ui->m_leName_ItemProperty->setText(current ? current->name() : QString());
    ui->m_leName_ItemProperty->setPlaceholderText(ElementKinds::name(current));
}

// Runs for Enter and again when the box loses the keyboard. The comparison drops the second call
// once the name has been taken over, and drops a visit that changed nothing. Spaces at the ends go
// and runs inside shrink to one, so "  A   B " becomes "A B", and a name of blanks alone becomes
// empty. The name is not set here, only sent.
void ItemPropertyFramePrivate::commitName()
{
    const QString name = FileText::shown(ui->m_leName_ItemProperty->text()).simplified();
    if (current && name != current->name())
        Q_EMIT q->signal_OnNameEdited(current, name);
}

// The element is changed first and the signal sent after, so that a receiver sees the new state.
void ItemPropertyFramePrivate::onEqualSidedToggled(bool on)
{
    if (current && (current->features() & IItemQGraphics::Angled)) {
        current->setEqualSided(on);
        Q_EMIT q->signal_OnEqualSidedEdited(current);
    }
}

// Unlike the angle and the target, the ratio is not set on the element here: it is sent as a
// fraction, 35 becoming 0.35, together with the point that the editor says is to stay fixed.
void ItemPropertyFramePrivate::onScaleEdited(double percent)
{
    // Nothing is shown after a delete or a clear: nothing to send.
    if (!current)
        return;
    Q_EMIT q->signal_OnScaleValueChanged(current, percent / 100.0, scaleEditor->fixedPoint());
}

// Serves the button and deleteCurrent alike. The panel is emptied before the signal goes out, so a
// slot called during the emission, slot_OnElementRemoved among them, finds nothing shown and
// leaves the panel alone.
void ItemPropertyFramePrivate::onDeleteClicked()
{
    if (!current)
        return;
    ui->m_qlTittle_ItemProperty->setText(ItemPropertyFrame::tr("属性"));
    hideSections();
    // Kept for the emission alone and not to be used after it.
    IItemQGraphics *victim = current;
    // The element no longer exists once the emission returns.
    current = nullptr;
    Q_EMIT q->signal_OnDeleteItem(victim);
}

void ItemPropertyFramePrivate::onLineWidthMoved(int width)
{
    ui->m_qlLineWidthValue_ItemProperty->setText(ItemPropertyFrame::tr("%1 像素").arg(width));
    if (current)
        Q_EMIT q->signal_OnLineWidthChanged(current, width);
}

void ItemPropertyFramePrivate::onAngleReported(IItemQGraphics *, double angle)
{
    setAngleSilently(angle);
}

ItemPropertyFrame::ItemPropertyFrame(QWidget *parent)
    : QFrame(parent)
    , ui(new ItemPropertyFrameForm)
    , d(new ItemPropertyFramePrivate(this))
{
    ui->build(this);
    // Both hold the same form. The frame owns it and deletes it; the private part only borrows it.
    d->ui = ui;

    d->equalSwitch = new SwitchButton(ui->m_qfSameLine_ItemProperty);
    d->equalSwitch->setOnText(tr("等边"));
    d->equalSwitch->setOffText(tr("不等边"));
    bareLayout(ui->m_qfSameLine_ItemProperty)->addWidget(d->equalSwitch);

    // Here and below, these dynamic properties are marks that a style sheet can select on; nothing
    // in this code reads them back.
    ui->m_qfReading_ItemProperty->setProperty("IsNoBorder", true);
    ui->m_qfPlan_ItemProperty->setProperty("IsNoBorder", true);
    ui->m_qsTarget_ItemProperty->setProperty("IsHorizoneButton", true);
    connect(ui->m_qsTarget_ItemProperty, QOverload<double>::of(&QDoubleSpinBox::valueChanged), d,
            &ItemPropertyFramePrivate::onTargetEdited);

    auto *editor = new ScalePropertyItem(ui->m_qfScaleProperty_ItemProperty);
    bareLayout(ui->m_qfScaleProperty_ItemProperty)->addWidget(editor);
    d->scaleEditor = editor;

    setProperty("IsPropertyFrame", true);
    ui->m_qfTittle_ItemProperty->setProperty("IsPropertyTittle", true);
    ui->m_qfProperty_ItemProperty->setProperty("IsNoBorder", true);
    ui->m_qfSameLine_ItemProperty->setProperty("IsNoBorder", true);
    ui->m_qsAngle_ItemProperty->setProperty("IsHorizoneButton", true);
    ui->m_qfOperate_ItemProperty->setProperty("IsNoBorder", true);
    ui->m_btnDelete_ItemProperty->setProperty("IsActive", true);

    connect(d->equalSwitch, &SwitchButton::signal_OnCheckedChanged, d, &ItemPropertyFramePrivate::onEqualSidedToggled);
    connect(editor, &ScalePropertyItem::signal_OnScaleValueChanged, d, &ItemPropertyFramePrivate::onScaleEdited);
    connect(ui->m_btnDelete_ItemProperty, &QPushButton::clicked, d, &ItemPropertyFramePrivate::onDeleteClicked);
    connect(ui->m_btnCalibrate_ItemProperty, &QPushButton::clicked, d, &ItemPropertyFramePrivate::onCalibrateClicked);
    connect(ui->m_cbAttached_ItemProperty, &QCheckBox::toggled, this, [this](bool on) {
        // Nothing to do when the box is ticked, when no element is shown, or when the line is
        // already free. Only unticking a line that still hangs on something asks for it to be
        // freed.
        if (on || !d->current || !d->current->isAttached())
            return;
        Q_EMIT signal_OnDetachLine(d->current);
        // Read again after the emission, because a receiver may have freed the line or changed
        // what is shown. Once freed, the box is disabled, so the line cannot be attached again
        // from here.
        ui->m_cbAttached_ItemProperty->setEnabled(d->current && d->current->isAttached());
    });
    connect(ui->m_btnReverse_ItemProperty, &QPushButton::clicked, this, [this] {
        if (d->current)
            Q_EMIT signal_OnReverseRuler(d->current);
    });
    auto chooseLeg = [this](Leg leg) {
        IItemQGraphics *plan = d->current;
        if (!plan || !(plan->features() & (IItemQGraphics::Planned | IItemQGraphics::Analysed)))
            return;
        // A click on the leg already chosen sends no edit. The reading is shown again all the
        // same, which sets the buttons back to the element's leg if the click has changed their
        // check marks.
        if (plan->askedLeg() != leg) {
            plan->setLeg(leg);
            Q_EMIT signal_OnOsteotomyLegEdited(plan);
        }
        d->showReading();
    };
    connect(ui->m_btnLeftLeg_ItemProperty, &QPushButton::clicked, this, [chooseLeg] { chooseLeg(Leg::Left); });
    connect(ui->m_btnRightLeg_ItemProperty, &QPushButton::clicked, this, [chooseLeg] { chooseLeg(Leg::Right); });
    connect(ui->m_btnAnalysisLeftLeg_ItemProperty, &QPushButton::clicked, this, [chooseLeg] { chooseLeg(Leg::Left); });
    connect(ui->m_btnAnalysisRightLeg_ItemProperty, &QPushButton::clicked, this, [chooseLeg] { chooseLeg(Leg::Right); });
    connect(ui->m_btnReversePlateau_ItemProperty, &QPushButton::clicked, this, [this] {
        if (d->current)
            Q_EMIT signal_OnReversePlanPlateau(d->current);
    });
    ui->m_btnReversePlateau_ItemProperty->setProperty("IsActive", false);
    // A way of looking at the plan: set on it at once, no step of its history.
    connect(ui->m_cbSimulate_ItemProperty, &QCheckBox::toggled, this, [this](bool on) {
        // The cast gives null both when nothing is shown and when the element is of another kind,
        // so one test covers the two.
        if (auto *osteotomy = dynamic_cast<OsteotomyItem *>(d->current))
            osteotomy->setSimulated(on);
    });
    ui->m_btnReverse_ItemProperty->setProperty("IsActive", false);
    ui->m_qsRealLength_ItemProperty->setProperty("IsHorizoneButton", true);
    ui->m_btnCalibrate_ItemProperty->setProperty("IsActive", false);
    connect(ui->m_qsLineWidth_ItemProperty, &QSlider::valueChanged, d, &ItemPropertyFramePrivate::onLineWidthMoved);
    // Arrow keys move the slider without pressing it, so a width change can also arrive with no
    // held signal around it.
    connect(ui->m_qsLineWidth_ItemProperty, &QSlider::sliderPressed, this, [this] { Q_EMIT signal_OnLineWidthSliderHeld(true); });
    connect(ui->m_qsLineWidth_ItemProperty, &QSlider::sliderReleased, this, [this] { Q_EMIT signal_OnLineWidthSliderHeld(false); });
    connect(ui->m_qsAngle_ItemProperty, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ItemPropertyFrame::slot_OnAngleSpinboxValueChanged);

    // Enter and Esc hand the keyboard back; each committed value is an edit.
    for (QAbstractSpinBox *box : findChildren<QAbstractSpinBox *>()) {
        // The search goes through children of children, so it also finds spin boxes inside the
        // scale editor. It has to stay after all of them are made: a box added later would get no
        // key handling. The name box is no spin box and is connected separately below.
        EditorKeys *keys = EditorKeys::install(box);
        connect(keys, &EditorKeys::committed, this, &ItemPropertyFrame::signal_OnEditCommitted);
        connect(keys, &EditorKeys::abandoned, this, &ItemPropertyFrame::signal_OnEditAbandoned);
        connect(keys, &EditorKeys::left, this, &ItemPropertyFrame::signal_OnEditorLeft);
    }

    // Enter or leaving the box names the element; Esc puts the name back.
    // Either key gives the keyboard back to the canvas.
    connect(ui->m_leName_ItemProperty, &QLineEdit::editingFinished, d, &ItemPropertyFramePrivate::commitName);
    connect(ui->m_leName_ItemProperty, &QLineEdit::returnPressed, this, &ItemPropertyFrame::signal_OnEditorLeft);
    // The filter catches Esc and the events after which the placeholder's grey has to be set
    // again; the call that follows sets it for the first time.
    ui->m_leName_ItemProperty->installEventFilter(d);
    d->greyPlaceholder();

    // Scrolling over the panel never edits a value by accident.
    WheelGuard::install(ui->m_qsAngle_ItemProperty);
    WheelGuard::install(ui->m_qsTarget_ItemProperty);
    WheelGuard::install(ui->m_qsLineWidth_ItemProperty);
    WheelGuard::install(ui->m_qsRealLength_ItemProperty);

    d->hideSections();
}

// Neither object has a QObject parent, so both are deleted by hand. The private part goes first,
// which ends its connections and its event filter before the form goes.
ItemPropertyFrame::~ItemPropertyFrame()
{
    delete d;
    delete ui;
}

void ItemPropertyFrame::editName()
{
    // isVisible is also false when the panel itself or something around it is hidden, so the
    // keyboard is not sent to a box the user cannot see.
    if (!d->current || !ui->m_qfName_ItemProperty->isVisible())
        return;
    ui->m_leName_ItemProperty->setFocus(Qt::OtherFocusReason);
    ui->m_leName_ItemProperty->selectAll();
}

// Reports about other elements are ignored without loss, since show() reads the element afresh
// when its turn comes.
void ItemPropertyFrame::slot_OnElementReadingChanged(IItemQGraphics *graphic)
{
    if (graphic && graphic == d->current)
        d->showReading();
}

void ItemPropertyFrame::slot_OnElementRenamed(IItemQGraphics *graphic)
{
    if (graphic && graphic == d->current)
        d->showName();
}

void ItemPropertyFramePrivate::greyPlaceholder()
{
    // The kind in the empty name box is a hint, in grey: a style sheet
    // gives it the colour of the text, and it would read as a name given.
    static const QColor grey(0x8d, 0x8d, 0x8d);
    QLineEdit *box = ui->m_leName_ItemProperty;
    // This test also ends a loop: setPalette sends the box a PaletteChange, the event filter calls
    // this method again, and the second call finds the grey in place and stops.
    if (box->palette().color(QPalette::PlaceholderText) == grey)
        return;
    QPalette palette = box->palette();
    palette.setColor(QPalette::PlaceholderText, grey);
    box->setPalette(palette);
}

// Setting the grey does not use up the event, which goes on to the box. Esc is used up, so neither
// the box nor its parents see it.
bool ItemPropertyFramePrivate::eventFilter(QObject *watched, QEvent *event)
{
    // Again whenever the style sheet has been applied to the box anew.
    if (watched == ui->m_leName_ItemProperty
        && (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange
            || event->type() == QEvent::PaletteChange))
        greyPlaceholder();
    if (watched == ui->m_leName_ItemProperty && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // The old name is put back before the keyboard is given up: losing the keyboard commits
        // what the box holds, and that must not be the abandoned text.
        showName();
        Q_EMIT q->signal_OnEditorLeft();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ItemPropertyFrame::slot_OnClearData(bool)
{
    // An empty panel names no kind: a title left from the cleared element
    // would describe fields that are not there.
    ui->m_qlTittle_ItemProperty->setText(tr("属性"));
    // Made null before the editor is reset, so that onScaleEdited would send nothing even if the
    // reset made the editor report a value.
    d->current = nullptr;
    d->scaleEditor->setScaleValue(0);
    d->hideSections();
}

void ItemPropertyFrame::slot_OnElementSelected(IItemQGraphics *graphic)
{
    // Selecting nothing does not empty the panel: the last element stays shown until it is
    // deleted, removed or cleared.
    if (!graphic)
        return;
    d->show(graphic);
}

// The hook is set here and not in show(), which runs again at each selection and would set it each
// time. It brings the angle into the box as the figure changes, without reporting an edit.
void ItemPropertyFrame::slot_OnAddElementCompleted(IItemQGraphics *graphic)
{
    if (!graphic)
        return;
    ElementHooks hooks;
    hooks.angleChanged = [this](IItemQGraphics *angle, double degrees) { d->onAngleReported(angle, degrees); };
    graphic->watch(d, hooks);
    d->show(graphic);
}

void ItemPropertyFrame::slot_OnLinesScaleChanged(IItemQGraphics *graphic, double scale)
{
    if (graphic && graphic == d->current && (graphic->features() & IItemQGraphics::CrossesRulers))
        d->scaleEditor->setScaleValue(scale * 100.0);
}

// A crossing at 0.35 is shown as 35, and stays locked unless `adjustable` is true as well. Without
// a crossing `scale` is not used and the field cannot be edited, whatever `adjustable` says.
void ItemPropertyFrame::slot_OnLineCrossingChanged(IItemQGraphics *graphic, bool crosses, double scale,
                                                   bool adjustable, const QString &locked)
{
    if (!graphic || graphic != d->current || !(graphic->features() & IItemQGraphics::CrossesRulers))
        return;
    ScalePropertyItem *editor = d->scaleEditor;
    if (crosses)
        editor->setScaleValue(scale * 100.0);
    else
        editor->setNoCrossing();
    // Only a line with vertex circles can be moved to a typed ratio, and
    // not one whose circles a plan stands on.
    editor->setEditable(crosses && adjustable);
    editor->setLockedHint(locked);
}

void ItemPropertyFrame::setCalibration(Calibration *calibration)
{
    // Cuts the old calibration off first. Otherwise it would go on refreshing the length, and
    // setting the same one twice would connect it twice. Null is allowed and brings the lengths
    // back to pixels.
    if (d->calibration)
        disconnect(d->calibration, nullptr, d, nullptr);
    d->calibration = calibration;
    if (calibration)
        connect(calibration, &Calibration::changed, d, &ItemPropertyFramePrivate::showLength);
    d->showLength();
}

void ItemPropertyFrame::slot_OnElementLengthChanged(IItemQGraphics *graphic, double pixels)
{
    // NaN needs the isfinite test, since it would pass `pixels < 0`. Zero is a valid length. A
    // refused report leaves the last length in view.
    if (!graphic || graphic != d->current || !std::isfinite(pixels) || pixels < 0)
        return;
    if (!(graphic->features() & IItemQGraphics::Measured))
        return;
    d->length = pixels;
    d->showLength();
}

// The angle is set first and then read back, as the figure may not take it as typed. Differences
// up to 0.05 are left alone: with 45 typed and 45.03 measured the box keeps 45, while 45.1 would
// be written into it. The signal comes last and once, when element and box agree.
void ItemPropertyFrame::slot_OnAngleSpinboxValueChanged(double value)
{
    IItemQGraphics *angle = d->current;
    if (!angle || !(angle->features() & IItemQGraphics::Angled))
        return;
    angle->setAngle(value);
    // An angle is at most 180 degrees: a larger value gives its supplement,
    // and the box must show what the figure really measures.
    if (std::fabs(angle->shownAngle() - value) > 0.05)
        d->setAngleSilently(angle->shownAngle());
    Q_EMIT signal_OnAngleEdited(angle);
}

IItemQGraphics *ItemPropertyFrame::shownElement() const
{
    return d->current;
}

void ItemPropertyFrame::deleteCurrent()
{
    d->onDeleteClicked();
}

// After the delete button `current` is already null, so this does nothing then. It matters when
// the element leaves in another way: the pointer is dropped and no delete signal is sent, as there
// is nothing left to delete.
void ItemPropertyFrame::slot_OnElementRemoved(IItemQGraphics *graphic)
{
    if (!graphic || graphic != d->current)
        return;
    ui->m_qlTittle_ItemProperty->setText(tr("属性"));
    d->current = nullptr;
    d->hideSections();
}
