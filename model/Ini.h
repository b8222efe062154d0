// Configuration-file access: WriteIni / ReadIni with Windows profile-string
// semantics (case-insensitive section and key names, values written verbatim,
// read back trimmed and unquoted, whole). A carriage return
// or line feed in a value is written as a blank: it must not start a line.
// The INI text itself is platform/core/IniFile.h.
//
// A whole save or open is one IniBatch: the file is read once, every
// WriteIni/ReadIni of the batch works on the text in memory, and commit()
// writes it once, atomically (temp file and rename) and owner-only. Outside a
// batch each call reads and writes the file itself.
#pragma once

#include <QString>
#include <QStringList>

void WriteIni(const QString &value, const QString &section, const QString &key, const QString &file);
QString ReadIni(const QString &section, const QString &key, const QString &file);
void PutIniString(const QString &section, const QString &key, const QString &value, const QString &file);
QString GetIniString(const QString &section, const QString &key, const QString &file);

class IniBatch {
public:
  explicit IniBatch(const QString &file);
  ~IniBatch(); // drops what was not committed
  IniBatch(const IniBatch &) = delete;
  IniBatch &operator=(const IniBatch &) = delete;

  // Writes the file if anything was written in the batch; false with
  // errorText() set when it could not be written (the old file stays intact).
  bool commit();
  QString errorText() const;

  // What an open tells the user about the file: the sections that reads of
  // the batch asked for and the file does not hold, in the order first asked,
  // and whether the file ends in the middle of a line (cut short).
  QStringList missingSections() const;
  bool fileCutShort() const;

private:
  QString file_;
  QString error_;
};
