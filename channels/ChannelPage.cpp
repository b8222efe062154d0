/*
 * Runs a page that shows one alarm slot of one channel at a time, edits it in place in the model
 * and writes the whole channel table to sections of the configuration file. AlarmSlot is a bundle
 * of references into a record, so the load, store, save and restore methods share one field list
 * and reach the model without copying. Index and ConfIndex choose the record on screen, and
 * loading and storing both go through them, so they must not change while the boxes still hold
 * unsaved text. Controls exist only after buildUi, while the file methods need just the model.
 * Derived pages add their own fields through the hooks, which run before the slot work in each
 * pass.
 */
#include "channels/ChannelPage.h"

#include "actions/ActionCatalogue.h"
#include "actions/TimerWidgets.h"
#include "model/Lang.h"
#include "model/NumberText.h"
#include "model/Shared.h"
#include "shell/CheckText.h"
#include "shell/NumberBox.h"
#include "shell/PageForm.h"
#include "shell/TextGuards.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// StrNum puts a space before a number that is not negative, and that space is part of the key.
// Saving and restoring both build their keys here, so the spelling cannot differ between them.
QString slotKey(const char *word, int s) { return QLatin1String(word) + '(' + StrNum(s) + ')'; }
// The leading space of the second number is also the separator: slot 1 with action 12 gives "( 1
// 12)", while without it slot 1, action 12 and slot 11, action 2 would both read "112".
QString actionKey(const char *word, int s, int k) { return QLatin1String(word) + '(' + StrNum(s) + StrNum(k) + ')'; }

// Same order as the `lists` arrays in saveSlot and restoreSlot. ACTNO must stay last, because a
// page without the third list just stops the loop at two.
const char *const kListKeys[3] = {"ACTHI", "ACTLO", "ACTNO"};

} // namespace

// ---- AlarmSlot -------------------------------------------------------------------

float &AlarmSlot::value(SlotValue v) {
  // The result refers to the field in the record itself, so assigning to it changes the model.
  // There is no default case, which lets the compiler warn when a new SlotValue is not handled.
  switch (v) {
  case SlotValue::Minimo: return Minimo;
  case SlotValue::Maximo: return Maximo;
  case SlotValue::Histeresis: return Histeresis;
  case SlotValue::Persist: return Persist;
  case SlotValue::Rearm: return Rearm;
  }
  // Reached only with a number that is no SlotValue; it gives the function a valid reference to
  // return.
  return Minimo;
}

// The order decides both the place in the grid and the order of the file entries. Rearm is not in
// the list; a page that wants it adds its own entry to the vector, which is returned by value.
std::vector<ThresholdBox> patternThresholds() {
  return {{SlotValue::Minimo, "Minimo", "Label101", "Minimo:", "MINIMO"},
          {SlotValue::Maximo, "Maximo", "Label7", "Maximo:", "MAXIMO"},
          {SlotValue::Histeresis, "Histeresis", "Label100", "Histeresis:", "HISTERESIS"},
          {SlotValue::Persist, "Persist", "Label5", "Persisten:", "PERSISTENCIA"}};
}

// ---- InterfaceOptions -------------------------------------------------------------

InterfaceOptions::InterfaceOptions(QGroupBox *frame) : QObject(frame), frame_(frame), group_(new QButtonGroup(this)) {}

// Buttons have no text until loadText runs. Codes should be distinct, since option() returns the
// first button that matches.
QRadioButton *InterfaceOptions::add(const char *name, const char *caption, qint16 code, bool enabled) {
  auto *b = named<QRadioButton>(frame_, name);
  b->setEnabled(enabled);
  group_->addButton(b);
  // Only the caption pointer is kept, and loadText reads it again at each call, so it must point
  // to text that outlives the page, such as a string literal.
  options_.push_back({b, caption, code});
  // `clicked` comes from the user and not from setChecked, so select() does not pass through here
  // and onSelect runs once per selection.
  connect(b, &QRadioButton::clicked, this, [this, code] {
    sel_ = code;
    if (onSelect)
      onSelect(code);
  });
  return b;
}

