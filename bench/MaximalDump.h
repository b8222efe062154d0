// What a unit with every table filled reports in a configuration dump: the
// transfer and receive benchmarks feed it to the program.
#pragma once

#include "model/Model.h"

#include <QString>
#include <QStringList>

namespace bench {

// Gives n consecutive numbers joined by commas: codes(12, 16) is "12,13" and so on up to "27". An
// n of 0 gives an empty string.
inline QString codes(int first, int n) {
  QStringList l;
  for (int k = 0; k < n; ++k)
    l << QString::number(first + k);
  return l.join(',');
}

// What a unit with every table filled reports (lines without "#BDnnn").
inline QStringList maximalDump() {
  QStringList d{"DNAME,Estacion de bombeo 3", "SMC,+34600000000", "PTLF,+34611222333", "RENVT,600", "RENVN,5",
                "REST,Restablecido"};
  // Two digits padded with zeros keep the numbers equally long: entry 9 gets +34600000009, and its
  // third field is 9 % 8 + 1 = 2.
  for (int i = 0; i < PhoneUsed; ++i)
    d << QString("TLF,%1,+346000000%2,%3,2,65535,1,%4").arg(i).arg(i, 2, 10, QChar('0')).arg(i % 8 + 1).arg(codes(12, 16));
  // Each kind of timer has its own range of action codes, starting at 100, 110, 120 and 130, so an
  // action list stored under the wrong kind shows up.
  for (int i = 0; i < TimerUsed; ++i) {
    d << QString("LTIMER,%1,%2").arg(i).arg((i + 1) * 86400) << QString("LTIMER.ACTION,%1,%2").arg(i).arg(codes(100, 8));
    d << QString("CTIMER,%1,31,3600,72000,%2.5,%3").arg(i).arg(60 + i).arg(i % 17)
      << QString("CTIMER.ACTION,%1,%2").arg(i).arg(codes(110, 8));
    d << QString("WTIMER,%1,95,%2").arg(i).arg(3600 + i) << QString("WTIMER.ACTION,%1,%2").arg(i).arg(codes(120, 8));
    // 2147483649 is 2^31 + 1, too large for a signed 32-bit integer.
    d << QString("MTIMER,%1,2147483649,%2").arg(i).arg(7200 + i) << QString("MTIMER.ACTION,%1,%2").arg(i).arg(codes(130, 8));
  }
  for (int i = 0; i < GroupUsed; ++i)
    d << QString("GROUP,%1,%2,12,150.5").arg(i).arg(i);
  // Even entries use the MACROS form and odd ones the F form, so both are exercised. The even text
  // has a comma inside its braces, which a plain split at commas would cut in two.
  for (int i = 0; i < MacroUsed; ++i)
    d << (i % 2 ? QString("F,%1,{R%1=R%1+DI0*2}").arg(i) : QString("MACROS,%1,{IF DI1 THEN OUT0=1,OUT1=0}").arg(i));
  // The two adjacent literals form one GPRS line, so the comma that ends the first is a field
  // separator.
  d << "GPRS,internet.operador.es,clave,usuario,10,60,120,1,192.168.100.200,8080,300,1,ftp.servidor.es,/datos/ostrel,"
       "ftpuser,ftppass,10,60"
    << "PVT,2,10,1.25" << "MODBUS.PRM,9600,1,7";
  // Appends an ALM line and its ACT line for each slot of item i. The digital form has seven
  // fields after the text and the other form nine. Slot 1 of input 2 starts
  // "DIGITAL.ALM,2,1,Alarma 2 1", as one arg() fills each repeated placeholder.
  auto alarms = [&](const QString &key, int i, int slotCount, bool digital, int actions) {
    for (int s = 0; s < slotCount; ++s) {
      if (digital)
        d << QString("%1.ALM,%2,%3,Alarma %2 %3,1.5,2,3600,72000,31,31,1").arg(key).arg(i).arg(s);
      else
        d << QString("%1.ALM,%2,%3,Alarma %2 %3,1,99.5,0.5,3600,72000,31,31,1,3").arg(key).arg(i).arg(s);
      d << QString("%1.ACT,%2,%3,%4").arg(key).arg(i).arg(s).arg(codes(200, actions));
    }
  };
  // The line that describes an item comes before its alarm lines, here and in the loops below.
  for (int i = 0; i < DigitalUsed; ++i) {
    d << QString("DIGITAL,%1,Entrada %1,1").arg(i);
    alarms("DIGITAL", i, SlotsUsed4, true, 16);
  }
  for (int i = 0; i < FlowUsed; ++i) {
    d << QString("CAUDAL,%1,Caudal %1,m3/h,60,0.25").arg(i);
    alarms("CAUDAL", i, SlotsUsed4, false, 24);
  }
  for (int i = 0; i < AnalogUsed; ++i) {
    d << QString("ANALOG,%1,Nivel %1,m,1,%1,4,0,20,10").arg(i);
    alarms("ANALOG", i, SlotsUsed4, false, 24);
  }
  for (int i = 0; i < ModbusUsed; ++i) {
    // The fifth field rises with the index, so entry 3 carries 40004.
    d << QString("MODBUS,%1,Presion %1,bar,3,%2,0.1,7,15,1,2").arg(i).arg(40001 + i);
    alarms("MODBUS", i, SlotsUsed1, false, 24);
  }
  for (int i = 0; i < OneWireUsed; ++i) {
    d << QString("ONEWIRE,%1,Sonda %1,C,1,40,12,200,7,0,0,1,%1").arg(i);
    alarms("ONEWIRE", i, SlotsUsed4, false, 24);
  }
  // Flags do not use the alarms helper: they have no describing line, just slot 0, and a shorter
  // ALM line. Their codes run from 300 to 315, apart from the 200 range of the others.
  for (int i = 0; i < FlagUsed; ++i) {
    d << QString("FLAG.ALM,%1,0,Flag %1,3600,72000,31,31").arg(i);
    d << QString("FLAG.ACT,%1,0,%2").arg(i).arg(codes(300, 16));
  }
  for (int i = 0; i < MathUsed; ++i) {
    d << QString("MATH,%1,Suma %1,l,FL0+FL1*2,1").arg(i);
    alarms("MATH", i, SlotsUsed1, false, 24);
  }
  for (int i = 0; i < AuxUsed; ++i) {
    d << QString("AUX,%1,Aux %1,V,1,0,0,1,10,2").arg(i);
    alarms("AUX", i, SlotsUsed4, false, 24);
  }
  return d;
}

} // namespace bench
