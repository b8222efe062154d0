// The channel-page pattern: a page that shows one channel of a channel table
// (`Index`) and one of its alarm slots (`ConfIndex`) at a time, with the
// alarm group every channel page shares: the slot options "Configuracion 0"
// to "Configuracion 3", enable / restore / resend, the notification choice
// (GPRS before "SMS y voz" before "SMS" when a record holds several), the
// alarm text, the page's threshold boxes, "Siempre" with the two times and
// the seven day boxes, the flag condition, and the action buttons (through
// EditActions). The base also holds the enabling rule, the 1000 ms numeric
// check of the threshold boxes, StoreData / LoadData of the slot fields, and
// the file scheme: one section "<WORD> <n>" per channel, the channel's name
// and unit keys first, then the page's own keys, then per slot the slot keys
// ("HABIL( 0)") and the action keys ("ACTHI( 0 7)"), each entry read on its
// own.
//
// The channel's name and unit
// ---------------------------
// Where the page's record has `Nombre` (and `Unidad`), the base holds them
// whole: the box `Nombre` in the frame `FrameNombre` ("Nombre", the tool tip
// "Nombre de la señal", `nameMax` typed) at row 0, column 0 of the page's
// area, and the box `Unidad` in `FrameUnidad` ("Unidad", "Unidad de medida de
// la señal", `unitMax` typed) at row 0, column 1, built before buildChannel
// (so they come first in the tab order), captioned before channelText, loaded
// and stored before loadChannel / storeChannel, and saved and restored as
// "NOMBRE" and "UNIDAD" before saveChannel / restoreChannel. A page only
// places its own frames around them (and may size or connect the boxes).
//
// How a page plugs in
// -------------------
//   class E_Digital final : public ChannelPageOf<&AppState::DigitalInputs> {
//   public:
//     E_Digital();   // ChannelPageOf(def) with the page's ChannelPageSpec
//   protected:
//     void clearTable() override;                       // ClearDigitalInputs(app())
//     void buildChannel(QGridLayout *area) override;    // its own frames, in `area`
//     void channelText() override;                      // their captions
//     void loadChannel(int i) override;                 // record i into them
//     void storeChannel(int i) override;                // them into record i
//     void saveChannel(const PageSection &s, int i) override;  // its own keys
//     void restoreChannel(SectionReader &r, int i) override;
//   };
//   OSTREL_REGISTER_PAGE("E_Digital", E_Digital)
//
// The definition names the file section word, the title text (translated, then the
// channel number), the number of channels and slots, the threshold boxes
// with their captions and keys, whether the page has the third action list
// and the flag condition, and the note below the alarm frame. Helpers:
// patternThresholds (the four threshold boxes of most pages), framedTextBox
// and setFrameCaption (a text box in a frame of its own, as the name's),
// InterfaceOptions (option buttons with codes: SelInterfaz) and onOffOptions,
// unitTextBox (a text box for a unit line). Optional hooks: tickChannel (the
// page's own periodic checks, before the threshold boxes'), thresholdText /
// thresholdFromText / thresholdStale (how a threshold shows and reads; the
// flow page scales them), and doClear / doChangeIndex / doLoadData (call the
// base's).
//
// Number boxes, the thresholds and the page's own, are shown and taken
// through shell/NumberBox.h: a box shows a text that reads back as its
// value and is read only when it was edited, so a visit changes nothing.
//
// As every ConfigPage, the controls are built on first need; until then
// Clear, ChangeIndex, SaveConf and RestoreConf work on the model alone and the
// hooks that touch controls (buildChannel, channelText, loadChannel,
// storeChannel, tickChannel) are not called.
#pragma once

#include "model/Model.h"
#include "shell/ConfigPage.h"
#include "shell/PageSection.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QTimer;
class WeekDayBoxes;

// The number fields of an alarm slot that a page can show in a box.
enum class SlotValue { Minimo, Maximo, Histeresis, Persist, Rearm };

// One alarm slot of any channel record, field by field.
struct AlarmSlot {
  bool &Habil, &Rest, &Renv, &SMS, &Voz, &GPRS;
  QString &Texto;
  float &Minimo, &Maximo, &Histeresis, &Persist, &Rearm;
  bool &Siempre;
  QTime &Inicio, &Final;
  quint8 &Semana;
  qint16 &Flag;
  ActionList &ActHi, &ActLo, &ActNo;

  float &value(SlotValue v);

  template <int N> static AlarmSlot of(AlarmFields<N> &r, int s) {
    return {r.Habil[s],   r.Rest[s],    r.Renv[s],       r.SMS[s],     r.Voz[s],   r.GPRS[s],    r.Texto[s],
            r.Minimo[s],  r.Maximo[s],  r.Histeresis[s], r.Persist[s], r.Rearm[s], r.Siempre[s], r.Inicio[s],
            r.Final[s],   r.Semana[s],  r.Flag[s],       r.ActHi[s],   r.ActLo[s], r.ActNo[s]};
  }
};