void InterfaceOptions::loadText() {
  for (const Option &o : options_)
    o.button->setText(T(QLatin1String(o.caption)));
}

QRadioButton *InterfaceOptions::option(qint16 code) const {
  for (const Option &o : options_)
    if (o.code == code)
      return o.button;
  return nullptr;
}

void InterfaceOptions::select(qint16 code) {
  QRadioButton *b = option(code);
  if (!b) {
    // Nothing can be shown: no option stays selected and the record keeps its code.
    group_->setExclusive(false);
    // An exclusive QButtonGroup refuses to uncheck its checked button, so the rule is lifted for
    // this loop and put back afterwards.
    for (const Option &o : options_)
      o.button->setChecked(false);
    group_->setExclusive(true);
    // From here selected() is empty until a click or a successful select(). onSelect does not run
    // in this case.
    sel_.reset();
    return;
  }
  // setChecked does not emit `clicked`, so the code is noted and onSelect called here by hand.
  b->setChecked(true);
  sel_ = code;
  if (onSelect)
    onSelect(code);
}

// ---- ChannelPage --------------------------------------------------------------------

ChannelPage::ChannelPage(ChannelPageSpec def) : ConfigPage(QLatin1String(def.name)), def_(std::move(def)) {
  // The numeric checks run from creation on, shown or hidden; they touch
  // controls only once these exist.
  Timer1 = startPageTimer(this, "Timer1", 1000, [this] { Timer1_Timer(); });
}

QLineEdit *ChannelPage::unitTextBox(QWidget *parent, const char *name, int maxTyped) {
  auto *e = named<QLineEdit>(parent, name);
  guardUnitText(e, maxTyped);
  return e;
}

// `frame` is a reference to the caller's pointer, usually a member such as FrameNombre, and is set
// before the box is made because the box is created inside it.
QLineEdit *ChannelPage::framedTextBox(QGroupBox *&frame, const char *frameName, const char *boxName, int maxTyped,
                                      const char *toolTip) {
  frame = named<QGroupBox>(this, frameName);
  QLineEdit *box = unitTextBox(frame, boxName, maxTyped);
  box->setToolTip(QString::fromUtf8(toolTip));
  (new QHBoxLayout(frame))->addWidget(box);
  return box;
}

void ChannelPage::setFrameCaption(QGroupBox *frame, QLineEdit *box, const char *caption) {
  frame->setTitle(T(QString::fromUtf8(caption)));
  // Read back from the frame, so the title must be set first; the accessible name then follows the
  // language with it.
  box->setAccessibleName(frame->title());
}

// The returned object is a child of `frame` and is deleted with it; the caller must not delete it.
// The caller still has to run its loadText for the captions.
InterfaceOptions *ChannelPage::onOffOptions(QGroupBox *frame, const char *offCaption) {
  auto *options = new InterfaceOptions(frame);
  auto *row = new QHBoxLayout(frame);
  for (QRadioButton *b : {options->add("Int_NoHabil", offCaption, IfOff), options->add("Int_Habil", "Habil.", IfEnabled)}) {
    b->setToolTip(QStringLiteral("Seleccione la interfaz electrica"));
    row->addWidget(b);
  }
  // onSelect is still empty at this point, so the caller is not told of this first choice. A page
  // that depends on it has to select again after setting onSelect.
  options->select(IfOff);
  return options;
}

void ChannelPage::buildUi() {
  auto *root = new QVBoxLayout(this);
  // The page takes the size of its content, in every language.
  root->setSizeConstraint(QLayout::SetFixedSize);
  Titulo = pageTitle(this, 1.3);
  root->addWidget(Titulo);

  auto *area = new QGridLayout;
  area->setHorizontalSpacing(8);
  buildNameUnit(area);
  buildChannel(area);
  root->addLayout(area);

  buildAlarmFrame();
  root->addWidget(FrameAlarma);

  Notice = named<QLabel>(this, "Notice");
  Notice->setWordWrap(true);
  root->addWidget(Notice);
  // Both conditions are needed: a page may carry a note's text and still keep it hidden.
  Notice->setVisible(def_.notice && def_.noticeShown);
}

