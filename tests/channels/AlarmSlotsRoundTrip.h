// The alarm-slot fields that every channel page keeps in its file, for the
// tests that save every field and restore it: a distinct value in each field
// of channel i, and the field-by-field comparison after the restore. Each page
// fills and checks its own fields, and the slot fields only it keeps, beside
// these.
#pragma once

#include "model/Model.h"

#include <QString>
#include <QTime>
#include <gtest/gtest.h>

// The used slots: one fewer than declared.
template <int N> void fillAlarmSlots(AlarmFields<N> &r, int i) {
  for (int s = 0; s < N - 1; ++s) {
    r.Habil[s] = (i + s) % 2;
    r.Rest[s] = s == 1, r.Renv[s] = s == 2;
    r.SMS[s] = s == 0, r.Voz[s] = s == 1, r.GPRS[s] = s == 3;
    r.Texto[s] = QString("T%1%2").arg(i).arg(s);
    r.Siempre[s] = s != 2;
    r.Inicio[s] = QTime(i, s * 10, 5), r.Final[s] = QTime(23, 59, 59 - s);
    r.Semana[s] = quint8(1 << s);
    r.Flag[s] = qint16(i + s);
    for (int k = 0; k < ActionSlotsUsed; ++k)
      r.ActHi[s][k] = qint16(100 * i + 10 * s + k), r.ActLo[s][k] = qint16(-k);
  }
}

template <int N> void expectSameAlarmSlots(const AlarmFields<N> &a, const AlarmFields<N> &b) {
  EXPECT_EQ(a.Habil, b.Habil);
  EXPECT_EQ(a.Rest, b.Rest);
  EXPECT_EQ(a.Renv, b.Renv);
  EXPECT_EQ(a.SMS, b.SMS);
  EXPECT_EQ(a.Voz, b.Voz);
  EXPECT_EQ(a.GPRS, b.GPRS);
  EXPECT_EQ(a.Texto, b.Texto);
  EXPECT_EQ(a.Persist, b.Persist);
  EXPECT_EQ(a.Siempre, b.Siempre);
  EXPECT_EQ(a.Inicio, b.Inicio);
  EXPECT_EQ(a.Final, b.Final);
  EXPECT_EQ(a.Semana, b.Semana);
  EXPECT_EQ(a.Flag, b.Flag);
  EXPECT_EQ(a.ActHi, b.ActHi);
  EXPECT_EQ(a.ActLo, b.ActLo);
}
