/*
 * Builds a tool's controls once, on first need, and turns Qt's show and hide events into one
 * activated or deactivated call per real change.
 */
#include "service/ToolWindow.h"

#include "shell/PageForm.h"

ToolWindow::ToolWindow(const QString &name, QWidget *parent) : QWidget(parent) { setObjectName(name); }

void ToolWindow::hidePage() { hidePageWithFrame(this); }

void ToolWindow::showPage() {
  ensureUi();
  showPageAtCorner(this);
}

void ToolWindow::ensureUi() {
  if (built_)
    return;
  // Set first, so a call back into ensureUi during building returns at once.
  built_ = true;
  buildUi();
  doLoadText();
  uiReady();
}

void ToolWindow::LoadText() {
  if (built_)
    doLoadText();
}

void ToolWindow::showEvent(QShowEvent *e) {
  ensureUi();
  QWidget::showEvent(e);
  if (!active_) {
    active_ = true;
    activated();
  }
}

void ToolWindow::hideEvent(QHideEvent *e) {
  QWidget::hideEvent(e);
  if (active_) {
    active_ = false;
    deactivated();
  }
}
