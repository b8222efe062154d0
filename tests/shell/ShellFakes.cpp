/*
 * Swaps the registered page factories for pages that record their calls, so a test can read back
 * who was called and in which order. PageSwap's constructor saves each factory it replaces and its
 * destructor registers them again. Between the two, every fake writes to one shared log, keeps its
 * text in the application model and refuses a restore when its name is in a shared set. Both the
 * log and the set are emptied at each end of a swap.
 */
#include "ShellFakes.h"

#include "model/Ini.h"

#include <QVBoxLayout>

QStringList &fakeLog() {
  static QStringList l;
  return l;
}

QSet<QString> &fakeRestoreFails() {
  static QSet<QString> s;
  return s;
}

QStringList allPageNames() {
  QStringList names = PageRegistry::order(PageOrder::Clear);
  for (const QString &n : PageRegistry::order(PageOrder::Hide))
    if (!names.contains(n))
      names << n;
  return names;
}

QString &FakePage::field(const QString &name) {
  // The position in the combined name list picks the channel, so each listed name has its own
  // text: CTimer, second in the clear order, uses channel 1. An unlisted name gives -1, raised to
  // 0, and shares the first page's text.
  const int i = allPageNames().indexOf(name);
  return app().ModbusChannels[std::max(0, i)].Nombre;
}

FakePage::FakePage(const QString &name, bool clearLoads) : ConfigPage(name), clearLoads_(clearLoads) {
  markUiBuilt();
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("Value"));
  auto *l = new QVBoxLayout(this);
  l->addWidget(edit_);
  resize(300, 200);
}

void FakePage::hidePage() {
  fakeLog() << QStringLiteral("hide:") + pageName();
  ConfigPage::hidePage();
}

void FakePage::showPage() {
  fakeLog() << QStringLiteral("show:") + pageName();
  ConfigPage::showPage();
}

void FakePage::doChangeIndex(qint16 i) { fakeLog() << QStringLiteral("ChangeIndex:%1:%2").arg(pageName()).arg(i); }

void FakePage::doClear() {
  fakeLog() << QStringLiteral("Clear:") + pageName();
  field(pageName()).clear();
}

void FakePage::doLoadData() { edit_->setText(field(pageName())); }

void FakePage::doStoreData() {
  ++stores;
  field(pageName()) = edit_->text();
}

void FakePage::doSaveConf() {
  fakeLog() << QStringLiteral("SaveConf:") + pageName();
  WriteIni(field(pageName()), pageName().toUpper(), QStringLiteral("V"), app().ConfFile);
}

bool FakePage::doRestoreConf(QString *failedEntry) {
  fakeLog() << QStringLiteral("RestoreConf:") + pageName();
  const QString v = ReadIni(pageName().toUpper(), QStringLiteral("V"), app().ConfFile);
  // Checked before the field is assigned, so a refused restore leaves the model's text as it was.
  if (fakeRestoreFails().contains(pageName())) {
    if (failedEntry)
      *failedEntry = pageName().toUpper() + QStringLiteral(" / V");
    return false;
  }
  field(pageName()) = v;
  return true;
}

PageSwap::PageSwap(const QStringList &keepReal) {
  // Pages already built must go first, or the registry could still hand out an instance of the
  // replaced factory.
  PageRegistry::instance().destroyAll();
  for (const QString &n : allPageNames()) {
    if (keepReal.contains(n) && PageRegistry::instance().isRegistered(n))
      continue;
    saved_[n] = PageRegistry::factoryOf(n);
    const bool clearLoads = n != QLatin1String("Pavetra");
    PageRegistry::registerFactory(n, [n, clearLoads] { return new FakePage(n, clearLoads); });
  }
  fakeLog().clear();
  fakeRestoreFails().clear();
}

PageSwap::~PageSwap() {
  PageRegistry::instance().destroyAll();
  for (auto &[n, f] : saved_)
    PageRegistry::registerFactory(n, f);
  fakeLog().clear();
  fakeRestoreFails().clear();
}
