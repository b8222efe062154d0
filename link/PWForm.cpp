#include "link/PWForm.h"

#include "link/Comms.h"
#include "model/Dialogs.h"
#include "model/Lang.h"
#include "model/Shared.h"

void PWForm::LoadText() {
  Caption = T(QStringLiteral("Clave de acceso"));
  Label1 = T(QStringLiteral("Introduzca la clave de acceso:"));
  Aceptar = T(QStringLiteral("Aceptar"));
  Cancelar = T(QStringLiteral("Cancelar"));
}

bool PWForm::IsCode(const QString &text) {
  // Only what can go into the unit's line: a number without separators or
  // control characters.
  return !text.isEmpty() && IsFloatText(text) && FindLineBreaker(text) < 0;
}

void PWForm::Show(Comms &link) {
  LoadText();
  PromptRequest req;
  req.name = QStringLiteral("PWForm");
  req.title = Caption;
  req.label = Label1;
  req.masked = true;
  req.maxLength = 4;
  req.unitText = true;
  req.labelName = QStringLiteral("Label1");
  req.fieldName = QStringLiteral("PWText");
  req.okName = QStringLiteral("Aceptar");
  req.cancelName = QStringLiteral("Cancelar");
  req.okText = Aceptar;
  req.cancelText = Cancelar;
  // The technician may be looking away while the modem dials.
  req.beep = true;
  for (;;) {
    const std::optional<QString> typed = dialogs().prompt(req);
    req.beep = false; // once as the form opens, not again after a refused code
    if (!typed) {
      // Cancelled or closed: the attempt is spent with an empty code.
      link.PassWord.clear();
      return;
    }
    if (IsCode(*typed)) {
      link.PassWord = *typed;
      return;
    }
    MsgBox(T(QStringLiteral("La clave de acceso debe ser numerica")), MsgButtons::Ok, MsgIcon::Exclamation);
    // The prompt comes back with the text as it was.
    req.initial = *typed;
  }
}
