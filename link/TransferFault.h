// Why the last configuration download or upload failed, in words the user
// can act on; the general page shows it after the "Error!" status.
#pragma once

#include <QString>

struct TransferFault {
  enum Kind {
    None,           // the transfer succeeded
    NotConnected,   // no open link, or another operation held it
    NoAnswer,       // the unit did not answer the request
    Silent,         // the unit stopped answering after `lines` lines
    LinkLost,       // the link closed after `lines` lines
    UnexpectedLine, // line `lines` was out of sequence or no configuration line
    EmptyList,      // the unit's list held no configuration line
    Refused,        // the unit refused line `lines` (counted from 1)
    NotConfirmed,   // the unit did not confirm the `lines` lines sent
    BadText,        // a stored text would break a line; nothing was sent
  };
  Kind kind = None;
  int lines = 0;
};

// The fault in the language in force; empty for None.
QString TransferFaultText(const TransferFault &fault);

// Why the link's last configuration download or upload (Comms::ReadConf,
// Comms::WriteConf) returned false; None after a success. The transfers set it.
TransferFault lastTransferFault();
void setLastTransferFault(const TransferFault &fault);