void ChannelPage::buildNameUnit(QGridLayout *area) {
  // The pointer serves as a test of whether the record has the field at all. Where it is null the
  // box is never made and Nombre stays null, which doLoadText checks for.
  if (channelName(Index)) {
    Nombre = framedTextBox(FrameNombre, "FrameNombre", "Nombre", def_.nameMax, "Nombre de la señal");
    area->addWidget(FrameNombre, 0, 0);
  }
  if (channelUnit(Index)) {
    Unidad = framedTextBox(FrameUnidad, "FrameUnidad", "Unidad", def_.unitMax, "Unidad de medida de la señal");
    area->addWidget(FrameUnidad, 0, 1);
  }
}

void ChannelPage::buildAlarmFrame() {
  FrameAlarma = named<QGroupBox>(this, "FrameAlarma");
  auto *v = new QVBoxLayout(FrameAlarma);

  // Slot options and the three alarm boxes.
  auto *top = new QHBoxLayout;
  auto *slotGroup = new QButtonGroup(FrameAlarma);
  for (int s = 0; s < SlotsUsed4; ++s) {
    Config[s] = named<QRadioButton>(FrameAlarma, QString("Config%1").arg(s).toLatin1().constData());
    // All four buttons are made on every page, so Config has no null entries once built. With
    // slotCount 1 only Config[0] can be clicked, and ConfIndex stays 0.
    Config[s]->setEnabled(s < def_.slotCount);
    slotGroup->addButton(Config[s]);
    top->addWidget(Config[s]);
    // Connected to `clicked`, so the setChecked call in doLoadData shows the slot without starting
    // another switch.
    connect(Config[s], &QRadioButton::clicked, this, [this, s] { selectSlot(s); });
  }
  Config[0]->setChecked(true);
  top->addSpacing(16);
  AlarmaHabil = named<QCheckBox>(FrameAlarma, "AlarmaHabil");
  RestHabil = named<QCheckBox>(FrameAlarma, "RestHabil");
  ReenvHabil = named<QCheckBox>(FrameAlarma, "ReenvHabil");
  top->addWidget(AlarmaHabil);
  top->addWidget(RestHabil);
  top->addWidget(ReenvHabil);
  top->addStretch(1);
  v->addLayout(top);

  auto *grid = new QGridLayout;
  v->addLayout(grid);

  // Notification: one group of four.
  FrameNotificacion = named<QGroupBox>(FrameAlarma, "FrameNotificacion");
  auto *n = new QGridLayout(FrameNotificacion);
  // These four exclude one another because they share a parent and radio buttons are
  // auto-exclusive; one placed in another frame would drop out of the choice.
  NotNone = named<QRadioButton>(FrameNotificacion, "NotNone");
  NotSMS = named<QRadioButton>(FrameNotificacion, "NotSMS");
  NotVoz = named<QRadioButton>(FrameNotificacion, "NotVoz");
  NotGPRS = named<QRadioButton>(FrameNotificacion, "NotGPRS");
  // Left-aligned: a click beside a caption is not a click on the option.
  n->addWidget(NotNone, 0, 0, Qt::AlignLeft);
  n->addWidget(NotSMS, 0, 1, Qt::AlignLeft);
  n->addWidget(NotVoz, 1, 0, Qt::AlignLeft);
  n->addWidget(NotGPRS, 1, 1, Qt::AlignLeft);
  NotNone->setChecked(true);
  grid->addWidget(FrameNotificacion, 0, 0);

  FrameTexto = named<QGroupBox>(FrameAlarma, "FrameTexto");
  auto *t = new QHBoxLayout(FrameTexto);
  TextoAlarma = unitTextBox(FrameTexto, "TextoAlarma", def_.textMax);
  TextoAlarma->setMinimumWidth(TextoAlarma->fontMetrics().averageCharWidth() * 36);
  t->addWidget(TextoAlarma);
  grid->addWidget(FrameTexto, 1, 0);

  // Thresholds, two to a row; "*" before the persistence label when the note shows.
  FrameConsigna = named<QGroupBox>(FrameAlarma, "FrameConsigna");
  auto *c = new QGridLayout(FrameConsigna);
  Asterisk = named<QLabel>(FrameConsigna, "Asterisk");
  Asterisk->setText(QStringLiteral("*"));
  bool marked = false;
  for (const ThresholdBox &tb : def_.thresholds) {
    Threshold th{tb};
    th.label = named<QLabel>(FrameConsigna, tb.label);
    th.box = named<QLineEdit>(FrameConsigna, tb.box);
    th.box->setFixedWidth(th.box->fontMetrics().horizontalAdvance(QStringLiteral("-0000000000")) + 12);
    // Each threshold takes three columns: mark, label, box. The fourth one, k = 3, gets row 1 and
    // col 3, so its label is in column 4 and its box in column 5; column 6 takes the spare width.
    const int k = int(thresholds_.size());
    const int row = k / 2, col = (k % 2) * 3;
    if (tb.value == SlotValue::Persist && def_.noticeShown && def_.noticeMarksPersist && !marked) {
      c->addWidget(Asterisk, row, col, Qt::AlignRight);
      marked = true;
    }
    c->addWidget(th.label, row, col + 1);
    c->addWidget(th.box, row, col + 2);
    thresholds_.push_back(th);
  }
  // The one Asterisk label exists on every page but enters the grid only beside a marked
  // threshold; otherwise it must be hidden, or it would show at the frame's corner.
  Asterisk->setVisible(marked);
  c->setColumnStretch(6, 1);
  FrameConsigna->setVisible(!thresholds_.empty());
  grid->addWidget(FrameConsigna, 2, 0);

  // Time window.
  FrameHorario = named<QGroupBox>(FrameAlarma, "FrameHorario");
  auto *h = new QGridLayout(FrameHorario);
  HorarioHabil = named<QCheckBox>(FrameHorario, "HorarioHabil");
  LabelInicio = named<QLabel>(FrameHorario, "LabelInicio");
  HoraInicio = makeTimePicker(QStringLiteral("HoraInicio"), FrameHorario);
  LabelFinal = named<QLabel>(FrameHorario, "LabelFinal");
  HoraFinal = makeTimePicker(QStringLiteral("HoraFinal"), FrameHorario);
  Days = new WeekDayBoxes(-1, FrameHorario);
  h->addWidget(HorarioHabil, 0, 0, 1, 5, Qt::AlignLeft);
  h->addWidget(LabelInicio, 1, 0);
  h->addWidget(HoraInicio, 1, 1);
  h->addWidget(LabelFinal, 1, 2);
  h->addWidget(HoraFinal, 1, 3);
  h->setColumnStretch(4, 1);
  h->addWidget(Days, 2, 0, 1, 5);
  grid->addWidget(FrameHorario, 0, 1);

  // Flag condition: "Habilitar sí" <list> "= TRUE".
  FrameFlag = named<QGroupBox>(FrameAlarma, "FrameFlag");
  auto *f = new QHBoxLayout(FrameFlag);
  LabelFlag = named<QLabel>(FrameFlag, "LabelFlag");
  FlagCombo = named<QComboBox>(FrameFlag, "FlagCombo");
  FlagCondition::fill(FlagCombo);
  LabelTrue = named<QLabel>(FrameFlag, "LabelTrue");
  LabelTrue->setText(QStringLiteral("= TRUE"));
  f->addWidget(LabelFlag);
  f->addWidget(FlagCombo);
  f->addWidget(LabelTrue);
  f->addStretch(1);
  // The list is filled and loaded even when hidden. doStoreData tests the same setting, so a
  // hidden list never overwrites the record's Flag.
  FrameFlag->setVisible(def_.flagCondition);
  grid->addWidget(FrameFlag, 1, 1);

  FrameAcciones = named<QGroupBox>(FrameAlarma, "FrameAcciones");
  auto *a = new QHBoxLayout(FrameAcciones);
  BotonAlto = named<QPushButton>(FrameAcciones, "BotonAlto");
  BotonBajo = named<QPushButton>(FrameAcciones, "BotonBajo");
  BotonNormal = named<QPushButton>(FrameAcciones, "BotonNormal");
  a->addWidget(BotonAlto);
  a->addWidget(BotonBajo);
  a->addWidget(BotonNormal);
  BotonNormal->setVisible(def_.normalList);
  grid->addWidget(FrameAcciones, 2, 1);
  grid->setRowStretch(3, 1);

  // `toggled` also fires when code changes the box, so the enabling follows both the user and a
  // load.
  connect(AlarmaHabil, &QCheckBox::toggled, this, [this] { applyRule(); });
  connect(HorarioHabil, &QCheckBox::toggled, this, [this] { applyRule(); });
  connect(BotonAlto, &QPushButton::clicked, this, [this] { editList(0); });
  connect(BotonBajo, &QPushButton::clicked, this, [this] { editList(1); });
  connect(BotonNormal, &QPushButton::clicked, this, [this] { editList(2); });
}

