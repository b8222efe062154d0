// The configuration upload: every line the unit gets, built from the model in
// the fixed block order (identity, retry, telephones, timers, digital, analog,
// flow, groups, flags, MODBUS, 1-Wire, math, macros, GPRS, FTP, auxiliary),
// filtered by the unit's capability bits and bounded by the edition's channel
// counts. Comms::WriteConf builds the whole set once, from the model as it is
// when the upload starts, and then only sends it ("#45nnn" + line, closed by
// "#46nnn" and confirmed "#B91").
//
// Where the user hears about what the unit does not get as stored:
// - a field that a page shown shows refused (its own check painted it so)
//   stops the upload before the first line, with a message naming the page,
//   the record and the field (the pages are asked through the page registry,
//   ConfigPageInterface::refusedFields); pages never shown hold the model's
//   values, which go as they are;
// - a stored text that would break a line ("," or a control character) stops
//   the upload before the first line, with a message naming where it is; so
//   does a macro line not in its form (a "," belongs inside its braces only,
//   and a "}" inside them would end them early);
// - macro lines beyond the 40 the unit takes, telephone masks the unit's old
//   mask form cannot carry (exclusion, channels it cannot name, an include
//   mask with no channel), and periods whose seconds pass the unit's 32 bits
//   (sent as the largest it can hold) do not stop it: the set is sent and
//   lastUploadNotices() lists them afterwards. The general page shows them
//   after a successful upload in place of a plain success.
#pragma once

#include "model/Model.h"
#include "model/PageRegistry.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <set>
#include <utility>

// The edition's channel counts that bound the channel blocks.
struct EditionCounts {
  int Analog = 0, Digital = 0, Flow = 0, Modbus = 0, OneWire = 0, Aux = 0;
  static EditionCounts of(const AppState &a) {
    return {a.AnalogCount, a.DigitalCount, a.FlowCount, a.ModbusCount, a.OneWireCount, a.AuxCount};
  }
};

// Where a text that cannot travel in a line sits.
struct UploadTextFault {
  QString pageKey;  // registry name of the page that edits it (model/FieldCaptions.h)
  QString page;     // the page's caption in the navigation tree (source text)
  int channel = -1; // record (channel, telephone, macro entry); -1: none
  int slot = -1;    // alarm configuration; -1: none
  QString field;    // the model member
  // A macro line whose form is wrong: its place in the macro page's list
  // (counted from 1; 0: not a macro line) and the line as stored.
  int listed = 0;
  QString text;
};

struct UploadPlan {
  QStringList lines;   // line texts, without "#45nnn"
  QStringList notices; // what the unit will not get as stored
  std::optional<UploadTextFault> badText; // the first text holding "," or a control character, or bad macro line
  // Every stored text field the set carries, as (page registry name, model
  // member): where a fault in one of them would be named.
  std::set<std::pair<QString, QString>> textFields;
};

UploadPlan BuildConfLines(const AppState &m, qint32 features, const EditionCounts &counts);

// The message shown when a text stops the upload: the page, the record and
// alarm configuration where there are several, and the field's caption.
QString UploadTextFaultMessage(const UploadTextFault &fault);

// The fields that the pages shown so far refuse, in the order the start-up
// clears the pages.
QList<RefusedField> ShownRefusedFields();

// Where a refused field is: the page, the record and alarm configuration
// where there are several, the field's caption and what it holds.
QString RefusedFieldPlace(const RefusedField &field);

// The message shown when a refused field stops the upload: what the upload
// did not do, and where the field is.
QString RefusedFieldMessage(const RefusedField &field);

// Notices of the last upload that was sent (empty when it had none or failed).
const QStringList &lastUploadNotices();
