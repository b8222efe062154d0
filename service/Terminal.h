// The device console: console commands and hand-typed frames for the unit,
// its trace switched on and off, and everything the unit sends shown as it
// arrives in a log that can be cleared and saved as Rich Text.
#pragma once

#include "service/ToolWindow.h"

#include <QString>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class Terminal final : public ToolWindow {
  Q_OBJECT
public:
  explicit Terminal(QWidget *parent = nullptr);

  // Scrolls `rtb` so that its vertical scroll position becomes `position`
  // (kept within the scroll bar's range).
  static void SetVerticalScrollPos(QPlainTextEdit *rtb, int position);

  // The log as shown: every character received, line ends as "\n".
  const QString &logText() const { return log_; }
  // A log that grows past `max` characters loses its oldest text down to
  // `keep` (whole lines where a line end is near), so a chatty unit cannot
  // exhaust the memory. By default 4 Mi and 3 Mi characters.
  void setLogLimits(qsizetype max, qsizetype keep);

  void EnviarBut_Click();
  void TramaBut_Click();
  void TraceEnable_Click();
  void TraceDisable_Click();
  void BorrarBut_Click();
  void SaveBut_Click();
  // The reader: drains what the unit sent while the console is active and
  // a connection is open.
  void Timer1_Timer();

protected:
  void buildUi() override;
  void doLoadText() override;

private:
  void send(const QString &text);
  // Adds received characters to the log (line ends made one "\n").
  void append(const QString &chars);
  void trim();
  void updateButtons();

  QGroupBox *EnviarFrame = nullptr;
  QLineEdit *TextComando = nullptr;
  QPushButton *EnviarBut = nullptr;
  QLineEdit *TextTrama = nullptr;
  QPushButton *TramaBut = nullptr;
  QPushButton *TraceEnable = nullptr;
  QPushButton *TraceDisable = nullptr;
  QPlainTextEdit *TextWin = nullptr;
  QPushButton *BorrarBut = nullptr;
  QPushButton *SaveBut = nullptr;
  QTimer *Timer1 = nullptr;

  QString log_;
  qsizetype maxLog_ = 4 * 1024 * 1024;
  qsizetype keepLog_ = 3 * 1024 * 1024;
  bool crSeen_ = false;   // the last character received was a CR
  bool reading_ = false;  // a tick is draining the port
};