// Null when the page's definition lists no box for `v`, so callers must test the result.
QLineEdit *ChannelPage::thresholdBox(SlotValue v) const {
  for (const Threshold &t : thresholds_)
    if (t.def.value == v)
      return t.box;
  return nullptr;
}

QLabel *ChannelPage::thresholdLabel(SlotValue v) const {
  for (const Threshold &t : thresholds_)
    if (t.def.value == v)
      return t.label;
  return nullptr;
}

QString ChannelPage::thresholdText(SlotValue, float value) const { return SingleToStrExact(value); }

// An empty result means the text is no number; doStoreData then leaves the model's value as it
// was.
std::optional<float> ChannelPage::thresholdFromText(SlotValue, const QString &text) const {
  return TextToSingle(text);
}

void ChannelPage::doLoadText() {
  if (def_.caption)
    setWindowTitle(T(QLatin1String(def_.caption)));
  // Only the title text is translated; the number is appended.
  Titulo->setText(T(QLatin1String(def_.title)) + StrNum(int(Index)));

  FrameAlarma->setTitle(T("Alarmas"));
  for (int s = 0; s < SlotsUsed4; ++s)
    Config[s]->setText(T(QStringLiteral("Configuracion %1").arg(s)));
  AlarmaHabil->setText(T("Habilitar alarma"));
  RestHabil->setText(T("Mensaje restauracion"));
  ReenvHabil->setText(T("Reenviar"));
  FrameNotificacion->setTitle(T("Notificacion por"));
  NotNone->setText(T("No enviar aviso"));
  NotSMS->setText(T("SMS"));
  NotVoz->setText(T("SMS y voz"));
  NotGPRS->setText(T("GPRS"));
  FrameTexto->setTitle(T("Texto de alarma"));
  TextoAlarma->setAccessibleName(FrameTexto->title());
  FrameConsigna->setTitle(T("Parametros de consigna"));
  for (Threshold &t : thresholds_) {
    if (t.def.translated) {
      t.label->setText(T(QLatin1String(t.def.caption)));
    } else {
      // An untranslated caption is shown exactly as the definition gives it, in every language.
      t.label->setText(QLatin1String(t.def.caption));
      keepCaption(t.label);
    }
    bindLabel(t.label, t.box);
  }
  FrameHorario->setTitle(T("Rango horario de habilitacion"));
  HorarioHabil->setText(T("Siempre"));
  LabelInicio->setText(T("Inicio:"));
  LabelFinal->setText(T("Final:"));
  bindLabel(LabelInicio, HoraInicio);
  bindLabel(LabelFinal, HoraFinal);
  Days->loadText();
  FrameFlag->setTitle(T("Flag"));
  LabelFlag->setText(T("Habilitar sí"));
  bindLabel(LabelFlag, FlagCombo);
  FrameAcciones->setTitle(T("Acciones a ejecutar por alarma"));
  BotonAlto->setText(T("Valor alto"));
  BotonBajo->setText(T("Valor bajo"));
  BotonNormal->setText(T("Valor nominal"));
  if (def_.notice)
    Notice->setText(T(QLatin1String(def_.notice)));
  if (Nombre)
    setFrameCaption(FrameNombre, Nombre, "Nombre");
  if (Unidad)
    setFrameCaption(FrameUnidad, Unidad, "Unidad");
  channelText();
}

