// What the two real-time views share: the title and clock labels, the 500 ms
// poll of the unit's live values while the view is shown and a connection is
// open, the LED strips, the digit rows and the math frames.
//
// A display shows a value only while it is current: carried, in a form that
// fits, by the last poll of the open connection. A value a poll did not get
// (a silent unit, a field out of range), and every value, name and unit once
// the connection is gone, shows blank, and the clock label says why; nothing
// of one unit is shown as another's, nor after its connection.
//
// A poll tick never nests: a tick that comes while an earlier one, or any
// other operation of the device link, still waits for the unit does nothing on
// the wire and only shows the live data again. The timer runs only while the
// view is shown, so a hidden view costs nothing.
#pragma once

#include "link/Comms.h"
#include "model/Model.h"
#include "service/ToolWindow.h"

#include <QList>
#include <functional>

class DigitBox;
class LedMedio;
class QGridLayout;
class QGroupBox;
class QLabel;
class QTimer;
class QVBoxLayout;

class RealTimeView : public ToolWindow {
  Q_OBJECT
public:
  explicit RealTimeView(const QString &name, QWidget *parent = nullptr);

  // The 500 ms tick: captions, then (shown and connected) one poll of the
  // unit and the displays; public so tests can tick.
  void Timer1_Timer();

  // "RTC: " and the unit's clock in the PC's general date and time format:
  // no date part for a clock never read, no time part at midnight.
  static QString rtcText();

protected:
  // What a poll does before the reads (the output switches); false leaves
  // the rest of the tick to a later one.
  virtual void beforeReads() {}
  // Copies the live data of the model into the displays: the current
  // values (current()), blank for the rest.
  virtual void showValues() = 0;
  // The connection is gone or a new one starts: requests that were waiting
  // for the link (a ticked switch) go with it.
  virtual void dropRequests() {}

  // A value the last poll of the open connection read in a form that fits:
  // element `i` of a table's marks (AppState::LiveRead), or a single value's
  // mark.
  static bool current(quint32 marks, int i) { return app().CommStarted && isRead(marks, i); }
  static bool current(bool mark) { return app().CommStarted && mark; }
  // A value's text while it is current, blank otherwise.
  static QString valueText(bool isCurrent, const QString &text) { return isCurrent ? text : QString(); }
  // The clock label: the unit's clock while it is current, else why not.
  void showClock();

  void activated() override;
  void deactivated() override;
  void uiReady() override;

  // ---- Building blocks ----
  // The view's layout, of a fixed size, with its top row already in it: the
  // clock label RTCText at the left and the title Titulo in the middle.
  QVBoxLayout *viewLayout();
  // "I0", "I1", ...
  static QStringList numbered(const QString &prefix, int count);
  // A row of `count` LEDs under their captions, item 0 at the right end;
  // LEDs named `ledName` & i, captions `labelName` & i.
  struct LedStrip {
    QList<LedMedio *> leds;
    QList<QLabel *> labels;
  };
  static LedStrip ledStrip(QGridLayout *grid, int row, int firstColumn, int count, const char *ledName,
                           const char *labelName, const QStringList &captions);
  // A digit display with its place holders and format, blank until a
  // value is shown.
  static DigitBox *digit(QWidget *parent, const QString &name, int places, bool decimal);
  // A value row: name label, digit display, unit label (any may be null),
  // from `column` on; the labels are bound to the display. With `blankName`
  // the labels show names and units the unit sends: they get room for the
  // usual lengths so that the view keeps its size from one unit to the next,
  // and the display reads as what `blankName` gives while no name is shown.
  static void valueRow(QGridLayout *grid, int row, int column, QLabel *name, DigitBox *value, QLabel *unit,
                       const std::function<QString()> &blankName = {});
  static QLabel *label(QWidget *parent, const QString &name, const QString &text);
  // "RTCText", of a fixed size that holds any clock text: the clock changes
  // every tick, and a label of changing size would lay the whole view out
  // again (and paint it) each time.
  static QLabel *clockLabel(QWidget *parent);

  // Red for a set bit, unlit for a clear one.
  static void showBit(LedMedio *led, bool on);
  // The number a text holds, as StrNum writes it; false (the display keeps
  // its text) when the text holds no number.
  static bool showNumberText(DigitBox *box, const QString &text);

  // The math channels and registers, built into `parent`'s layout by the
  // views and shown only when the unit has the math capability.
  struct MathFrames {
    QGroupBox *FrameCMat = nullptr, *FrameRMat = nullptr;
    QList<QLabel *> Label_MAT_Name, Label_MAT_Unit, Label_RMAT_Name;
    QList<DigitBox *> Digit_MAT, Digit_RMAT;
  };
  // `registerColumns`: the registers in that many columns.
  static MathFrames mathFrames(QWidget *parent, int registerColumns);
  static void showMath(const MathFrames &m);

  QLabel *Titulo = nullptr;
  QLabel *RTCText = nullptr;
  QTimer *Timer1 = nullptr;

private:
  bool polling_ = false;
  bool liveShown_ = false; // the displays show a connection's values
  // Blanks what the displays show of a connection that is gone.
  void showGone();
  // The connection ended: blank at once, shown or hidden.
  void connectionGone();
};
