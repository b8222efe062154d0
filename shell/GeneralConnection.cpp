// The connection driver of the general page: the only place that opens and
// closes the link and starts a configuration download or upload, one request
// per tick of its 1000 ms timer while the link is idle.
#include "shell/General.h"

#include "link/Comms.h"
#include "link/ConfDownload.h"
#include "link/ConfUpload.h"
#include "link/TransferFault.h"
#include "model/Dialogs.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "platform/core/CommPort.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>

void General::showEvent(QShowEvent *e) {
  active_ = true;
  ConfigPage::showEvent(e);
}

void General::hideEvent(QHideEvent *e) {
  active_ = false;
  ConfigPage::hideEvent(e);
}

QString General::selectedPortEntry() const {
  // A page never built has no port list: nothing was selected.
  if (!Puerto || Puerto->currentIndex() < 0)
    return QString();
  return Puerto->currentText();
}

namespace {
// The number an entry of the port list names ("COM 5": 5), 0 when none.
int portNumberOf(const QString &entry) {
  if (entry.size() <= 3)
    return 0;
  bool ok = false;
  const int n = entry.mid(3).trimmed().toInt(&ok);
  return ok && n > 0 && n <= 32767 ? n : 0;
}
} // namespace

int General::selectedPortNumber() const { return portNumberOf(selectedPortEntry()); }

// The status of a failed transfer: "Error!", what failed, and the port lost
// when the link went with the transfer. The bar goes back to its start, so a
// failed transfer does not look partly done.
std::function<QString()> General::failureStatus() {
  PBar->setValue(PBar->minimum());
  const TransferFault fault = lastTransferFault();
  const bool lost = !app().CommStarted;
  return [fault, lost] {
    const QString failed = TransferFailedStatus(fault);
    return lost ? failed + QLatin1Char('\n') + comms().linkLostText() : failed;
  };
}

void General::setStatus(std::function<QString()> text) {
  status_ = std::move(text);
  ComStat->setText(status_ ? status_() : QString());
}

void General::clearTransferStatus() {
  if (!uiBuilt())
    return;
  PBar->setValue(PBar->minimum());
  setStatus(connectionStatus_);
}

Progress General::progress() {
  Progress p;
  QPointer<QProgressBar> bar = PBar;
  p.setMax = [bar](int m) {
    if (bar)
      bar->setMaximum(std::max(m, 0));
  };
  p.setValue = [bar](int v) {
    if (bar)
      bar->setValue(std::clamp(v, bar->minimum(), bar->maximum()));
  };
  return p;
}

// The wait pointer shows while a request waits for its tick.
void General::updatePointer() {
  const bool want = StartStopRequest || ReadRequest || WriteRequest;
  if (want && !pointerShown_)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else if (!want && pointerShown_)
    QApplication::restoreOverrideCursor();
  pointerShown_ = want;
}

void General::IniCom_Click() {
  // Other windows ask for a connection before anyone showed the page: its
  // port list and modem fields decide, so they must exist.
  ensureUi();
  if (!StartStopRequest)
    stopRequested_ = app().CommStarted;
  StartStopRequest = true;
  updatePointer();
}

void General::onLinkLost() {
  AppState &a = app();
  if (!a.CommStarted)
    return;
  a.CommStarted = false;
  // A stop asked for is done; transfers asked for cannot be any more. A
  // transfer running now ends with its own reason (its tick words it).
  if (stopRequested_)
    StartStopRequest = false;
  ReadRequest = WriteRequest = false;
  if (uiBuilt()) {
    setConnectedState(false, [] { return comms().linkLostText(); });
    // The captions and the warning follow the state at once, not at the next
    // half second.
    LoadText();
    showWarning();
  }
  updatePointer();
}

void General::Leer_Click() {
  ReadRequest = true;
  updatePointer();
}

void General::Escribir_Click() {
  WriteRequest = true;
  updatePointer();
}

void General::ModemCheck_Click() { CallNum->setEnabled(ModemCheck->isChecked()); }