// A threshold box of the alarm group ("Parametros de consigna").
struct ThresholdBox {
  SlotValue value;
  const char *box;     // object name of the text box: "Minimo"
  const char *label;   // object name of its label: "Label101"
  const char *caption; // "Minimo:"
  const char *key;     // file key word without "(": "MINIMO"
  bool translated = true;
  const char *check = "float"; // kind of the box's numeric check (CheckText)
};

// The four threshold boxes of the pattern, in the order of their file keys:
// "Minimo:", "Maximo:", "Histeresis:" and "Persisten:" (PERSISTENCIA).
std::vector<ThresholdBox> patternThresholds();

// What a channel page is, besides its own fields.
struct ChannelPageSpec {
  const char *name;    // registry and object name: "E_Digital"
  const char *section; // file section word: "DIGITAL"
  const char *title;   // source text of the title, before StrNum(Index)
  const char *caption = nullptr; // source text of the window caption; none when null
  int channels = 0;    // records 0..channels-1: Clear, the files, ChangeIndex
  int slotCount = SlotsUsed4; // 4, or 1 (Config1..Config3 shown disabled)
  std::vector<ThresholdBox> thresholds; // in the order of the file keys
  bool normalList = true;    // third action list (BotonNormal, ActNo, "ACTNO(")
  bool flagCondition = true; // flag list (FlagCombo, Flag, "FLAG(")
  const char *notice = nullptr; // source text of the note below the alarms
  bool noticeShown = false;     // the note and its "*" beside "Persist" shown
  bool noticeMarksPersist = true; // false: a note of another field, no "*"
  int nameMax = 19, unitMax = 9, textMax = 49; // typing limits
  // Restore stops at the first entry that does not convert (the page still
  // shows what the model then holds); else each entry is skipped on its own.
  bool restoreStopsAtFailure = false;
};

// The option buttons of an interface choice, each with its code. The code of
// the option last selected is the page's `SelInterfaz`.
class InterfaceOptions : public QObject {
public:
  explicit InterfaceOptions(QGroupBox *frame);

  QRadioButton *add(const char *name, const char *caption, qint16 code, bool enabled = true);
  void loadText();
  // Selects the option of `code` as its click does (onSelect runs even when
  // it was selected). A code no option has shows no option selected, and
  // selected() is then empty, so that storing keeps the record's code.
  void select(qint16 code);
  std::optional<qint16> selected() const { return sel_; }
  QRadioButton *option(qint16 code) const;
  // Runs after every selection, by a click or by select().
  std::function<void(qint16)> onSelect;

private:
  struct Option {
    QRadioButton *button;
    const char *caption;
    qint16 code;
  };
  QGroupBox *frame_;
  QButtonGroup *group_;
  std::vector<Option> options_;
  std::optional<qint16> sel_;
};

class ChannelPage : public ConfigPage {
  Q_OBJECT
public:
  qint16 index() const { return Index; }
  qint16 confIndex() const { return ConfIndex; }
  const ChannelPageSpec &def() const { return def_; }

  // One tick of Timer1 (public so that tests can run one).
  void Timer1_Timer();

protected:
  explicit ChannelPage(ChannelPageSpec def);

  // ---- What the page has of its own -------------------------------------------
  // Slot s of channel i (ChannelPageOf gives it).
  virtual AlarmSlot slot(int channel, int s) = 0;
  // The name and unit of channel i; null where the record has none
  // (ChannelPageOf gives them).
  virtual QString *channelName(int) { return nullptr; }
  virtual QString *channelUnit(int) { return nullptr; }
  // The table's cleared state (a function of model/Cleared.h).
  virtual void clearTable() = 0;
  // Adds the page's own controls to `area`, above the alarm frame.
  virtual void buildChannel(QGridLayout *area) = 0;
  virtual void channelText() = 0;
  virtual void loadChannel(int i) = 0;
  virtual void storeChannel(int i) = 0;
  // The page's own keys, written before the slot keys of each section.
  virtual void saveChannel(const PageSection &s, int i) = 0;
  virtual void restoreChannel(SectionReader &r, int i) = 0;
  // The page's own periodic work, before the threshold boxes are checked:
  // its field checks (CheckText / PaintCheck; see ConfigPage) and what else
  // it follows.
  virtual void tickChannel() {}
  // How a threshold shows in its box (a text that reads back as the value:
  // SingleToStrExact) and is read back from it. A box is read only when it
  // was edited since it was loaded, or when thresholdStale says its text
  // must be worked out again though nobody edited it.
  virtual QString thresholdText(SlotValue v, float value) const;
  virtual std::optional<float> thresholdFromText(SlotValue v, const QString &text) const;
  virtual bool thresholdStale(SlotValue) const { return false; }

