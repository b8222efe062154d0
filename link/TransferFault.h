// Why the last configuration or voice-list transfer failed, in words the
// user can act on; the page that started it shows it after "Error!".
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
    RefusedValue,   // a page shows a field's value refused; nothing was sent
    BadReply,       // the unit answered a command with something else
    ChecksumDiffers, // the unit's checksum of the list is not the program's
    NoFeatures,     // the unit's capabilities were not read in this connection
  };
  Kind kind = None;
  int lines = 0;
};

// The fault in the language in force; empty for None.
QString TransferFaultText(const TransferFault &fault);

// Why the link's last transfer (Comms::ReadConf, Comms::WriteConf,
// Comms::ReadAutVozList, Comms::WriteAutVoz) returned false; None after a
// success. The transfers set it.
TransferFault lastTransferFault();
void setLastTransferFault(const TransferFault &fault);

// The status of a failed transfer: "Error!" and, after it, why.
QString TransferFailedStatus();
// The same for a given fault (one kept to be worded again later).
QString TransferFailedStatus(const TransferFault &fault);
