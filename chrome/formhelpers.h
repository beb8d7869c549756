#ifndef FORMHELPERS_H
#define FORMHELPERS_H

class QFrame;
class QHBoxLayout;
class QLabel;
class QWidget;

// Widgets the hand-built forms make again and again.
namespace FormHelpers {

// A frame with the forms' usual styled-panel shape and raised shadow.
QFrame *styledFrame(QWidget *parent, const char *objectName);
// A caption 120 px wide, right-aligned and vertically centred.
QLabel *captionLabel(QWidget *parent, const char *objectName);
// A horizontal layout on `host` with no margins and no spacing, for a
// frame that holds one panel or control edge to edge.
QHBoxLayout *bareLayout(QWidget *host);

} // namespace FormHelpers

#endif // FORMHELPERS_H
