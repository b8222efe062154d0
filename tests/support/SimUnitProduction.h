// The production-test dialogue of the simulated unit: the test readings
// ("#F4" -> "#0B"), the idle-mode command ("#F5"), the serial write ("#F6")
// and the settings a test fixture sends ("#41OUT...", "#41VO...",
// "#41DISPOF", "#41ENPOF", "#41ONEWCONF0..."), each accepted ("#BE1") or
// refused ("#BE0") as the test says.
//
//   sim.production.readings = {TestReadingReply().charge("0.05"),
//                              TestReadingReply().charge("4.19"),
//                              TestReadingReply().inputs("85")};
//   sim.production.refused = {"DISPOF"};
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <deque>

// One "#0B" reply: fields 2 to 11 as texts, so a test can send anything.
struct TestReadingReply {
  QString Inputs = "0", Word3 = "0";
  std::array<QString, 4> A{"0", "0", "0", "0"};
  QString Word8 = "0", Charge = "0", Gsm = "1", Word11 = "0";

  TestReadingReply &inputs(const QString &v) { Inputs = v; return *this; }
  TestReadingReply &inputs(int v) { return inputs(QString::number(v)); }
  TestReadingReply &a(int i, const QString &v) { A[size_t(i)] = v; return *this; }
  TestReadingReply &charge(const QString &v) { Charge = v; return *this; }
  TestReadingReply &gsm(int v) { Gsm = QString::number(v); return *this; }

  // "0B,f2,...,f11".
  QString body() const;
};

struct ProductionDialogue {
  // The replies to "#F4", one consumed by each; the last one stays and answers
  // every later read. Empty: "#F4" goes unanswered.
  std::deque<TestReadingReply> readings{TestReadingReply()};
  // "#41" settings of the test fixture answered "#BE0": matched as prefixes of
  // the setting ("OUT0=0" refuses "#41OUT0=0;OUT1=0").
  QStringList refused;
  // "#F6" stores the serial the unit then reports; false: the unit ignores it.
  bool storesSerial = true;
  // Serials received by "#F6", in order.
  QStringList serialsWritten;
  int reads = 0; // "#F4" received
};
