#include "link/Comms.h"

#include <QStringList>

bool Comms::ReadProbeID(QStringList &octets) {
  if (CommsBusy || !portOpen())
    return false;
  const Busy busy(*this);
  // Only a frame received for this request counts as its reply.
  RxBuf.clear();
  TxSer(QStringLiteral("#FA"), 500);
  if (!RxBuf.startsWith(QLatin1String("#05")))
    return false;
  const QStringList fields = RxBuf.split(QLatin1Char(','));
  octets.clear();
  // The first octet follows the reply code in field 1; its last three
  // characters are the octet.
  octets << fields[0].mid(3).right(3);
  for (int f = 1; f < fields.size() && f < 8; ++f)
    octets << fields[f];
  return true;
}
