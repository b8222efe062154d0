// The pages and tool windows, known by name, and the fixed orders in which the
// start-up, the download, the configuration files and the navigation visit
// them. Pages register a factory by name; a page whose subsystem is not built
// yet is simply skipped by every visit.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

// Window operations shared by configuration pages and tool windows.
class PageWindow {
public:
  virtual ~PageWindow() = default;
  virtual QObject *object() = 0;
  virtual void hidePage() = 0;
  // Shows the window modelessly and moves it to the top-left corner of the
  // client area.
  virtual void showPage() = 0;
  // Applies the window's captions in the language in force. A tool window
  // that translates captions does it here (its caption timer calls this), so
  // the language-table test reaches every window's texts.
  virtual void LoadText() {}
};

// A field that its page shows refused: the page's own check painted it so.
struct RefusedField {
  QString page;    // the page as the user finds it, in the language in force
  int record = -1; // channel, timer or group; -1: the page has none
  int slot = -1;   // alarm configuration; -1: none
  QString caption; // the field's caption
  QString text;    // what the field holds
};

// The interface every configuration page offers.
class ConfigPageInterface : public PageWindow {
public:
  // Runs the page's field checks and gives the fields they refuse, with those
  // of records no longer shown that still hold a refused value. A page that
  // was never shown has none: its values are the model's.
  virtual QList<RefusedField> refusedFields() { return {}; }
  virtual void ChangeIndex(qint16 newIndex) = 0;
  virtual void Clear() = 0;
  virtual void LoadData() = 0;
  virtual void SaveConf() = 0;
  // False when an entry of the file could not be taken; `failedEntry` then
  // names it ("SECTION / KEY") for the message to the user.
  virtual bool RestoreConf(QString *failedEntry = nullptr) = 0;
  // A configuration file was opened: the status of a transfer with the unit
  // no longer speaks of what the page holds, and goes, as at a new connection.
  virtual void clearTransferStatus() {}
};

enum class PageOrder {
  Clear,        // start-up and download: Clear, then hide at start-up
  LoadAfterDownload,
  Files,        // SaveConf / RestoreConf
  Hide,         // every window the navigation hides before showing one
};

class PageRegistry {
public:
  using Factory = std::function<PageWindow *()>;

  static PageRegistry &instance();

  // Called from a static object of each page's source file. An empty factory
  // takes the name out again.
  static bool registerFactory(const QString &name, Factory factory);
  // The factory registered under `name`, empty when none (tests put stand-in
  // pages in place of the real ones and back).
  static Factory factoryOf(const QString &name);

  bool isRegistered(const QString &name) const;
  // Every registered page and tool window, by name.
  static QStringList registeredNames();
  // The window, created on first use; nullptr when no such page is built.
  PageWindow *window(const QString &name);
  ConfigPageInterface *page(const QString &name);
  // The window if it was already created, without creating it.
  PageWindow *existing(const QString &name) const;

  static QStringList order(PageOrder o);
  // Visits the registered configuration pages of `o` in order.
  void forEachPage(PageOrder o, const std::function<void(const QString &, ConfigPageInterface &)> &fn);

  // Called whenever a window is created, so the main window can adopt it.
  void setCreatedHook(std::function<void(const QString &, PageWindow *)> hook);

  // Deletes every created window (tests, shut-down).
  void destroyAll();

private:
  struct Entry {
    Factory factory;
    PageWindow *window = nullptr;
    QPointer<QObject> object;
  };
  static std::map<QString, Factory> &factories();
  std::map<QString, Entry> created_;
  std::function<void(const QString &, PageWindow *)> hook_;
};

#define OSTREL_REGISTER_PAGE(Name, Class)                                                          \
  namespace {                                                                                      \
  const bool registered_##Class = PageRegistry::registerFactory(Name, [] { return new Class(); }); \
  }
