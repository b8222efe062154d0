// The words of the sentences this layer composes. The language service lives
// above it (model/Lang), so it installs itself here as the translator; until
// then (and in programs without it) a source text comes back unchanged.
//
// The system's own descriptions (strerror, QIODevice::errorString) are in the
// system's language, not the one the user chose, and describe the last call
// rather than the user's problem: the causes below are worded from the error
// numbers instead.
#pragma once

#include <QString>

namespace SysText {

using Translator = QString (*)(const QString &);
void setTranslator(Translator translator);
Translator translator();
// `source` in the language in force.
QString Translate(const QString &source);

// The cause behind an errno value, in the program's words ("no hay permiso").
QString cause(int err);

// Why `path` cannot be read, asked of the system again so the cause is the
// open's own: a folder, a missing file, no permission; a file that opens but
// cannot be read through is a device fault.
QString readCause(const QString &path);

// The errno that opening `path` gives now: for reading, or (forWrite) for
// writing into the existing file. 0 when it opens. Nothing is created or
// truncated.
int openErrno(const QString &path, bool forWrite);
// The errno that creating a new file in `folder` gives now; 0 when a file
// can be created there (the probe is removed again).
int createErrno(const QString &folder);

} // namespace SysText
