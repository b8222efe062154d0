// The simulated unit's 1-Wire probe identification.
#include "support/SimUnit.h"

void SimUnit::answerProbeId(const QString &body) {
  const Shape s = shapeFor(body);
  if (!state.probeId.isEmpty())
    reply({"05" + state.probeId.join(',')}, s);
}
