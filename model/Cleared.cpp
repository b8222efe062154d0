#include "model/Cleared.h"

namespace {

template <typename Rec> void clearSlots(Rec &r, int count) {
  for (int s = 0; s < count; ++s)
    ClearAlarmSlot(r, s);
}

} // namespace

void ClearAnalogInputs(AppState &a) {
  for (int i = 0; i < AnalogUsed; ++i) {
    AnalogInput &r = a.AnalogInputs[i];
    r.Nombre.clear();
    r.Unidad.clear();
    r.Interfaz = IfOff;
    r.IE = r.FE = r.EqIE = r.EqFE = 0;
    r.Grupo = 0;
    clearSlots(r, SlotsUsed4);
  }
}

void ClearDigitalInputs(AppState &a) {
  for (int i = 0; i < DigitalUsed; ++i) {
    DigitalInput &r = a.DigitalInputs[i];
    r.Nombre.clear();
    r.NC = false;
    clearSlots(r, SlotsUsed4);
  }
}

void ClearFlowMeters(AppState &a) {
  for (int i = 0; i < FlowUsed; ++i) {
    FlowMeter &r = a.FlowMeters[i];
    r.Nombre.clear();
    r.Unidad.clear();
    r.Interfaz = IfOff;
    r.Ratio = 1.0f;
    r.TimeBase = 0;
    clearSlots(r, SlotsUsed4);
  }
}

void ClearOneWireProbes(AppState &a) {
  for (int i = 0; i < OneWireUsed; ++i) {
    OneWireProbe &r = a.OneWireProbes[i];
    r.Nombre.clear();
    r.Unidad.clear();
    r.Interfaz = IfOff;
    // Single-probe mode, as at start-up: a probe the next download does not
    // describe must not keep the previous unit's addressing.
    r.ID = false;
    // "No address" in the form the address boxes give it, so that a page
    // never shown saves and sends it as a page shown does.
    r.Address1 = QStringLiteral("000.000.000.000");
    r.Address2 = QStringLiteral("000.000.000.000");
    clearSlots(r, SlotsUsed4);
  }
}

void ClearGroups(AppState &a) {
  for (int i = 0; i < GroupUsed; ++i)
    a.GroupCfg[i] = GroupRec{};
}

void ClearModbusChannels(AppState &a) {
  for (int i = 0; i < ModbusUsed; ++i) {
    ModbusChannel &r = a.ModbusChannels[i];
    r.Nombre.clear();
    r.Unidad.clear();
    r.Slave = 0;
    r.RegAdd = 0;
    r.Type = 0;
    r.Mult = 1.0f;
    // The mode and the constant are cleared too: a variable the next download
    // does not describe must not keep the previous unit's.
    r.AnalogMode = false;
    r.Constante = 0;
    r.Mascara = 0;
    r.Negate = false;
    clearSlots(r, SlotsUsed1);
  }
}

void ClearModbusPort(AppState &a) {
  a.ModbusBaud = 1200;
  a.ModbusMaster = true;
  a.ModbusSlaveAddr = 1;
}

void ClearMathChannels(AppState &a) {
  for (int i = 0; i < MathUsed; ++i) {
    MathChannel &r = a.MathChannels[i];
    r.Nombre.clear();
    r.Unidad.clear();
    r.Ecuacion.clear();
    r.Interfaz = IfOff;
    clearSlots(r, SlotsUsed1);
  }
}

void ClearAuxInputs(AppState &a) {
  for (int i = 0; i < AuxUsed; ++i) {
    AuxInput &r = a.AuxInputs[i];
    r.Nombre.clear();
    r.Unidad.clear();
    r.Interfaz = IfOff;
    r.IE = r.FE = r.EqIE = r.EqFE = 0;
    clearSlots(r, SlotsUsed4);
  }
}

void ClearFlagAlarms(AppState &a) {
  for (int i = 0; i < FlagUsed; ++i)
    clearSlots(a.FlagAlarms[i], SlotsUsed1);
}

void ClearPavetra(AppState &a) {
  a.PvtOffTime = 1;
  a.PvtSampleRate = 3;
  a.PvtAux1Ratio = 0;
}

void ClearChannelTables(AppState &a) {
  ClearAnalogInputs(a);
  ClearDigitalInputs(a);
  ClearFlowMeters(a);
  ClearOneWireProbes(a);
  ClearGroups(a);
  ClearModbusChannels(a);
  ClearModbusPort(a);
  ClearMathChannels(a);
  ClearAuxInputs(a);
  ClearFlagAlarms(a);
  ClearPavetra(a);
}
