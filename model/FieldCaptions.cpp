/*
 * Maps a page and field name to the caption, and optional group, that the user sees. Declarations
 * fill one shared table with untranslated text; translation happens at lookup, so the result
 * follows the current language.
 */
#include "model/FieldCaptions.h"

#include "model/Lang.h"

#include <map>
#include <utility>

namespace {
using Key = std::pair<QString, QString>;

struct Entry {
  QString caption, group;
};

// Built on the first call, so declarations made during static initialisation of other files find
// it ready.
std::map<Key, Entry> &table() {
  static std::map<Key, Entry> t;
  return t;
}

QString shown(const QString &source) {
  QString s = T(source).trimmed();
  if (s.endsWith(u':'))
    s.chop(1);
  return s.trimmed();
}
} // namespace

bool declareFieldCaptions(const char *page, std::initializer_list<FieldCaption> fields) {
  // Declaring the same page and field again replaces the earlier entry.
  for (const FieldCaption &f : fields)
    table()[{QString::fromUtf8(page), QString::fromUtf8(f.field)}] = {QString::fromUtf8(f.caption),
                                                                       QString::fromUtf8(f.group)};
  return true;
}

QString fieldCaptionSource(const QString &page, const QString &field) {
  const auto it = table().find({page, field});
  return it == table().end() ? QString() : it->second.caption;
}

QString fieldCaptionText(const QString &page, const QString &field) {
  const auto it = table().find({page, field});
  // An undeclared field shows its own name, whereas fieldCaptionSource gives an empty string.
  if (it == table().end())
    return field;
  const Entry &e = it->second;
  return e.group.isEmpty() ? shown(e.caption) : shown(e.group) + QLatin1String(", ") + shown(e.caption);
}

QList<DeclaredFieldCaption> declaredFieldCaptions() {
  QList<DeclaredFieldCaption> out;
  // The map's order applies: by page, then field, not by declaration.
  for (const auto &[key, e] : table())
    out.append({key.first, key.second, e.caption, e.group});
  return out;
}
