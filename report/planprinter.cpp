/*
 * Lays one page out from top to bottom with a single painter: the optional header, the picture,
 * then a rich-text block with the time and the table. The text is measured before the picture is
 * drawn, because the picture gets the height the text leaves over. The scale handed to the render
 * callback follows from the size the picture will have on paper. After each part the painter's
 * origin moves down, so the next one draws from its own (0, 0).
 */
#include "report/planprinter.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QPainter>
#include <QPalette>
#include <QPrinter>
#include <QTextDocument>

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

} // namespace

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
                        const QDateTime &when, const QString &header)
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
    // With 1000 units of height and a text of 800 the scale is 500 / 800 = 0.625. The text is then
    // laid out 1 / 0.625 = 1.6 times as wide, so that it fills the page width again once shrunk,
    // and its height is measured anew because the lines wrap differently.
    if (textHeight > area.height() / 2) {
        textScale = area.height() / 2 / textHeight;
        text.setTextWidth(area.width() / textScale);
        textHeight = text.size().height() * textScale;
    }

    const QRectF imageBox(area.left(), area.top(), area.width(), qMax(0.0, area.height() - textHeight - gap));
    // The argument is the printed width of one image pixel: dots per image pixel, times 25.4 mm
    // per inch, over dots per inch. The emptiness tests come first, as they also keep the division
    // from a zero width.
    const QImage plan = planSize.isEmpty() || imageBox.isEmpty()
        ? QImage()
        : render(strokeScale(QSizeF(planSize).scaled(imageBox.size(), Qt::KeepAspectRatio).width()
                             / planSize.width() * 25.4 / printer->resolution()));
    if (!plan.isNull()) {
        QSizeF fitted = QSizeF(plan.size()).scaled(imageBox.size(), Qt::KeepAspectRatio);
        const QRectF target(imageBox.left() + (imageBox.width() - fitted.width()) / 2, imageBox.top(), fitted.width(),
                            fitted.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, plan);
        painter.translate(0, target.bottom() + gap);
    } else {
        painter.translate(0, imageBox.bottom() + gap);
    }
    // Scaling comes after the moves, which are in unscaled page units.
    painter.scale(textScale, textScale);
    text.documentLayout()->draw(&painter, context);
    return painter.end();
}
