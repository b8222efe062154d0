// Base of the service tools (console, firmware update, real-time views,
// production tests): a child window of the main window that edits no
// configuration. Like the configuration pages it builds its controls only
// when first needed, and it keeps the activity flag the tools poll by: a tool
// is active from the moment it is shown until it is hidden, and only an
// active tool reads from the unit on its own.
#pragma once

#include "model/PageRegistry.h"

#include <QWidget>

class ToolWindow : public QWidget, public PageWindow {
  Q_OBJECT
public:
  explicit ToolWindow(const QString &name, QWidget *parent = nullptr);

  // PageWindow
  QObject *object() override { return this; }
  void hidePage() override;
  void showPage() override;

  // Builds the controls if they are not built yet and sets their captions.
  void ensureUi();
  bool uiBuilt() const { return built_; }
  // Sets the captions again (nothing until the controls are built).
  void LoadText() override;

  // The tool's `Active` flag.
  bool isActive() const { return active_; }

protected:
  // Creates the controls (once).
  virtual void buildUi() = 0;
  virtual void doLoadText() = 0;
  // Called once the controls are built and captioned.
  virtual void uiReady() {}
  // Called when the tool becomes active or stops being active.
  virtual void activated() {}
  virtual void deactivated() {}

  void showEvent(QShowEvent *e) override;
  void hideEvent(QHideEvent *e) override;

private:
  bool built_ = false;
  bool active_ = false;
};
