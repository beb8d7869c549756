#ifndef RECOVERYFILE_H
#define RECOVERYFILE_H

#include <QByteArray>
#include <QString>

// The plan's recovery copy: written (whole or not at all) after edits not
// yet saved, in the user's data folder, and removed once the plan is saved,
// discarded or closed cleanly. Found at start, it is a plan a crash, a kill
// or a power cut took from the user.
namespace RecoveryFile {
QString path();
bool exists();
QByteArray read();
bool write(const QByteArray &bytes);
void remove();
} // namespace RecoveryFile

#endif // RECOVERYFILE_H
