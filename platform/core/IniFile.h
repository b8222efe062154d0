// An INI text held in memory with the rules of the Windows profile-string
// functions that the configuration files were written with:
//
// - "[" section "]" lines open sections, key "=" value lines hold entries;
//   section and key names match without regard to case (and to the blanks
//   around them); of two sections or keys of the same name the first wins.
// - A value is written verbatim after "=" (a leading blank stays); an existing
//   key is replaced in place, a new key goes after the last non-blank line of
//   its section, a new section is appended at the end of the text.
// - A read returns the value without the blanks around it and without one
//   pair of enclosing double or single quotes, whole: the profile functions
//   cut it to 254 characters, which lost the end of long macro lines and FTP
//   paths; files written by them read the same, as nothing relies on the cut.
// - Every other line (comments, lines without "=", duplicates, text before the
//   first section) is kept as it is.
// - A carriage return or line feed in a section, key or value would start a
//   new line in the file; each is written as a blank instead. A write whose
//   names could not stand in a line (an empty key, "=" in a key or "[" at its
//   start, "]" in a section name) is ignored.
// - On disk the text is Windows-1252 with CR LF line ends; CR LF, LF and a
//   lone CR all end a line when reading, and a last line without a line end
//   is read like any other.
//
// Lookups are hashed on the case-folded names, so building or reading a file
// of n keys takes time linear in n.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class IniFile {
public:
  IniFile() = default;
  static IniFile fromText(const QString &text);
  // Windows-1252 bytes.
  static IniFile fromBytes(QByteArrayView bytes);

  enum class LoadResult { Ok, Missing, Unreadable };
  // Reads `path`; a missing file gives an empty text and Missing, a file that
  // exists but cannot be read gives an empty text, Unreadable and `error`.
  LoadResult load(const QString &path, QString *error = nullptr);

  // The text after "=" exactly as it stands in the file; nothing when the
  // section or key is missing.
  std::optional<QString> rawValue(const QString &section, const QString &key) const;
  // The value as a profile-string read returns it: trimmed, unquoted (never
  // cut); empty when missing.
  QString read(const QString &section, const QString &key) const;
  void write(const QString &section, const QString &key, const QString &value);

  // Whether the text holds the section (the names compare as reads do).
  bool hasSection(const QString &section) const;
  // The text it was made from did not end with a line end: a file cut short.
  bool cutShort() const { return cutShort_; }

  QString toText() const;  // CR LF after every line
  QByteArray toBytes() const;
  int lineCount() const;

  // Writes the text to `path` atomically and owner-only (0600). On failure
  // `error` says why and the old file is left as it was.
  bool save(const QString &path, QString *error = nullptr) const;

  // Writes `bytes` to `path` through a temporary file in the same folder and
  // a rename, so the old file stays whole when anything fails. A read-only
  // file, a missing folder, an unwritable folder and a full disk are reported
  // in `error`. `permissions`: those of the new file; nothing keeps those of
  // the old file (or the default ones for a new file).
  static bool writeFileAtomic(const QString &path, const QByteArray &bytes,
                              std::optional<QFileDevice::Permissions> permissions, QString *error);
  // Number of files written by writeFileAtomic so far (tests count writes).
  static quint64 writeCount();

private:
  struct Section {
    bool hasHeader = false;        // false only for the text before the first section
    QStringList lines;             // header (if any) first, then the lines as they stand
    QHash<QString, int> keys;      // folded key -> index into lines
  };
  std::vector<Section> sections_;
  QHash<QString, int> sectionIndex_; // folded name -> first section of that name
  bool cutShort_ = false;

  void addLine(const QString &line);
  const QString *findLine(const QString &section, const QString &key) const;
};
