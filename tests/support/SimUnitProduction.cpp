/*
 * Plays the unit's side of the production test: handleProduction returns true for a body it takes,
 * even when it sends no reply, and false for one it does not handle.
 */
#include "support/SimUnit.h"

QString TestReadingReply::body() const {
  QStringList f{"0B", Inputs, Word3, A[0], A[1], A[2], A[3], Word8, Charge, Gsm, Word11};
  return f.join(',');
}

namespace {
// The settings only a test fixture sends.
bool isFixtureSetting(const QString &setting) {
  for (const char *p : {"OUT", "VO", "DISPOF", "ENPOF", "ONEWCONF"})
    if (setting.startsWith(QLatin1String(p)))
      return true;
  return false;
}
} // namespace

bool SimUnit::handleProduction(const QString &body) {
  ProductionDialogue &p = production;
  if (body == "F4") {
    ++p.reads;
    const Shape s = shapeFor(body);
    // An unanswered read takes no reading of the script.
    if (p.readings.empty() || s.none)
      return true;
    // A copy, because pop_front destroys the front element before the reply is built. With
    // readings A and B, three answered reads give A, B, B.
    const TestReadingReply r = p.readings.front();
    if (p.readings.size() > 1)
      p.readings.pop_front();
    reply({r.body()}, s);
    return true;
  }
  if (body == "F5") {
    reply({"0A"}, shapeFor(body));
    return true;
  }
  if (body.startsWith("F6")) {
    const QString serial = body.mid(2);
    p.serialsWritten << serial;
    if (p.storesSerial)
      state.serial = serial;
    reply({"09"}, shapeFor(body));
    return true;
  }
  // "41OUT0=1" is taken here as "OUT0=1"; a "41" body with another setting falls through to false
  // and is not recorded here.
  if (body.startsWith("41") && isFixtureSetting(body.mid(2))) {
    const QString setting = body.mid(2);
    settings_ << setting;
    bool refused = false;
    for (const QString &r : p.refused)
      refused = refused || setting.startsWith(r);
    reply({refused ? "BE0" : "BE1"}, shapeFor(body));
    return true;
  }
  return false;
}
