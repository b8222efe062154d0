// The access-code prompt of a modem connection: a masked field of at most four
// typed characters. The typed code goes to Comms::PassWord; a cancelled prompt
// leaves it "". Shown through the dialog seam as the prompt "PWForm".
#pragma once

#include <QString>

class Comms;

class PWForm {
public:
  QString Caption, Label1, Aceptar, Cancelar;

  // Translated captions.
  void LoadText();
  // Asks until a numeric code is given or the prompt is cancelled; sets
  // `link.PassWord` to the code, or leaves it as it is on cancel.
  void Show(Comms &link);
  // Whether Aceptar takes the text: it must read as a number, and an empty
  // text does not.
  static bool IsCode(const QString &text);
};
