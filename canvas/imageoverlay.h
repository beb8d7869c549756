#ifndef IMAGEOVERLAY_H
#define IMAGEOVERLAY_H

#include <QStringList>
#include <QWidget>

// Whose image the canvas shows, over the view in screen pixels: a few lines
// of small text in the top-left corner, and the patient's directions (R, L,
// A, P, H, F) in the middle of the edges. It is no part of the scene: it
// keeps its place and size whatever the zoom, never takes the mouse, and
// never goes into a copy of the plan.
class ImageOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit ImageOverlay(QWidget *parent = nullptr);

    // Nothing shown when `lines` and the letters are all empty.
    void setText(const QStringList &lines, const QString &left, const QString &right, const QString &top,
                 const QString &bottom);
    QStringList lines() const { return m_lines; }
    QStringList edgeLetters() const { return { m_left, m_right, m_top, m_bottom }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_lines;
    QString m_left;
    QString m_right;
    QString m_top;
    QString m_bottom;
};

#endif // IMAGEOVERLAY_H
