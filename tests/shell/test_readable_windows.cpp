// Every value a window shows can be read through the accessibility interface,
// as a screen reader reads it: each registered page and tool window (and the
// dialogs and calculators the pages open), with a filled model, in Spanish and
// in English, is walked through QAccessible from the window down. A visible
// label must read its text; a display (digit display, LED, progress bar, a
// label bound to a caption) must read its caption as the name and what it
// shows as its value; a field must have a caption. The totaliser dialog is
// also read with a simulated unit on the line, before and after a write, and
// must announce each change.
#include "actions/ActionCatalogue.h"
#include "blinkor/LedMedio.h"
#include "channels/Ayuda.h"
#include "channels/AyudaHex.h"
#include "channels/Caudal.h"
#include "channels/SetTotal.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "platform/widgets/DigitBox.h"
#include "platform/widgets/Display.h"
#include "shell/Main.h"
#include "shell/TextGuards.h"
#include "support/Accessibility.h"
#include "support/PageTest.h"
#include "support/ScriptedDialogs.h"
#include "support/ShippedLang.h"
#include "support/TestEnvironment.h"
#include "support/UnitOnLine.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>

namespace {

bool isField(const QWidget *w) {
  return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
         qobject_cast<const QComboBox *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
         qobject_cast<const QTextEdit *>(w) || qobject_cast<const QAbstractItemView *>(w);
}

QString shownText(const QLabel *l) {
  if (!l->pixmap().isNull() && l->text().isEmpty())
    return {};
  QString t = l->text();
  if (Qt::mightBeRichText(t)) {
    QTextDocument doc;
    doc.setHtml(t);
    t = doc.toPlainText();
  }
  return t.simplified();
}

// A label another label captions is a display of a value.
bool captionedByALabel(const QWidget *w) {
  const QWidget *window = w->window();
  for (const QLabel *l : window->findChildren<QLabel *>())
    if (l->buddy() == w)
      return true;
  return false;
}

// What a display shows, worked out from the widget itself.
QString shownValue(QWidget *w) {
  if (auto *l = qobject_cast<QLabel *>(w))
    return shownText(l);
  if (auto *d = qobject_cast<DigitBox *>(w))
    return d->digitDisplay().trimmed();
  if (auto *b = qobject_cast<QProgressBar *>(w)) {
    if (b->value() < b->minimum())
      return {}; // reset: an empty bar
    return b->text().isEmpty() ? QString::number(b->value()) : b->text();
  }
  return {};
}

// The problems of one visible widget, as "name: what".
void judge(QWidget *w, QStringList &problems) {
  const QString who = QLatin1String(w->metaObject()->className()) + u' ' + w->objectName();
  const AccessibleText r = readAccessible(w);
  if (!r.found) {
    problems << who + QStringLiteral(": no accessible interface");
    return;
  }
  const QString name = r.name.simplified();
  // The names the controls carry by themselves name their kind, not a value.
  const bool noCaption = name.isEmpty() || name == QLatin1String("LED") || name == QLatin1String("DigitBox");
  const bool display = qobject_cast<DigitBox *>(w) || qobject_cast<LedMedio *>(w) ||
                       qobject_cast<QProgressBar *>(w) || isCaptionedDisplay(w) ||
                       (qobject_cast<QLabel *>(w) && captionedByALabel(w));
  if (display) {
    const QString value = shownValue(w);
    if (noCaption || (!value.isEmpty() && name == value))
      problems << who + QStringLiteral(": display without a caption (name \"%1\")").arg(r.name);
    AccessibleText valueOnly = r;
    valueOnly.name.clear();
    if (qobject_cast<LedMedio *>(w) ? r.value.isEmpty() : !valueOnly.reads(value))
      problems << who + QStringLiteral(": shows \"%1\", reads value \"%2\" / description \"%3\"")
                            .arg(value, r.value, r.description);
    return;
  }
  if (auto *l = qobject_cast<QLabel *>(w)) {
    if (!l->pixmap().isNull() && l->text().isEmpty() && name.isEmpty())
      problems << who + QStringLiteral(": picture without a caption");
    if (!r.reads(shownText(l)))
      problems << who + QStringLiteral(": shows \"%1\", reads \"%2\" / \"%3\" / \"%4\"")
                            .arg(shownText(l), r.name, r.value, r.description);
    return;
  }
  if ((isField(w) || qobject_cast<QAbstractButton *>(w)) && noCaption)
    problems << who + QStringLiteral(": field without a caption");
}

// Walks the accessible children of `iface` (visible widgets only); fields are
// judged whole, not their inner parts.
void walk(QAccessibleInterface *iface, QStringList &problems) {
  for (int i = 0; i < iface->childCount(); ++i) {
    QAccessibleInterface *child = iface->child(i);
    if (!child)
      continue;
    auto *w = qobject_cast<QWidget *>(child->object());
    if (!w || !w->isVisible())
      continue;
    judge(w, problems);
    if (!isField(w))
      walk(child, problems);
  }
}

QStringList unreadable(QWidget *window) {
  QStringList problems;
  if (QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window))
    walk(root, problems);
  else
    problems << QStringLiteral("no accessible interface");
  return problems;
}

