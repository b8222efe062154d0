// What the three production-test pages share: the same controls, the reading
// of the unit's test values, the GSM check, the serial-number allocation and
// write, and the verdict. Each page adds only its own sequence of checks (and
// a control or two).
//
// A run goes on from the click on "Iniciar Test" to its verdict, waiting on
// the unit with the window events pumped; every failed check shows its own
// message and marks the run as failed, and the run goes on to the end. A run
// belongs to the connection it started on: when that connection closes, is
// lost or is replaced before the run lets it go, the run ends there, failed,
// and sends nothing more to any unit. The
// texts of these pages are Spanish only: nothing passes through the language
// service, and their message boxes carry the title "Corvane".
#pragma once

#include "link/DeviceInfo.h"
#include "service/ToolWindow.h"

#include <QDate>
#include <QString>
#include <QWidget>
#include <array>
#include <bitset>

class DigitBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The values of the last good reading ("#F4" answered "#0B", fields 2 to 11).
// A field whose text does not fit its type reads 0 and is marked: a check
// that reads it fails naming it, and a field no check reads is ignored.
struct TestReading {
  enum Field { FInputs, FWord3, FA0, FA1, FA2, FA3, FWord8, FChargeVoltage, FGsmStatus, FWord11, FieldCount };
  qint16 Inputs = 0; // input bits (bit 8 the mains-failure input on TestOstrel)
  qint16 Word3 = 0;
  std::array<float, 4> A{}; // analog readings (volts where the page scales them)
  qint16 Word8 = 0;
  float ChargeVoltage = 0;
  qint16 GsmStatus = 0;
  qint16 Word11 = 0;
  std::bitset<FieldCount> unfit; // fields whose text did not fit
  std::array<QString, FieldCount> text; // each field as the unit sent it

  static const char *name(Field f);
};

// Where a run takes today's date (for serial numbers) and how long its waits
// really last. The PC's clock unless a test installs its own.
class RunClock {
public:
  virtual ~RunClock() = default;
  virtual QDate today() const { return QDate::currentDate(); }
  // The real length of a wait the sequence asks for in milliseconds.
  virtual qint32 length(qint32 ms) const { return ms; }
};

class ProductionTest : public ToolWindow {
  Q_OBJECT
public:
  ~ProductionTest() override;

  // "Iniciar Test": one run, while connected, no run goes on and no other
  // window's operation holds the link.
  void Command1_Click();
  // "Iniciar/ Parar Comunicacion": the general page's connection request.
  void Command2_Click();
  // Every second from the window's creation: the buttons follow the
  // connection, the supply voltage (and serial) of the connected unit shown.
  void Timer1_Timer();

  // Whether a run of any test page is going on (they share the one link).
  static bool runInProgress();
  // Whether a finished run's close of its connection is still to be carried
  // out (the general page's next tick does it): no run starts meanwhile.
  static bool releasePending();
  const TestReading &lastReading() const { return reading_; }

  // nullptr: the PC's clock again.
  static void setClock(const RunClock *clock);

  // The per-user serial counter: application, section, key.
  static constexpr const char *CounterApp = "TestPellik";
  static constexpr const char *CounterSection = "NS";
  static constexpr const char *CounterKey = "NS";
  // Message-box title of these pages.
  static constexpr const char *Title = "Corvane";
  // A run whose connection ended or changed under it: its message and status.
  static constexpr const char *Interrupted = "Test interrumpido: la comunicacion termino o cambio";

protected:
  ProductionTest(const QString &name, QWidget *parent);

  // ---- What each page fills in.
  // Adds the page's own controls to the frame's grid: row 0 above the
  // buttons, ExtraRow below the GSM bar, column 2 beside everything.
  virtual void buildExtras(QGridLayout *grid) { Q_UNUSED(grid); }
  static constexpr int ExtraRow = 6;
  // The page's sequence, between the cleared start and the end of the run.
  virtual void runSequence() = 0;
  // Analog readings in volts (field x 0.0024475) rather than as sent.
  virtual bool scalesAnalog() const = 0;
  // Whether a unit that reports `serial` has no serial number yet.
  virtual bool unitHasNoSerial(const QString &serial) const = 0;
  // Whether the timer shows the unit's serial (else only the run's end does).
  virtual bool tickShowsSerial() const { return true; }

  // ---- Steps of a run. Every one that waits pumps the window events, and
  // ends the run when its page is gone or its connection ended.
  void status(const QString &text);
  // Ends early when the run's connection does.
  void wait(qint32 ms);
  // Sends a command (reply time-out 1000 ms); true when the unit accepted it
  // (the reply begins "#BE1").
  bool send(const QString &command);
  // The run's first settings command: a refusal fails the run, and the caller
  // skips the steps that need it.
  bool gate(const QString &command);
  // One reading into lastReading(); false (a failed check, told) when the
  // unit gave no good "#0B" reply: the checks that needed it are not judged.
  bool ReadTestValues();
  // Whether the last reading's `field` fits; else a failed check naming it,
  // and the check that reads it is not judged.
  bool fits(TestReading::Field field);
  void fail(const QString &message);
  // `text` followed by the reading as the unit's number text (" 84", " 4.7").
  static QString withReading(const QString &text, int reading);
  static QString withReading(const QString &text, float reading);
  // "Error en S<output>, se esperaba <expected>, lectura= <Inputs>" unless
  // the inputs read `expected`.
  void checkInputs(int output, int expected);
  // A prompt to the operator, answered with OK.
  void tell(const QString &message);
  // Takes the next serial counter and forms the run's serial; a counter that
  // cannot be stored back fails the run and forms none (the next unit would
  // get the same serial).
  void allocateSerial();
  // "Tension de bateria demasiado baja" when this run's information read
  // gave a supply below 5 V; a failed check when it gave none.
  void batteryCheck();
  void gsmCheck();
  void writeSerial();
  // Asks the general page to close the connection (its next tick does). From
  // here the run expects its connection to end and sends nothing more.
  void releaseConnection();
  void verdict();

  const TestReading &reading() const { return reading_; }
  const RunClock &clock() const;

  QLabel *LabelTest = nullptr;

private:
  void buildUi() override;
  // The texts are Spanish only: set once, when the controls are built.
  void doLoadText() override {}
  void setButtons();

  // The unit's information as read in this run (cleared when a run starts).
  void readRunInfo();

  // After every wait: the page still there (else the run unwinds without
  // touching it) and, until the run lets it go, its connection still in force.
  // Static, as the page may be gone: nothing of it is touched before the
  // running page is known to be there.
  static void goOn();
  // Whether the connection the run started on is still the one in force.
  bool connectionHolds() const;
  // Whether the run may send to the unit now (its connection in force).
  static bool mayTalk();
  // The end of a run whose connection ended or changed under it.
  void interrupted();

  TestReading reading_;
  DeviceInfoRecord info_; // what the unit reported in this run
  bool infoAnswered_ = false; // the run's first information read got an answer
  bool failed_ = false;  // the run's failure flag
  QString newSerial_;    // the serial allocated in this run, "" until then
  quint64 runConnection_ = 0; // Comms::connectionNumber() when the run started
  quint64 released_ = 0;      // the connection this page's last run let go (0: none)

  QLabel *Titulo = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
  QGroupBox *Frame3 = nullptr;
  QPushButton *Command1 = nullptr, *Command2 = nullptr;
  DigitBox *DigitVin = nullptr, *DigitSerial = nullptr;
  QProgressBar *ProgressBar1 = nullptr;
  QTimer *Timer1 = nullptr;
};
