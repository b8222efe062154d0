/*
 * Builds the navigation tree from the edition's counts and translates a clicked node back into a
 * page. The node's key links the two halves: navNodes() composes it, buildNavTree() stores it
 * under NavKeyRole, and Main hands it to navTarget() on a click. Both sides spell their keys
 * separately, so a key changed on one side only leaves a node that hides the pages and shows none.
 */
#include "shell/NavTree.h"

#include "model/Lang.h"
#include "model/Model.h"

#include <QHash>
#include <QTreeWidget>

// A parent has to be added before its children, because buildNavTree() resolves parents in a
// single pass over this list.
QList<NavNode> navNodes() {
  const AppState &a = app();
  QList<NavNode> n;
  auto add = [&](const QString &key, const QString &text, const QString &parent) { n.append({key, text, parent}); };
  add("Orlan", a.ProductName, {});
  add("General", T("General"), "Orlan");
  add("Timer", T("Temporizadores"), "Orlan");
  const char *groups[] = {"0_3", "4_7", "8_11", "12_15"};
  const char *groupTexts[] = {"0-3", "4-7", "8-11", "12-15"};
  const std::pair<const char *, const char *> timers[] = {
      {"CTimer", "Ciclicos"}, {"WTimer", "Semanales"}, {"MTimer", "Mensuales"}, {"LTimer", "Largos"}};
  for (const auto &[key, text] : timers) {
    // Group keys join the timer word and the range, as in "CTimer" + "4_7" = "CTimer4_7";
    // navTarget() composes the same strings to recognise them.
    add(key, T(text), "Timer");
    for (int g = 0; g < 4; ++g)
      add(QString(key) + groups[g], groupTexts[g], key);
  }
  auto branch = [&](const QString &key, const QString &text, int count, const QString &prefix) {
    add(key, text, "Orlan");
    for (int i = 0; i < count; ++i)
      add(prefix + QString::number(i), QString::number(i), key);
  };
  if (a.AnalogCount > 0)
    branch("E_Analog", T("E.Analogicas"), a.AnalogCount, "E_Analog_");
  if (a.OneWireCount > 0)
    branch("E_OneWire", T("Sondas"), a.OneWireCount, "E_OneWire_");
  branch("E_Digital", T("E.Digitales"), a.DigitalCount, "E_Digital_");
  // Found by key after the branch is built; with eight digital inputs or fewer no node matches and
  // nothing is renamed.
  for (NavNode &node : n)
    if (node.key == QLatin1String("E_Digital_8"))
      node.text = T("8 (Fallo red)"); // the mains-failure input
  branch("Caudal", T("Caudalimetros"), a.FlowCount, "Caudal_");
  branch("E_Math", T("C.Matematicos"), 4, "E_Math_");
  branch("Flags", T("Flags"), 16, "Flag_");
  if (a.ModbusCount > 0)
    branch("MODBUS", T("MODBUS"), a.ModbusCount, "MODBUS_");
  add("Aut_Voz", T("Autorizados Voz"), "Orlan");
  add("GPRS", "GPRS", "Orlan");
  add("Macros", T("Macros"), "Orlan");
  add("T_Real", T("T.Real"), "Orlan");
  add("Firmware", "Firmware", "Orlan");
  add("Terminal", "Terminal", "Orlan");
  return n;
}

void buildNavTree(QTreeWidget *tree) {
  // Deletes the existing items, so item pointers do not survive a rebuild.
  tree->clear();
  // The tree has no caption on screen; a screen reader names it.
  tree->setAccessibleName(T(QStringLiteral("Paginas")));
  QHash<QString, QTreeWidgetItem *> byKey;
  QTreeWidgetItem *root = nullptr;
  for (const NavNode &node : navNodes()) {
    QTreeWidgetItem *item = nullptr;
    if (node.parent.isEmpty()) {
      item = new QTreeWidgetItem(tree);
      if (!root)
        root = item;
    } else {
      // An unknown parent gives null, and the node then lands at the top level instead of being
      // lost.
      QTreeWidgetItem *parent = byKey.value(node.parent);
      item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    }
    item->setText(0, node.text);
    item->setData(0, NavKeyRole, node.key);
    byKey.insert(node.key, item);
  }
  if (root)
    root->setExpanded(true);
}

std::optional<NavTarget> navTarget(const QString &key) {
  // Keys with a number: the fixed ranges, whatever the edition builds.
  struct Range {
    const char *prefix;
    const char *page;
    int count;
  };
  // An edition count above its row's count would give nodes that open no page.
  static const Range ranges[] = {
      {"E_Analog_", "E_Analog", 4}, {"E_OneWire_", "E_OneWire", 4}, {"E_Math_", "E_Math", 4},
      {"Caudal_", "Caudal", 8},     {"E_Digital_", "E_Digital", 9}, {"MODBUS_", "E_MODBUS", 32},
      {"Flag_", "Flags", 16},       {"E_Aux_", "E_Aux", 4},
  };
  // Comparing with the composed text, not parsing the digits, rejects "Flag_07" and "Flag_16"
  // alike. "Flags" lacks the underscore and passes on to the later tables.
  for (const Range &r : ranges) {
    if (!key.startsWith(QLatin1String(r.prefix)))
      continue;
    for (int i = 0; i < r.count; ++i)
      if (key == QLatin1String(r.prefix) + QString::number(i))
        return NavTarget{r.page, qint16(i)};
    return std::nullopt;
  }
  // The index is the first timer of the group: "CTimer8_11" has g = 2 and gives page CTimer, index
  // 8.
  static const char *groups[] = {"0_3", "4_7", "8_11", "12_15"};
  for (const char *timer : {"CTimer", "WTimer", "MTimer", "LTimer"})
    for (int g = 0; g < 4; ++g)
      if (key == QLatin1String(timer) + QLatin1String(groups[g]))
        return NavTarget{timer, qint16(g * 4)};
  struct Fixed {
    const char *key;
    const char *page;
    int index; // -1: only shown
  };
  static const Fixed fixed[] = {
      {"General", "General", 0},   {"Grupos", "Grupos", 0},        {"MODBUS", "CONF_MODBUS", 0},
      {"Aut_Voz", "Aut_Voz", 0},   {"GPRS", "GPRS", 0},            {"Macros", "Macros", -1},
      {"T_Real", "T_Real_Orlan", -1}, {"Firmware", "Firm", -1},    {"Terminal", "Terminal", -1},
      {"PCAT", "Pavetra", -1},     {"TEST", "TestOstrel", -1},
  };
  // An index of 0 still makes the caller run ChangeIndex(0) before showing the page; -1 becomes an
  // empty index, which skips that call.
  for (const Fixed &f : fixed)
    if (key == QLatin1String(f.key))
      return NavTarget{f.page, f.index < 0 ? std::nullopt : std::optional<qint16>(qint16(f.index))};
  return std::nullopt;
}
