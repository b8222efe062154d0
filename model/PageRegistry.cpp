/*
 * Links page names to factories and to the windows made from them. The factories sit in one static
 * map that registerFactory fills; created windows sit in the registry object. window() looks among
 * the created ones first, and only then calls the factory, records the result and runs the hook.
 * page() and forEachPage() go through window(), so a visit also creates the pages it meets.
 */
#include "model/PageRegistry.h"

PageRegistry &PageRegistry::instance() {
  static PageRegistry r;
  return r;
}

// Built on first call, because pages register during static initialisation, whose order across
// source files is not fixed.
std::map<QString, PageRegistry::Factory> &PageRegistry::factories() {
  static std::map<QString, Factory> f;
  return f;
}

bool PageRegistry::registerFactory(const QString &name, Factory factory) {
  if (factory)
    factories()[name] = std::move(factory);
  else
    factories().erase(name);
  return true;
}

PageRegistry::Factory PageRegistry::factoryOf(const QString &name) {
  auto it = factories().find(name);
  return it == factories().end() ? Factory() : it->second;
}

QStringList PageRegistry::registeredNames() {
  QStringList names;
  for (const auto &[name, factory] : factories())
    names << name;
  return names;
}

bool PageRegistry::isRegistered(const QString &name) const { return factories().count(name) > 0; }

// The QPointer turns null once the window's object is deleted, so a stale raw pointer is not
// handed out and window() builds a new one.
PageWindow *PageRegistry::existing(const QString &name) const {
  auto it = created_.find(name);
  if (it == created_.end() || !it->second.object)
    return nullptr;
  return it->second.window;
}

PageWindow *PageRegistry::window(const QString &name) {
  if (PageWindow *w = existing(name))
    return w;
  auto f = factories().find(name);
  if (f == factories().end())
    return nullptr;
  PageWindow *w = f->second();
  Entry &e = created_[name];
  e.window = w;
  e.object = w->object();
  // The entry is filled in before the hook runs, so a hook asking for this name gets this window,
  // not a second one.
  if (hook_)
    hook_(name, w);
  return w;
}

ConfigPageInterface *PageRegistry::page(const QString &name) {
  return dynamic_cast<ConfigPageInterface *>(window(name));
}

QStringList PageRegistry::order(PageOrder o) {
  switch (o) {
  case PageOrder::Clear:
    return {"Caudal", "CTimer",  "E_Analog", "E_Math",    "E_Digital", "General", "Grupos",
            "LTimer", "WTimer",  "MTimer",   "E_MODBUS",  "Macros",    "GPRS",    "Flags",
            "Pavetra", "E_Aux",  "E_OneWire", "Aut_Voz", "CONF_MODBUS"};
  case PageOrder::LoadAfterDownload: {
    QStringList l = order(PageOrder::Clear);
    l.removeAll("Aut_Voz");
    return l;
  }
  case PageOrder::Files:
    return {"E_Analog", "Caudal", "E_Digital", "CTimer", "WTimer", "MTimer", "LTimer", "General",
            "Grupos",   "Macros", "GPRS",      "Flags",  "E_Math", "Aut_Voz", "CONF_MODBUS", "E_OneWire"};
  case PageOrder::Hide:
    return {"E_Analog", "E_Math",  "Caudal",       "E_Digital", "CTimer", "WTimer", "MTimer", "LTimer",
            "General",  "Grupos",  "Macros",       "T_Real_Orlan", "Firm", "Terminal", "GPRS",  "Flags",
            "Pavetra",  "E_Aux",   "Test",         "TestOstrel", "E_OneWire", "Aut_Voz", "CONF_MODBUS",
            "E_MODBUS"};
  }
  return {};
}

void PageRegistry::forEachPage(PageOrder o, const std::function<void(const QString &, ConfigPageInterface &)> &fn) {
  for (const QString &name : order(o))
    if (ConfigPageInterface *p = page(name))
      fn(name, *p);
}

void PageRegistry::setCreatedHook(std::function<void(const QString &, PageWindow *)> hook) { hook_ = std::move(hook); }

void PageRegistry::destroyAll() {
  // Emptied before deleting, so a destructor that calls the registry cannot disturb the loop. A
  // window already deleted along with another has a null QPointer and is skipped.
  auto created = std::move(created_);
  created_.clear();
  for (auto &[name, e] : created)
    if (e.object)
      delete e.object.data();
}
