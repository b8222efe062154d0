// The main window: the program's frame and start-up window. Its start-up sets
// the edition values, caption, icon and frame, loads the language service,
// reads the per-user settings (asking for the language on the first run),
// builds the navigation tree and creates every configuration page, cleared and
// hidden. Closing it stores the two settings, releases the link and ends the
// program without asking anything. It also owns the whole-file operations.
#pragma once

#include <QMainWindow>
#include <QSize>
#include <functional>
#include <optional>

class QDockWidget;
class QMdiArea;
class QMdiSubWindow;
class QTreeWidget;
class QTreeWidgetItem;
class PageWindow;

class Main final : public QMainWindow {
  Q_OBJECT
public:
  explicit Main(QWidget *parent = nullptr);
  ~Main() override;

  // The main window of the running program, if any.
  static Main *instance();

  // Writes the whole configuration to ConfFile in one go. False (the user has
  // been told, the old file is untouched) when it could not be written.
  bool SaveConf();
  // Reads the whole configuration from ConfFile when its marker is right; all
  // or nothing: false (the user has been told) leaves the model and the pages
  // as they were. A file that ends in the middle of a line, or lacks sections
  // the pages read, is opened, and the user is told which sections were missing.
  bool RestoreConf();

  // The client area in which the pages are shown; every page fits it.
  static constexpr QSize ClientSize{1000, 700};

  QTreeWidget *Tree() const { return tree_; }
  QMdiArea *clientArea() const { return mdi_; }

  // The click on a node, by its key: hides every page and shows the one the
  // key names. Ignored while the tree is disabled.
  void NodeClick(const QString &key);

  // How the shut-down releases the device link's serial port (nothing is sent
  // to the unit or the modem). main() sets it; unset, nothing is released.
  static void setLinkRelease(std::function<void()> release);

  // "ComPort" stored at shut-down when the general page has no port selected
  // and no earlier value is stored (no serial port was found).
  static constexpr const char *ComPortFallback = " 1";

protected:
  void closeEvent(QCloseEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *e) override;

private:
  void startUp();
  void readSettings();
  void adopt(const QString &name, PageWindow *w);
  QMdiSubWindow *frame(QWidget *page);
  void shutDown();
  void itemClicked(QTreeWidgetItem *item);

  QMdiArea *mdi_ = nullptr;
  QDockWidget *panel_ = nullptr;
  QTreeWidget *tree_ = nullptr;
  bool shutDown_ = false;
};

// The firmware page switches the navigation off while it sends an image.
void setNavigationEnabled(bool enabled);

// The numeric value of a per-user setting text: a decimal number after any
// leading blanks, 0 when the text does not begin with one; nothing when it is
// outside the 16-bit range (the caller keeps its value).
std::optional<qint16> SettingNumber(const QString &text);