void ChannelPage::doChangeIndex(qint16 newIndex) {
  // The callers pass channels of the table; another number would show a
  // record that does not exist.
  if (newIndex < 0 || newIndex >= def_.channels)
    return;
  Index = newIndex;
  // Every channel is shown from its first slot.
  ConfIndex = 0;
  // The title contains the channel number, so a change of index needs the captions set again.
  LoadText();
}

void ChannelPage::doClear() { clearTable(); }

void ChannelPage::doLoadData() {
  if (const QString *name = channelName(Index))
    Nombre->setText(*name);
  if (const QString *unit = channelUnit(Index))
    Unidad->setText(*unit);
  loadChannel(Index);
  // `a` is a local object but its members refer to the record, so nothing has to be written back
  // or released.
  AlarmSlot a = slot(Index, ConfIndex);
  // ConfIndex may have been reset by doChangeIndex, so the button is brought in line with it here.
  Config[ConfIndex]->setChecked(true);
  FlagCondition::show(FlagCombo, a.Flag);
  AlarmaHabil->setChecked(a.Habil);
  RestHabil->setChecked(a.Rest);
  ReenvHabil->setChecked(a.Renv);
  // Later choices win: GPRS before "SMS y voz" before "SMS".
  NotNone->setChecked(true);
  if (a.SMS)
    NotSMS->setChecked(true);
  if (a.Voz)
    NotVoz->setChecked(true);
  if (a.GPRS)
    NotGPRS->setChecked(true);
  TextoAlarma->setText(a.Texto);
  for (Threshold &t : thresholds_)
    showNumberText(t.box, thresholdText(t.def.value, a.value(t.def.value)));
  HorarioHabil->setChecked(a.Siempre);
  showTime(HoraInicio, a.Inicio);
  showTime(HoraFinal, a.Final);
  Days->setMask(a.Semana);
  // Called directly because `toggled` is silent when a box already had the loaded state, for
  // example when both the old and the new slot have the alarm off.
  applyRule();
}