class ReadableWindows : public ShippedLangTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ShippedLangTest::SetUp());
    fillModel();
  }

  // What a connected unit leaves in the model.
  static void fillModel() {
    AppState &a = app();
    a.FirmVersion = 402;
    a.Features = qint32(FeatAll);
    a.SerialNum = QStringLiteral("A1234567");
    a.VBat = 12.6f;
    a.RSSI = 17;
    a.LogSize = 2000;
    a.LogUse = 150;
    for (int i = 0; i < TotalDeclared; ++i)
      a.TotalCount[size_t(i)] = 200 + i;
    a.LiveRead.TotalCount = ~0u;
    a.DeviceRTC = QDateTime(QDate(2026, 12, 17), QTime(10, 30, 5));
    for (int i = 0; i < RtFourUsed; ++i) {
      a.RtMath[size_t(i)] = 1.5f + float(i);
      a.RtMathName[size_t(i)] = QStringLiteral("Nivel %1").arg(i);
      a.RtMathUnit[size_t(i)] = QStringLiteral("m");
    }
    a.FlowMeters[0].Nombre = QStringLiteral("Entrada");
  }

  // Shows `window` in both languages and collects what cannot be read.
  void check(const QString &what, QWidget *window, const std::function<void()> &loadText) {
    for (qint16 language : {qint16(1), qint16(2)}) {
      lang().LangSel = language;
      loadText();
      for (const QString &p : unreadable(window))
        problems << QStringLiteral("%1 (language %2): %3").arg(what).arg(language).arg(p);
    }
  }

  QStringList problems;
};

TEST_F(ReadableWindows, EveryPageAndToolReadsItsValuesAndCaptions) {
  PageRegistry &reg = PageRegistry::instance();
  const QStringList names = PageRegistry::registeredNames();
  ASSERT_FALSE(names.isEmpty());
  for (const QString &name : names) {
    PageWindow *w = reg.window(name);
    ASSERT_NE(w, nullptr) << name.toStdString();
    auto *widget = qobject_cast<QWidget *>(w->object());
    ASSERT_NE(widget, nullptr) << name.toStdString();
    auto *page = dynamic_cast<ConfigPageInterface *>(w);
    if (page) {
      page->Clear();
      page->ChangeIndex(0);
      page->LoadData();
    }
    w->showPage();
    check(name, widget, [w] { w->LoadText(); });
    w->hidePage();
  }

  // The windows the pages open.
  SetTotal total;
  total.SetIndex(1);
  total.show();
  check(QStringLiteral("SetTotal"), &total, [&] {});
  ActEdit editor;
  editor.show();
  check(QStringLiteral("ActEdit"), &editor, [&] { editor.LoadText(); });
  for (QWidget *calculator : {static_cast<QWidget *>(Ayuda::showCalculator(nullptr)),
                              static_cast<QWidget *>(AyudaHex::showCalculator(nullptr))}) {
    check(calculator->objectName(), calculator, [] {});
    calculator->close();
  }
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

// The main window as it starts in each language: the navigation tree and the
// pictures (the general page's capability warning) named, every field and
// display of the page shown readable.
TEST_F(ReadableWindows, TheMainWindowReadsInEachLanguage) {
  for (const char *language : {" 1", " 2"}) {
    SCOPED_TRACE(language);
    storeStartSettings(QString::fromLatin1(language), QStringLiteral(" 7"));
    auto main = std::make_unique<Main>();
    main->show();
    main->NodeClick(QStringLiteral("General"));
    QWidget *general = PageRegistry::instance().existing(QStringLiteral("General")) ?
                           qobject_cast<QWidget *>(PageRegistry::instance().existing(QStringLiteral("General"))->object()) :
                           nullptr;
    ASSERT_NE(general, nullptr);
    // As a unit without the extended masks leaves it.
    if (auto *warning = general->findChild<QLabel *>(QStringLiteral("Warning")))
      warning->show();
    const QStringList found = unreadable(main.get());
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
    main.reset();
    PageRegistry::instance().destroyAll();
  }
}

// A caption bound to each kind of widget names it, and a display keeps its
// value readable and tells when it changes.
TEST(ReadableDisplays, ACaptionNamesEachKindAndLeavesTheValueReadable) {
  AccessEvents events;
  QString why;
  ASSERT_TRUE(events.active(&why)) << why.toStdString();
  QWidget window;
  auto *caption = new QLabel(QStringLiteral("&Caudal:"), &window);
  struct Case {
    const char *kind;
    QWidget *widget;
    std::function<void()> change; // a new value shown
    QString valueAfter;           // read as the value afterwards ("" = field)
  };
  auto *edit = new QLineEdit(&window);
  auto *label = new QLabel(QStringLiteral("207"), &window);
  auto *digits = new DigitBox(&window);
  auto *led = new LedMedio(&window);
  auto *bar = new QProgressBar(&window);
  bar->setRange(0, 100);
  // Side by side, so each paints (a label tells of a new text as it paints it).
  auto *row = new QHBoxLayout(&window);
  for (QWidget *w : std::initializer_list<QWidget *>{caption, edit, label, digits, led, bar})
    row->addWidget(w);
  const Case cases[] = {
      {"line edit", edit, [&] { edit->setText(QStringLiteral("12")); }, QString()},
      {"label", label, [&] { label->setText(QStringLiteral("1500")); }, QStringLiteral("1500")},
      {"digit display", digits, [&] { digits->setDigitDisplay(QStringLiteral(" 3.25")); }, QStringLiteral("3.25")},
      {"LED", led, [&] { led->setColore(LedMedio::Rosso); }, QStringLiteral("Rojo")},
      {"progress bar", bar, [&] { bar->setValue(45); }, QStringLiteral("45")},
  };
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    bindLabel(caption, c.widget);
    EXPECT_EQ(caption->buddy(), c.widget);
    events.clear();
    c.change();
    const AccessibleText r = readAccessible(c.widget);
    EXPECT_EQ(r.name, "Caudal");
    if (c.valueAfter.isEmpty())
      continue;
    EXPECT_TRUE(r.value.contains(c.valueAfter)) << r.value.toStdString();
    EXPECT_TRUE(r.description.contains(c.valueAfter)) << r.description.toStdString();
    // The change must carry the new value: a label tells it when it paints it.
    c.widget->repaint();
    EXPECT_TRUE(events.told(c.widget, c.valueAfter));
  }
  // The caption follows its label; a fixed caption replaces it.
  caption->setText(QStringLiteral("Flow:"));
  EXPECT_EQ(readAccessible(label).name, "Flow");
  bindCaption(label, QStringLiteral("Estado"));
  EXPECT_EQ(readAccessible(label).name, "Estado");
  EXPECT_EQ(readAccessible(label).value, "1500");
  // A blinking lamp is told once, by its lit colour, not at every blink.
  led->setOpzioni(LedMedio::Lampeggiante);
  const QString blinking = readAccessible(led).value;
  EXPECT_EQ(blinking, "Rojo, intermitente");
  events.clear();
  QMetaObject::invokeMethod(led, "Timer1_Timer");
  QMetaObject::invokeMethod(led, "Timer1_Timer");
  EXPECT_EQ(readAccessible(led).value, blinking);
  EXPECT_FALSE(events.announced(led));
}

