/*
 * Keeps one fault record for the whole program and turns a fault into a status text. A transfer
 * stores its outcome through setLastTransferFault, and the status is later worded from that
 * record, or from a fault the caller kept itself. Only the kind and the line count are stored, so
 * the text is translated anew on each call.
 */
#include "link/TransferFault.h"

#include "model/Lang.h"

namespace {
TransferFault &last() {
  static TransferFault f;
  return f;
}
} // namespace

TransferFault lastTransferFault() { return last(); }
void setLastTransferFault(const TransferFault &fault) { last() = fault; }

// The count is inserted after translation, so a translated text must keep its %1 for the number to
// appear.
QString TransferFaultText(const TransferFault &f) {
  const QString n = QString::number(f.lines);
  switch (f.kind) {
  case TransferFault::None: return {};
  case TransferFault::NotConnected: return T("la conexion no esta abierta");
  case TransferFault::NoAnswer: return T("la unidad no responde");
  // With 12 lines done the text ends in "tras 12 lineas"; with 0 it is the same as for NoAnswer.
  case TransferFault::Silent:
    return f.lines > 0 ? T("la unidad dejo de responder tras %1 lineas").arg(n) : T("la unidad no responde");
  case TransferFault::LinkLost:
    return f.lines > 0 ? T("se perdio la conexion tras %1 lineas").arg(n) : T("se perdio la conexion");
  case TransferFault::UnexpectedLine: return T("la linea %1 de la unidad no es la esperada").arg(n);
  case TransferFault::EmptyList: return T("la unidad no envio ninguna linea de configuracion");
  case TransferFault::Refused: return T("la unidad rechazo la linea %1").arg(n);
  case TransferFault::NotConfirmed: return T("la unidad no confirmo las %1 lineas enviadas").arg(n);
  case TransferFault::BadText: return T("un texto contiene una coma, una llave o un caracter de control");
  case TransferFault::RefusedValue: return T("un campo tiene un valor no valido");
  case TransferFault::BadReply: return T("la unidad respondio algo inesperado");
  case TransferFault::ChecksumDiffers: return T("la suma de control de la unidad no coincide con la de la lista");
  case TransferFault::NoFeatures:
    return T("no se pudieron leer las capacidades de esta unidad; cierre y vuelva a iniciar la comunicacion");
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return {};
}

QString TransferFailedStatus() { return TransferFailedStatus(lastTransferFault()); }

QString TransferFailedStatus(const TransferFault &fault) {
  const QString why = TransferFaultText(fault);
  return why.isEmpty() ? T("Error!") : T("Error!") + QLatin1Char(' ') + why;
}