// Each assignment goes straight into the record that Index and ConfIndex name. A threshold is
// written only if its text is not refused, was edited or is stale, and converts; when one of these
// fails, the model keeps its number.
void ChannelPage::doStoreData() {
  if (QString *name = channelName(Index))
    *name = Nombre->text();
  if (QString *unit = channelUnit(Index))
    *unit = Unidad->text();
  storeChannel(Index);
  AlarmSlot a = slot(Index, ConfIndex);
  // A negative result from the list means there is no choice to store, and Flag then keeps its
  // value.
  if (def_.flagCondition)
    if (const int f = FlagCondition::selected(FlagCombo); f >= 0)
      a.Flag = qint16(f);
  a.Habil = AlarmaHabil->isChecked();
  a.Rest = RestHabil->isChecked();
  a.Renv = ReenvHabil->isChecked();
  // The options exclude one another, so at most one of the three flags is stored as true. NotNone
  // has no field of its own: it leaves all three false.
  a.SMS = NotSMS->isChecked();
  a.Voz = NotVoz->isChecked();
  a.GPRS = NotGPRS->isChecked();
  a.Texto = TextoAlarma->text();
  // A box left alone keeps its value (see NumberBox.h).
  for (const Threshold &t : thresholds_)
    if (!IsRefused(t.box) && (numberEdited(t.box) || thresholdStale(t.def.value)))
      if (auto v = thresholdFromText(t.def.value, t.box->text()))
        a.value(t.def.value) = *v;
  a.Siempre = HorarioHabil->isChecked();
  a.Inicio = shownTime(HoraInicio);
  a.Final = shownTime(HoraFinal);
  a.Semana = Days->mask();
}

// A click on the button already checked also arrives here, and there is nothing to switch then.
void ChannelPage::selectSlot(int s) {
  if (s == ConfIndex)
    return;
  // The change is passed in as a step and not made beforehand, because doStoreData finds its slot
  // through ConfIndex: with the new number already set, the old slot's texts would be stored in
  // the new slot.
  switchRecord([&] { ConfIndex = qint16(s); });
}

