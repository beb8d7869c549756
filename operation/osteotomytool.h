#ifndef OSTEOTOMYTOOL_H
#define OSTEOTOMYTOOL_H

#include "operation/clickmarks.h"
#include "operation/drawingtool.h"

// An osteotomy plan in four clicks: the weight-bearing line, the plateau
// ruler, the hinge, the cut's start. Where the plan holds a leg's analysis
// that reads, it gives the line and the plateau: two clicks, the hinge and
// the cut's start.
class OsteotomyTool : public DrawingTool
{
public:
    explicit OsteotomyTool(ToolHost *host);

    QString chosenTip() const override;
    void press(QPointF pos) override;
    void cancel() override;
    void forget(IItemQGraphics *item) override;
    bool isHalfMade() const override { return m_step > 0; }

private:
    // The analysis whose knee centre lies nearest `at` among those that
    // read; 0 for none.
    quint64 analysisNear(const QPointF &at) const;

    int m_step = 0;
    quint64 m_analysis = 0;
    quint64 m_line = 0;
    quint64 m_ruler = 0;
    QPointF m_hinge;
    ClickMarks m_marks;
};

#endif // OSTEOTOMYTOOL_H
