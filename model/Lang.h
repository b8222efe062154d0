// The language service: "Lang.txt" in the current folder (Windows-1252), a
// table of at most MaxLines lines of "{source}{lang2}{lang3}..." groups. Every
// shown text passes through Translate; a source text not yet in the file is
// appended.
#pragma once

#include <QString>
#include <array>

class Lang {
public:
  // Lines 0 to 1000. The old platform's fixed 401 lines are too few for the
  // shipped table once every page is built (about 500 lines); a bound stays so
  // that a runaway file turns the service off instead of growing without end.
  // resources/join_lang.py reads this value to check the shipped file.
  static constexpr int MaxLines = 1001;

  qint16 LangSel = 0;

  bool Init();
  QString GetString(qint16 pos, qint16 index) const;
  QString GetLangName(qint16 langIndex) const;
  // A text with a line break or a brace cannot stand in one group of one
  // line: it comes back unchanged and is not collected, so translate the
  // lines of a several-line message one by one. A full table (MaxLines lines)
  // collects nothing more; when Lang.txt cannot be written the new line stays
  // in the table for this run and goes to the file with the next save.
  QString Translate(const QString &text);
  void AddNewEntry(const QString &text);
  void SaveLang();
  // The "Select Language" dialog (through the dialog seam).
  void AskUser();

  bool loaded() const { return LangLoaded; }
  int lineCount() const { return LangLineCount; }

private:
  std::array<QString, MaxLines> LangLines{};
  qint16 LangLineCount = 0;
  bool LangLoaded = false;
};

Lang &lang();
void resetLang();
// Shorthand for lang().Translate(text).
inline QString T(const QString &text) { return lang().Translate(text); }
