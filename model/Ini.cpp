#include "model/Ini.h"

#include "model/Lang.h"
#include "platform/core/IniFile.h"

#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <memory>

namespace {

// The open batches by file. Nested batches of one file share the text.
struct BatchState {
  IniFile ini;
  bool dirty = false;
  bool unreadable = false; // the file exists but could not be read
  QString loadError;
  int refs = 0;
  // Sections read but not in the file. A page reads many keys of one section
  // in a row: only a change of section is looked up.
  QStringList missing;
  QSet<QString> missingFolded;
  QString lastSectionRead;
};
QHash<QString, std::shared_ptr<BatchState>> &batches() {
  static QHash<QString, std::shared_ptr<BatchState>> b;
  return b;
}

QString batchKey(const QString &file) { return file.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath(); }

// The last file asked for and its batch: a save or open asks for the same
// file thousands of times in a row, and resolving the path each time would
// cost more than the lookup itself. Cleared whenever a batch begins or ends.
struct LastLookup {
  QString file;
  BatchState *state = nullptr;
  bool valid = false;
};
LastLookup &last() {
  static LastLookup l;
  return l;
}

BatchState *activeBatch(const QString &file) {
  if (batches().isEmpty() || file.isEmpty())
    return nullptr;
  LastLookup &l = last();
  if (l.valid && l.file == file)
    return l.state;
  const auto it = batches().constFind(batchKey(file));
  l.file = file;
  l.state = it == batches().constEnd() ? nullptr : it.value().get();
  l.valid = true;
  return l.state;
}

} // namespace

void WriteIni(const QString &value, const QString &section, const QString &key, const QString &file) {
  PutIniString(section, key, value, file);
}

QString ReadIni(const QString &section, const QString &key, const QString &file) {
  return GetIniString(section, key, file);
}

void PutIniString(const QString &section, const QString &key, const QString &value, const QString &file) {
  if (file.isEmpty())
    return;
  if (BatchState *b = activeBatch(file)) {
    b->ini.write(section, key, value);
    b->dirty = true;
    return;
  }
  // One entry on its own: read, change, write back. A file that exists but
  // cannot be read is not replaced by one that holds only this entry. Values
  // are never logged: some are passwords.
  IniFile ini;
  QString error;
  if (ini.load(file, &error) == IniFile::LoadResult::Unreadable) {
    qWarning().noquote() << "entry" << section << key << "not written:" << error;
    return;
  }
  ini.write(section, key, value);
  if (!ini.save(file, &error))
    qWarning().noquote() << "entry" << section << key << "not written:" << error;
}

QString GetIniString(const QString &section, const QString &key, const QString &file) {
  if (file.isEmpty())
    return {};
  if (BatchState *b = activeBatch(file)) {
    if (section != b->lastSectionRead) {
      b->lastSectionRead = section;
      if (!b->ini.hasSection(section)) {
        const QString folded = section.trimmed().toCaseFolded();
        if (!b->missingFolded.contains(folded)) {
          b->missingFolded.insert(folded);
          b->missing.append(section.trimmed());
        }
      }
    }
    return b->ini.read(section, key);
  }
  IniFile ini;
  ini.load(file);
  return ini.read(section, key);
}

IniBatch::IniBatch(const QString &file) : file_(batchKey(file)) {
  if (file_.isEmpty())
    return;
  last().valid = false;
  auto &slot = batches()[file_];
  if (!slot) {
    slot = std::make_shared<BatchState>();
    slot->unreadable = slot->ini.load(file_, &slot->loadError) == IniFile::LoadResult::Unreadable;
  }
  ++slot->refs;
}

IniBatch::~IniBatch() {
  if (file_.isEmpty())
    return;
  last().valid = false;
  const auto it = batches().find(file_);
  if (it != batches().end() && --it.value()->refs <= 0)
    batches().erase(it);
}

bool IniBatch::commit() {
  error_.clear();
  if (file_.isEmpty()) {
    error_ = T(QStringLiteral("No se ha indicado el archivo"));
    return false;
  }
  const auto it = batches().constFind(file_);
  if (it == batches().constEnd())
    return true;
  BatchState &b = *it.value();
  if (!b.dirty)
    return true;
  // Writing over a file that could not be read would lose whatever it holds
  // beyond the entries of this batch.
  if (b.unreadable) {
    error_ = b.loadError;
    return false;
  }
  if (!b.ini.save(file_, &error_))
    return false;
  b.dirty = false;
  return true;
}

QString IniBatch::errorText() const { return error_; }

QStringList IniBatch::missingSections() const {
  const auto it = batches().constFind(file_);
  return it == batches().constEnd() ? QStringList() : it.value()->missing;
}

bool IniBatch::fileCutShort() const {
  const auto it = batches().constFind(file_);
  return it != batches().constEnd() && it.value()->ini.cutShort();
}
