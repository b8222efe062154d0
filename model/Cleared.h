// The cleared state of every channel table: what the start-up shows, what
// every configuration download starts from and what each page's Clear gives.
// The download only ever sets values (an option flag only to true, a channel
// only when its line arrives), so whatever it does not overwrite must already
// hold these values; a table whose page is not built in this edition is
// cleared here all the same.
//
// Each function covers the records and slots the pages use; the spare record
// and slot of every table are never touched. Action lists keep their codes:
// the download writes every list it carries and a file open rewrites them all.
#pragma once

#include "model/Model.h"

// One alarm slot: Habil and the notification flags false, no text, the
// thresholds, Persist, Rearm and the flag condition 0, "Siempre" with a
// 0:00:00 window on every day. Action lists are left alone.
template <int N> void ClearAlarmSlot(AlarmFields<N> &r, int s) {
  r.Habil[s] = r.Rest[s] = r.Renv[s] = r.SMS[s] = r.Voz[s] = r.GPRS[s] = false;
  r.Texto[s].clear();
  r.Siempre[s] = true;
  r.Inicio[s] = QTime(0, 0, 0);
  r.Final[s] = QTime(0, 0, 0);
  r.Semana[s] = WeekEveryDay;
  r.Minimo[s] = r.Maximo[s] = r.Histeresis[s] = r.Persist[s] = r.Rearm[s] = 0;
  r.Flag[s] = 0;
}

// Inputs 0..3: no name or unit, off, scale 0, group 0.
void ClearAnalogInputs(AppState &a);
// Inputs 0..8 (8 is the mains-failure input): no name, normally open.
void ClearDigitalInputs(AppState &a);
// Meters 0..8: no name or unit, off, one unit per pulse, time base 0.
void ClearFlowMeters(AppState &a);
// Probes 0..3: no name or unit, off, single-probe mode, addresses "0".
void ClearOneWireProbes(AppState &a);
// Groups 0..3: output 0, 0 V, period 0.
void ClearGroups(AppState &a);
// Variables 0..31: no name or unit, not read (slave 0), register 0 of 16 bits,
// multiplier 1, constant 0, mask 0, not negated, digital mode.
void ClearModbusChannels(AppState &a);
// The unit's MODBUS port: 1200 baud, master, own address 1.
void ClearModbusPort(AppState &a);
// Channels 0..3: no name, unit or equation, off.
void ClearMathChannels(AppState &a);
// Inputs 0..3: no name or unit, off, scale 0.
void ClearAuxInputs(AppState &a);
// Flags 0..15, slot 0.
void ClearFlagAlarms(AppState &a);
// The first entries of the cathodic-protection lists (1 s off, 3 Hz) and a
// coefficient of 0.
void ClearPavetra(AppState &a);

// Every table above.
void ClearChannelTables(AppState &a);
