/*
 * Lays out one page by measuring the text first, shrinking it if it is too tall, and fitting the
 * image into the height left over. Painting then runs from the top down, with the text placed
 * directly under the image as drawn.
 */
#include "operation/planprinter.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

#include "operation/measurementtable.h"

bool PlanPrinter::print(QPrinter *printer, const QImage &plan, const MeasurementTable &table, const QDateTime &when)
{
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    const QRectF area(0, 0, page.width(), page.height());

    // The table and the time first: the image takes the height they leave.
    QTextDocument text;
    QFont font = painter.font();
    font.setPointSizeF(9);
    text.setDefaultFont(font);
    text.setHtml(QStringLiteral("<p>%1</p>%2")
                     .arg(QCoreApplication::translate("PlanPrinter", "打印时间：%1")
                              .arg(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                          table.toHtml()));
    text.setTextWidth(area.width());
    // A sixth of an inch: 50 pixels at 300 dpi.
    const double gap = printer->resolution() / 6.0;
    double textHeight = text.size().height();
    // A long table is shrunk to leave the image at least half the page.
    double textScale = 1.0;
    // On an area 3000 high, text of 4000 gets the scale 0.375 and is laid out again at width /
    // 0.375, so that once scaled it spans the page width; it then takes about 1500 or less.
    if (textHeight > area.height() / 2) {
        textScale = area.height() / 2 / textHeight;
        text.setTextWidth(area.width() / textScale);
        textHeight = text.size().height() * textScale;
    }

    const QRectF imageBox(area.left(), area.top(), area.width(), qMax(0.0, area.height() - textHeight - gap));
    if (!plan.isNull() && !imageBox.isEmpty()) {
        QSizeF fitted = QSizeF(plan.size()).scaled(imageBox.size(), Qt::KeepAspectRatio);
        const QRectF target(imageBox.left() + (imageBox.width() - fitted.width()) / 2, imageBox.top(), fitted.width(),
                            fitted.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, plan);
        // An image limited by its width ends above the bottom of the box, and the text moves up
        // with it.
        painter.translate(0, target.bottom() + gap);
    } else {
        painter.translate(0, imageBox.bottom() + gap);
    }
    // Scaled after the move, so the offset stays in page pixels and only the text shrinks.
    painter.scale(textScale, textScale);
    text.drawContents(&painter);
    return painter.end();
}