// AlarmaHabil and the slot buttons are left out on purpose of the rule: they must stay usable
// while the alarm is off, or it could not be turned on again. Disabled controls keep their
// contents and are still stored, so switching an alarm off loses none of its settings.
void ChannelPage::applyRule() {
  const bool a = AlarmaHabil->isChecked();
  for (QWidget *w : std::initializer_list<QWidget *>{RestHabil, ReenvHabil, NotSMS, NotVoz, NotGPRS, NotNone,
                                                      HorarioHabil, TextoAlarma, BotonAlto, BotonNormal, BotonBajo,
                                                      LabelInicio, LabelFinal, LabelFlag, LabelTrue, FlagCombo})
    w->setEnabled(a);
  for (const Threshold &t : thresholds_)
    t.box->setEnabled(a);
  // The times and days count only when the alarm is on and "Siempre" is off. With the alarm on and
  // "Siempre" checked, the window is disabled but its values remain.
  const bool window = a && !HorarioHabil->isChecked();
  HoraInicio->setEnabled(window);
  HoraFinal->setEnabled(window);
  Days->setEnabled(window);
}

void ChannelPage::editList(int list) {
  // A download is replacing the model: an edit now would mix into it.
  if (app().ReadingConf)
    return;
  AlarmSlot a = slot(Index, ConfIndex);
  // The conditional yields the record's own list and not a copy. Any number other than 0 and 1
  // means ActNo, whose button is hidden on pages without a third list.
  EditActions(list == 0 ? a.ActHi : list == 1 ? a.ActLo : a.ActNo, this);
}

void ChannelPage::Timer1_Timer() {
  // The timer starts in the constructor, before buildUi, so early ticks must not reach the
  // controls.
  if (uiBuilt())
    checkFields();
}

void ChannelPage::checkFields() {
  tickChannel();
  for (const Threshold &t : thresholds_)
    CheckText(t.box, QLatin1String(t.def.check));
}

ConfigPage::FieldRecord ChannelPage::recordOf(const QWidget *field) const {
  // Example with channel 2 and slot 1 shown: TextoAlarma belongs to {2, 1} and Nombre to {2, -1}.
  // On a page with a single slot both give {2, -1}. FrameAlarma is null until the page is built.
  if (FrameAlarma && FrameAlarma->isAncestorOf(field) && def_.slotCount > 1)
    return {Index, ConfIndex};
  return {Index, -1};
}

QString ChannelPage::pageCaption() const {
  const QString tree = treeCaption();
  if (!tree.isEmpty())
    return tree;
  // simplified() drops spaces at the ends, such as one left in a title for the number, and reduces
  // inner runs to one.
  return T(QLatin1String(def_.caption ? def_.caption : def_.title)).simplified();
}

// ---- File --------------------------------------------------------------------------

void ChannelPage::doSaveConf() {
  // Every channel of the table is written, not just the one shown. Name, unit and slots are taken
  // from the model, so text in a box counts only once doStoreData has put it there.
  for (int i = 0; i < def_.channels; ++i) {
    const PageSection s(QLatin1String(def_.section), i);
    if (const QString *name = channelName(i))
      s.put("NOMBRE", *name);
    if (const QString *unit = channelUnit(i))
      s.put("UNIDAD", *unit);
    saveChannel(s, i);
    for (int sl = 0; sl < def_.slotCount; ++sl)
      saveSlot(s, i, sl);
  }
}

