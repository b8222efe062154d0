// Baseline of the start-up benchmark: a bare Qt window of the main window's
// layout (a docked tree beside an MDI area of the pages' client size, fixed
// frame), nothing else. Prints "shown" at its first paint and ends.
#include "ShownProbe.h"

#include <QApplication>
#include <QDockWidget>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QTreeWidget>

int main(int argc, char **argv) {
  QApplication a(argc, argv);
  QMainWindow w;
  w.setWindowTitle(QStringLiteral("Baseline"));
  auto *mdi = new QMdiArea(&w);
  mdi->setFrameShape(QFrame::NoFrame);
  mdi->setFixedSize(1000, 700);
  w.setCentralWidget(mdi);
  auto *dock = new QDockWidget(&w);
  dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
  dock->setTitleBarWidget(new QWidget(dock));
  auto *tree = new QTreeWidget(dock);
  tree->setHeaderHidden(true);
  tree->setMinimumWidth(200);
  dock->setWidget(tree);
  w.addDockWidget(Qt::LeftDockWidgetArea, dock);
  w.layout()->setSizeConstraint(QLayout::SetFixedSize);
  new ShownProbe(&w);
  w.show();
  return a.exec();
}
