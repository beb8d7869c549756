#include "report/planprinter.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QPainter>
#include <QPalette>
#include <QPrinter>
#include <QTextDocument>

#include "canvas/iitemqgraphics.h"
#include "plan/plan.h"
#include "report/measurementtable.h"

namespace {

// The document's own colours: the program's dark palette (white text) must
// never reach paper.
QPalette paperPalette()
{
    QPalette palette;
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        palette.setColor(group, QPalette::Text, Qt::black);
        palette.setColor(group, QPalette::WindowText, Qt::black);
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::Window, Qt::white);
        palette.setColor(group, QPalette::Link, Qt::black);
    }
    return palette;
}

// The resolution the enlarged view is made at, at least (the image's own
// pixels enlarged are smoothed, the strokes and texts drawn sharp).
constexpr double kInsetDpi = 300.0;

} // namespace

const QColor PlanPrinter::kInk = QColor(0, 80, 20);

QRectF PlanPrinter::kneeRegion(const Plan &plan)
{
    for (IItemQGraphics *e : plan.finishedItems()) {
        if (!(e->features() & IItemQGraphics::Planned) || !e->isVisible())
            continue;
        const QRectF around = e->insetRegion(plan);
        // A square half as wide again as what it shows: the bone about the
        // plateau and the cut is read with them.
        const double side = qMax(1.0, qMax(around.width(), around.height()) * 1.5);
        QRectF square(0, 0, side, side);
        square.moveCenter(around.center());
        return square;
    }
    return QRectF();
}

// At 0.1 mm per image pixel this gives 1.5 * 0.1 / 0.5 = 0.3. A stroke of 1.5 view pixels at that
// scale covers 1.5 / 0.3 = 5 image pixels, which is 0.5 mm on paper.
double PlanPrinter::strokeScale(double mmPerPixel)
{
    double scale = 1.5 * mmPerPixel / kThinnestStrokeMm;
    // At exactly 1 an element draws its own width, which may be thinner.
    if (qFuzzyCompare(scale, 1.0))
        scale *= 1.001;
    return scale;
}

bool PlanPrinter::print(QPrinter *printer, const QSize &planSize, const Renderer &render, const MeasurementTable &table,
                        const QDateTime &when, const QString &header, const Inset &inset)
{
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    QRectF area(0, 0, page.width(), page.height());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = paperPalette();

    // Whose image it is, at the top of the page.
    if (!header.isEmpty()) {
        QTextDocument head;
        QFont bold = painter.font();
        bold.setPointSizeF(11);
        bold.setBold(true);
        head.setDefaultFont(bold);
        head.setPlainText(header);
        head.setTextWidth(area.width());
        head.documentLayout()->draw(&painter, context);
        const double used = head.size().height() + printer->resolution() / 12.0;
        painter.translate(0, used);
        area.setHeight(area.height() - used);
    }

    // The table and the time first: the image takes the height they leave.
    QTextDocument text;
    QFont font = painter.font();
    font.setPointSizeF(9);
    text.setDefaultFont(font);
    text.setDefaultStyleSheet(QStringLiteral("body { color: #000000; } table { border-color: #404040; }"));
    text.setHtml(QStringLiteral("<p>%1</p>%2")
                     .arg(QCoreApplication::translate("PlanPrinter", "打印时间：%1")
                              .arg(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                          table.toHtml()));
    text.setTextWidth(area.width());
    const double gap = printer->resolution() / 6.0;
    double textHeight = text.size().height();
    // A long table is shrunk to leave the image at least half the page.
    double textScale = 1.0;
    if (textHeight > area.height() / 2) {
        textScale = area.height() / 2 / textHeight;
        text.setTextWidth(area.width() / textScale);
        textHeight = text.size().height() * textScale;
    }

    QRectF imageBox(area.left(), area.top(), area.width(), qMax(0.0, area.height() - textHeight - gap));
    // With an enlarged view, the whole image takes at most three fifths of
    // the width; the view the rest, beside it.
    QRectF insetBox;
    QRectF region = inset.region;
    if (!region.isEmpty() && inset.render && !planSize.isEmpty()) {
        region = region.intersected(QRectF(QPointF(0, 0), QSizeF(planSize)));
        const double wholeWidth = qMin(imageBox.height() * planSize.width() / planSize.height(),
                                       (imageBox.width() - gap) * 0.6);
        insetBox = QRectF(imageBox.left() + wholeWidth + gap, imageBox.top(),
                          imageBox.width() - wholeWidth - gap, imageBox.height());
        imageBox.setWidth(wholeWidth);
    }
    const double inkPen = printer->resolution() * 0.3 / 25.4;
    const QImage plan = planSize.isEmpty() || imageBox.isEmpty()
        ? QImage()
        : render(strokeScale(QSizeF(planSize).scaled(imageBox.size(), Qt::KeepAspectRatio).width()
                             / planSize.width() * 25.4 / printer->resolution()));
    double bottom = imageBox.bottom();
    if (!plan.isNull()) {
        QSizeF fitted = QSizeF(plan.size()).scaled(imageBox.size(), Qt::KeepAspectRatio);
        const QRectF target(imageBox.left() + (imageBox.width() - fitted.width()) / 2, imageBox.top(), fitted.width(),
                            fitted.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, plan);
        bottom = target.bottom();
        if (!insetBox.isEmpty() && !region.isEmpty()) {
            // Where the enlarged view is taken from, framed on the whole
            // image, and the view itself, framed alike.
            const double k = target.width() / plan.width();
            const QRectF from(target.left() + region.left() * k, target.top() + region.top() * k, region.width() * k,
                              region.height() * k);
            const QSizeF shown = region.size().scaled(insetBox.size(), Qt::KeepAspectRatio);
            const QRectF view(insetBox.left(), insetBox.top(), shown.width(), shown.height());
            const double inches = view.width() / printer->resolution();
            const double enlarged = qBound(1.0, inches * kInsetDpi / region.width(), 4.0);
            const QSize size = (region.size() * enlarged).toSize();
            const QImage part = inset.render(region, size, strokeScale(inches * 25.4 / region.width()));
            painter.setPen(QPen(kInk, inkPen));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(from);
            if (!part.isNull()) {
                painter.drawImage(view, part);
                painter.drawRect(view);
                bottom = qMax(bottom, view.bottom());
            }
        }
        painter.translate(0, bottom + gap);
    } else {
        painter.translate(0, imageBox.bottom() + gap);
    }
    painter.scale(textScale, textScale);
    text.documentLayout()->draw(&painter, context);
    return painter.end();
}
