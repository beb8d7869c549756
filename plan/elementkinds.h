#ifndef ELEMENTKINDS_H
#define ELEMENTKINDS_H

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class IItemQGraphics;
struct ElementState;

// Everything the program says and keeps about one kind of element, in one
// place: what it is called, what its plan file holds, what it is built on and
// how a new one is made. What an element does is its own (virtuals of the
// item); what is said about its kind lives here.
struct ElementKind
{
    // The type code its items carry.
    int code;
    // The kind as a plan file names it: the same in every language and
    // every version.
    const char *key;
    // What the record, the property panel's title, the measurement table
    // and the print call it ("辅助线", "比例尺", ...), and what the status
    // line says once the user deleted one.
    const char *name;
    const char *deletedTip;
    // The geometry a plan file gives for it, by its field names, and the
    // vertex circles it is laid between (2 for a circle-point line).
    QStringList fields;
    int circles;
    // The kinds an element of this kind is built on, one entry per input, the
    // kinds an input may have joined by '|' (none for a kind built on nothing).
    QStringList inputs;
    // Why a plan file's element of the kind is refused though each field
    // read (its fields disagree), in the plan file's words with %1 for
    // which element; null when they agree, or for a kind with no such check.
    const char *(*misfit)(const ElementState &state);
    // A new element of the kind, as its tool makes it; null for a kind no
    // plan file holds by itself (a vertex circle is kept with its line).
    IItemQGraphics *(*create)();
    // Whether an element of its code is of this kind (null: every one is).
    bool (*is)(const IItemQGraphics *element);
    // What the copied table and the print add beneath the rows for such an
    // element, label and value a line (null: nothing); lengths in
    // millimetres when `mmPerPixel` is above 0, else in pixels.
    QList<QPair<QString, QString>> (*summary)(const IItemQGraphics &element, double mmPerPixel,
                                               const QString &scaleSource);
};

namespace ElementKinds {

// Every kind, in the order of its tool's key.
const QVector<ElementKind> &all();
// The kind of an element, or named by a plan file; null for none (the
// background image, a key no version wrote).
const ElementKind *of(const IItemQGraphics *element);
const ElementKind *byKey(const QString &key);

// What a kind, or the element's kind, is called; its file key and the delete tip
// (empty for what is no element of the plan).
QString name(const ElementKind &kind);
QString name(const IItemQGraphics *element);
QString key(const IItemQGraphics *element);
QString deletedTip(const IItemQGraphics *element);

// The kinds a plan file names.
bool isKnown(const QString &key);
// The geometry a plan file gives for the kind, by its field names.
QStringList fields(const QString &key);
// The vertex circles the kind is laid between (2 for a circle-point line).
int circleCount(const QString &key);
// The kinds an element of this kind is built on (see ElementKind::inputs).
QStringList inputKinds(const QString &key);
// A new element of the kind, as its tool makes it; null for an unknown one.
IItemQGraphics *create(const QString &key);

} // namespace ElementKinds

#endif // ELEMENTKINDS_H