// The totaliser dialog against the simulated unit: the count and the status
// are read with their captions, before and after a write, and their new
// values are announced.
class ReadableTotaliser : public UnitOnLineTest {
protected:
  ReadableTotaliser() : UnitOnLineTest(141) {}
};

TEST_F(ReadableTotaliser, CountAndStatusReadAndAnnounced) {
  AccessEvents events;
  QString why;
  ASSERT_TRUE(events.active(&why)) << why.toStdString();
  sim->state.totals = {10, 11, 207, 13, 14, 15, 16, 17, 18};
  press("IniCom");
  ASSERT_TRUE(app().CommStarted);
  auto *flow = page<Caudal>("Caudal");
  ASSERT_NE(flow, nullptr);
  general->hidePage();
  flow->showPage();
  flow->ChangeIndex(2);
  scripted().expectExec("SetTotal", [&](QObject *o) {
    auto *d = qobject_cast<SetTotal *>(o);
    EXPECT_NE(d, nullptr);
    if (!d)
      return 0;
    d->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
    auto *count = control<QLabel>(*d, "LabelPreValue");
    auto *status = control<QLabel>(*d, "LabelEstado");
    EXPECT_EQ(readAccessible(count).name, "Valor actual");
    EXPECT_EQ(readAccessible(count).value, "207");
    EXPECT_EQ(readAccessible(status).name, "Estado");
    EXPECT_EQ(readAccessible(status).value, "Preparado");
    EXPECT_EQ(readAccessible(status).description, "Preparado");
    EXPECT_TRUE(unreadable(d).isEmpty()) << unreadable(d).join(u'\n').toStdString();

    events.clear();
    auto *edit = control<QLineEdit>(*d, "TextNew");
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("1500"));
    QTest::mouseClick(control<QPushButton>(*d, "OKButton"), Qt::LeftButton);
    EXPECT_EQ(readAccessible(count).value, "1500");
    EXPECT_EQ(readAccessible(status).value, "Ok");
    EXPECT_EQ(readAccessible(count).name, "Valor actual");
    count->repaint();
    status->repaint();
    EXPECT_TRUE(events.told(count, QStringLiteral("1500")));
    EXPECT_TRUE(events.told(status, QStringLiteral("Ok")));
    d->reject();
    return d->result();
  });
  QTest::mouseClick(control<QPushButton>(*flow, "BotonModificar"), Qt::LeftButton);
  EXPECT_TRUE(scripted().allConsumed());
  // The page's own count display reads the count too.
  const AccessibleText total = readAccessible(control<QLabel>(*flow, "TotalText"));
  EXPECT_EQ(total.value, "1500");
  EXPECT_FALSE(total.name.isEmpty());
}

} // namespace