void ChannelPage::saveSlot(const PageSection &s, int i, int sl) {
  AlarmSlot a = slot(i, sl);
  s.put(slotKey("HABIL", sl), BoolToStr(a.Habil));
  s.put(slotKey("REST", sl), BoolToStr(a.Rest));
  s.put(slotKey("RENV", sl), BoolToStr(a.Renv));
  s.put(slotKey("SMS", sl), BoolToStr(a.SMS));
  s.put(slotKey("VOZ", sl), BoolToStr(a.Voz));
  s.put(slotKey("GPRS", sl), BoolToStr(a.GPRS));
  s.put(slotKey("TEXTO", sl), a.Texto);
  // Only the thresholds in the page's definition are written. A field without a box, such as Rearm
  // on a page using patternThresholds, leaves no entry in the file.
  for (const ThresholdBox &t : def_.thresholds)
    s.put(slotKey(t.key, sl), StrNum(a.value(t.value)));
  s.put(slotKey("SIEMPRE", sl), BoolToStr(a.Siempre));
  s.put(slotKey("INICIO", sl), TimeText(a.Inicio));
  s.put(slotKey("FINAL", sl), TimeText(a.Final));
  s.put(slotKey("SEMANA", sl), StrNum(int(a.Semana)));
  if (def_.flagCondition)
    s.put(slotKey("FLAG", sl), StrNum(int(a.Flag)));
  const ActionList *lists[3] = {&a.ActHi, &a.ActLo, &a.ActNo};
  const int listCount = def_.normalList ? 3 : 2;
  // The lists are interleaved by action: "ACTHI( 0 0)", "ACTLO( 0 0)", "ACTNO( 0 0)", then "ACTHI(
  // 0 1)". Restoring asks in the same order.
  for (int k = 0; k < ActionSlotsUsed; ++k)
    for (int l = 0; l < listCount; ++l)
      s.put(actionKey(kListKeys[l], sl, k), StrNum(int((*lists[l])[k])));
}

bool ChannelPage::doRestoreConf(QString *failedEntry) {
  for (int i = 0; i < def_.channels; ++i) {
    const PageSection s(QLatin1String(def_.section), i);
    SectionReader r(s, def_.restoreStopsAtFailure);
    if (QString *name = channelName(i))
      r.text("NOMBRE", *name);
    if (QString *unit = channelUnit(i))
      r.text("UNIDAD", *unit);
    restoreChannel(r, i);
    for (int sl = 0; sl < def_.slotCount; ++sl)
      restoreSlot(r, i, sl);
    // Channels restored before this one keep their new values, and later ones keep what the model
    // held before.
    if (!r.ok()) {
      // The page stops reading here; the file open goes on with the next page.
      if (failedEntry)
        *failedEntry = r.failedEntry();
      break;
    }
  }
  // True even after a stop; a caller learns of the failure only through failedEntry, which may be
  // null.
  return true;
}

// Mirrors saveSlot key by key: an entry added to one must be added to the other with the same word
// and condition. The reader gets references into the record, so values land in the model with no
// control involved.
void ChannelPage::restoreSlot(SectionReader &r, int i, int sl) {
  AlarmSlot a = slot(i, sl);
  r.boolean(slotKey("HABIL", sl), a.Habil);
  r.boolean(slotKey("REST", sl), a.Rest);
  r.boolean(slotKey("RENV", sl), a.Renv);
  r.boolean(slotKey("SMS", sl), a.SMS);
  r.boolean(slotKey("VOZ", sl), a.Voz);
  r.boolean(slotKey("GPRS", sl), a.GPRS);
  r.text(slotKey("TEXTO", sl), a.Texto);
  for (const ThresholdBox &t : def_.thresholds)
    r.single(slotKey(t.key, sl), a.value(t.value));
  r.boolean(slotKey("SIEMPRE", sl), a.Siempre);
  r.time(slotKey("INICIO", sl), a.Inicio);
  r.time(slotKey("FINAL", sl), a.Final);
  r.byte(slotKey("SEMANA", sl), a.Semana);
  if (def_.flagCondition)
    r.int16(slotKey("FLAG", sl), a.Flag);
  // Unlike in saveSlot the lists are not const here, since the reader writes into their elements.
  ActionList *lists[3] = {&a.ActHi, &a.ActLo, &a.ActNo};
  const int listCount = def_.normalList ? 3 : 2;
  for (int k = 0; k < ActionSlotsUsed; ++k)
    for (int l = 0; l < listCount; ++l)
      r.int16(actionKey(kListKeys[l], sl, k), (*lists[l])[k]);
}