void General::SearchBut_Click() {
  if (app().CommStarted)
    return;
  SearchBut->setEnabled(false);
  Puerto->clear();
  for (const QString &entry : comms().ScanPorts())
    Puerto->addItem(entry);
  if (Puerto->count() > 0)
    Puerto->setCurrentIndex(0);
  // The first entry became current as it was added, before the others were
  // in the list.
  showPortDevice();
  SearchBut->setEnabled(true);
}

void General::showPortDevice() {
  // Each entry's tip names the device behind it: the one the open connection
  // uses, else the one a connection would open, from the same lookup (the map
  // may have changed since the scan; it is read once for the whole list).
  // The chosen entry's device is the list's own tip and description, for the
  // eye and for assistive tools.
  const CommPort::PortMapScan scan;
  const CommPort &port = comms().LocalCom();
  for (int i = 0; i < Puerto->count(); ++i) {
    const int n = portNumberOf(Puerto->itemText(i));
    const QString device =
        n <= 0 ? QString() : port.PortOpen() && port.commPort() == n ? port.deviceName() : CommPort::devicePath(n);
    Puerto->setItemData(i, device, Qt::ToolTipRole);
  }
  const QString device = Puerto->currentIndex() >= 0 ? Puerto->currentData(Qt::ToolTipRole).toString() : QString();
  Puerto->setToolTip(device);
  Puerto->setAccessibleDescription(device);
}

void General::setConnectedState(bool open, std::function<QString()> status) {
  if (!status && open) {
    // A modem start goes on without an accepted access code: the line says so.
    switch (comms().accessCode()) {
    case Comms::AccessCode::Refused:
      status = [] {
        return T(QStringLiteral("Comunicacion iniciada")) + QLatin1Char('\n') +
               T(QStringLiteral("La unidad no acepto la clave de acceso"));
      };
      break;
    case Comms::AccessCode::NotGiven:
      status = [] {
        return T(QStringLiteral("Comunicacion iniciada")) + QLatin1Char('\n') +
               T(QStringLiteral("No se dio ninguna clave de acceso"));
      };
      break;
    case Comms::AccessCode::NotAsked:
    case Comms::AccessCode::Accepted:
      status = [] { return T(QStringLiteral("Comunicacion iniciada")); };
      break;
    }
  } else if (!status) {
    status = [] { return T(QStringLiteral("Comunicacion no iniciada")); };
  }
  connectionStatus_ = status;
  setStatus(std::move(status));
  IniCom->setText(open ? T(QStringLiteral("Cerrar comunicacion")) : T(QStringLiteral("Iniciar comunicacion")));
  Leer->setEnabled(open);
  Escribir->setEnabled(open);
  // The device named is the one this start opened, or would open now.
  showPortDevice();
}

void General::offerClockSync() {
  const QDateTime unit = app().DeviceRTC;
  if (!unit.isValid())
    return;
  const qint64 diff = std::llabs(unit.secsTo(QDateTime::currentDateTime()));
  if (diff <= 600)
    return;
  if (MsgBox(T(QStringLiteral("Parece que la hora del dispositivo no esta sincronizada, desea sincronizarlo con la "
                              "hora del PC?")),
             MsgButtons::YesNo) != MsgResult::Yes)
    return;
  QPointer<General> self(this);
  if (!comms().WriteDeviceRTC() && self)
    MsgBox(T(QStringLiteral("La unidad no confirmo la nueva hora: su reloj puede seguir sin sincronizar.")),
           MsgButtons::Ok, MsgIcon::Exclamation);
}