  // ---- For the pages ----------------------------------------------------------
  QLineEdit *thresholdBox(SlotValue v) const;
  QLabel *thresholdLabel(SlotValue v) const;
  // A text box for a unit line (name, unit): ',' and control characters
  // refused, `maxTyped` characters at most typed.
  QLineEdit *unitTextBox(QWidget *parent, const char *name, int maxTyped);
  // Such a box alone in a frame of its own (the name and unit frames);
  // `frame` receives the frame. The tool tip is the unit's tools' own text.
  QLineEdit *framedTextBox(QGroupBox *&frame, const char *frameName, const char *boxName, int maxTyped,
                           const char *toolTip);
  // The frame's caption (translated), which also names its box.
  static void setFrameCaption(QGroupBox *frame, QLineEdit *box, const char *caption);
  // The options "No habil." (off; some pages spell it `offCaption`) and
  // "Habil." (in use) in `frame`.
  static InterfaceOptions *onOffOptions(QGroupBox *frame, const char *offCaption = "No habil.");

  // ConfigPage
  void buildUi() override;
  void doLoadText() override;
  void doChangeIndex(qint16 newIndex) override;
  void doClear() override;
  void doLoadData() override;
  void doStoreData() override;
  void doSaveConf() override;
  bool doRestoreConf(QString *failedEntry) override;
  // The page's own checks (tickChannel), then the threshold boxes'.
  void checkFields() override;
  // The alarm frame's boxes belong to the alarm configuration shown (where
  // the page has several), the others to the channel.
  FieldRecord recordOf(const QWidget *field) const override;
  QString pageCaption() const override;

  // Page state.
  qint16 Index = 0;
  qint16 ConfIndex = 0;

  // Controls of the pattern, named as the page has them.
  QLabel *Titulo = nullptr;
  QGroupBox *FrameAlarma = nullptr, *FrameNotificacion = nullptr, *FrameTexto = nullptr, *FrameConsigna = nullptr,
            *FrameHorario = nullptr, *FrameFlag = nullptr, *FrameAcciones = nullptr;
  std::array<QRadioButton *, SlotsUsed4> Config{};
  QCheckBox *AlarmaHabil = nullptr, *RestHabil = nullptr, *ReenvHabil = nullptr, *HorarioHabil = nullptr;
  QRadioButton *NotNone = nullptr, *NotSMS = nullptr, *NotVoz = nullptr, *NotGPRS = nullptr;
  QLineEdit *TextoAlarma = nullptr;
  QTimeEdit *HoraInicio = nullptr, *HoraFinal = nullptr;
  QLabel *LabelInicio = nullptr, *LabelFinal = nullptr, *LabelFlag = nullptr, *LabelTrue = nullptr;
  WeekDayBoxes *Days = nullptr;
  QComboBox *FlagCombo = nullptr;
  QPushButton *BotonAlto = nullptr, *BotonBajo = nullptr, *BotonNormal = nullptr;
  QLabel *Notice = nullptr, *Asterisk = nullptr;
  QTimer *Timer1 = nullptr;
  // The channel's name and unit (null where the record has none).
  QGroupBox *FrameNombre = nullptr, *FrameUnidad = nullptr;
  QLineEdit *Nombre = nullptr, *Unidad = nullptr;

private:
  struct Threshold {
    ThresholdBox def;
    QLabel *label = nullptr;
    QLineEdit *box = nullptr;
  };
  void buildNameUnit(QGridLayout *area);
  void buildAlarmFrame();
  void selectSlot(int s);
  void applyRule();
  // 0: ActHi, 1: ActLo, 2: ActNo of the slot shown.
  void editList(int list);
  void saveSlot(const PageSection &s, int i, int sl);
  void restoreSlot(SectionReader &r, int i, int sl);

  ChannelPageSpec def_;
  std::vector<Threshold> thresholds_;
};

// A channel page over the table `Table` of the model (a pointer to a member
// array of AppState): ChannelPageOf<&AppState::DigitalInputs>.
template <auto Table> class ChannelPageOf : public ChannelPage {
protected:
  using Record = typename std::remove_reference_t<decltype(std::declval<AppState &>().*Table)>::value_type;
  using ChannelPage::ChannelPage;

  static Record &rec(int i) { return (app().*Table)[i]; }
  // The record shown.
  Record &shown() { return rec(Index); }
  AlarmSlot slot(int channel, int s) override { return AlarmSlot::of(rec(channel), s); }
  QString *channelName(int i) override {
    if constexpr (requires(Record &r) { r.Nombre; })
      return &rec(i).Nombre;
    return nullptr;
  }
  QString *channelUnit(int i) override {
    if constexpr (requires(Record &r) { r.Unidad; })
      return &rec(i).Unidad;
    return nullptr;
  }
};