void General::TimerComms_Timer() {
  // Operations pump events, so this tick can come round again while an earlier
  // one is still inside an operation or the clock question: that earlier tick
  // owns the requests it is carrying out.
  if (ticking_ || !uiBuilt())
    return;
  ticking_ = true;
  QPointer<General> self(this);
  struct Reset {
    QPointer<General> page;
    ~Reset() {
      if (page)
        page->ticking_ = false;
    }
  } reset{self};
  AppState &a = app();
  Comms &link = comms();

  // 1. A start request clears a busy flag that an interrupted operation left set.
  if (StartStopRequest && !a.CommStarted)
    link.CommsBusy = false;

  // 2. Start or stop.
  if (!link.CommsBusy && StartStopRequest) {
    bool state;
    std::function<QString()> status;
    if (a.CommStarted) {
      link.CloseComs(ModemCheck->isChecked());
      state = false;
    } else {
      connectionStatus_ = [] { return T(QStringLiteral("Detectando ")) + app().ProductName + QStringLiteral("..."); };
      setStatus(connectionStatus_);
      const QString addres = ModemCheck->isChecked() ? CallNum->text() : QString();
      state = link.StartComs(qint16(selectedPortNumber()), addres);
      if (!self)
        return;
      // A start that failed says why, naming the port.
      if (!state)
        status = [fault = link.startFault(), open = link.LocalCom().openFault()] {
          return comms().startFaultText(fault, open);
        };
    }
    a.CommStarted = state;
    if (state) {
      link.ReadInfo();
      link.ReadTotalCount();
      link.ReadIOParameter();
      // The start cleared the clock: the question only ever compares a
      // clock read in this connection.
      link.ReadDeviceRTC();
      if (!self)
        return;
      if (a.CommStarted && a.DeviceRTC.isValid())
        offerClockSync();
      if (!self)
        return;
      // Lost during these reads: the loss has set the page already.
      if (!a.CommStarted) {
        StartStopRequest = false;
        updatePointer();
        return;
      }
    }
    setConnectedState(state, status);
    // A transfer asked for before a stop cannot be carried out any more.
    if (!state)
      ReadRequest = WriteRequest = false;
    StartStopRequest = false;
    updatePointer();
  }

  // 3. Transfers and the information read while the page is the active one.
  // The lines' format follows the capability word of this very unit: without
  // it neither transfer runs.
  if (a.CommStarted && active_ && (ReadRequest || WriteRequest) && !featuresKnown(a)) {
    setLastTransferFault({TransferFault::NoFeatures, 0});
    setStatus(failureStatus());
    ReadRequest = WriteRequest = false;
    updatePointer();
  }
  if (a.CommStarted && active_) {
    if (WriteRequest) {
      setEnabled(false);
      Leer->setEnabled(false);
      Escribir->setEnabled(false);
      setStatus([] { return T(QStringLiteral("Escribiendo configuracion...")); });
      const bool ok = link.WriteConf(progress());
      if (!self)
        return;
      if (ok)
        setStatus([] { return T(QStringLiteral("Configuracion escrita con exito")); });
      else
        setStatus(failureStatus());
      Leer->setEnabled(a.CommStarted);
      Escribir->setEnabled(a.CommStarted);
      setEnabled(true);
      WriteRequest = false;
      updatePointer();
      // Values this unit could not take as stored (its capabilities) are told,
      // not dropped silently.
      if (ok && !lastUploadNotices().isEmpty())
        MsgBox(lastUploadNotices().join(QLatin1Char('\n')), MsgButtons::Ok, MsgIcon::Information);
      if (!self)
        return;
    }
    if (ReadRequest) {
      setEnabled(false);
      Leer->setEnabled(false);
      Escribir->setEnabled(false);
      setStatus([] { return T(QStringLiteral("Descargando configuracion...")); });
      const bool ok = link.ReadConf(progress());
      if (!self)
        return;
      if (ok)
        setStatus([] { return T(QStringLiteral("Configuracion descargada con exito")); });
      else
        setStatus(failureStatus());
      Leer->setEnabled(a.CommStarted);
      Escribir->setEnabled(a.CommStarted);
      setEnabled(true);
      ReadRequest = false;
      updatePointer();
      if (ok && !lastDownloadNotices().isEmpty())
        MsgBox(lastDownloadNotices().join(QLatin1Char('\n')), MsgButtons::Ok, MsgIcon::Information);
      if (!self)
        return;
    }
    if (a.CommStarted)
      link.ReadInfo();
  }
}
