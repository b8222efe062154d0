// Where the user sees a field of the model: the caption of the control that
// edits it. Code without widgets (the upload's check of stored texts, messages
// about files) names a field through this table, as the user knows it, and
// not by the model member's name.
//
// A page declares its fields beside itself, in its own source file, keyed by
// its registry name and the model member's name as the record declares it;
// the captions are the Spanish source texts the page shows (without the
// trailing colon of a label), translated where a message shows them:
//
//   OSTREL_FIELD_CAPTIONS("General", {"Nombre", "Nombre del equipo"},
//                         {"CSM", "Centro servicio SMS"})
//   OSTREL_FIELD_CAPTIONS("GPRS", {"FtpIP", "Direccion IP del servidor:", "Parametros FTP"})
//
// One member may be declared once per page; a channel page declares the
// fields of its record and of its alarm configurations ("Texto"). A test
// shows every page and checks that each declared caption is one of its
// captions, so a table that drifts from its page fails.
//
// The upload names the page by the tree's caption and asks this table for
// the field: GeneralConf.* under "General", AuthPhones.Number under
// "General", GprsConf.* under "GPRS", MacroLines under "Macros", and the
// channel records under their page: "E_Digital", "E_Analog", "Caudal",
// "E_MODBUS", "E_OneWire", "E_Math", "E_Aux", "Flags". A field no page
// declares is named by its member name.
#pragma once

#include <QList>
#include <QString>
#include <initializer_list>

struct FieldCaption {
  const char *field;           // model member, e.g. "Nombre"
  const char *caption;         // Spanish source text of its caption
  const char *group = nullptr; // caption of the frame around it, where the
                               // caption alone is not unique on the page
};

struct DeclaredFieldCaption {
  QString page, field, caption, group;
};

// Adds `page`'s fields (called from a static object; see the macro below).
bool declareFieldCaptions(const char *page, std::initializer_list<FieldCaption> fields);

// The caption source text of `field` on `page`; empty when none is declared.
QString fieldCaptionSource(const QString &page, const QString &field);
// The caption as shown in the language in force, without a trailing colon,
// after its frame's caption when one is declared ("Parametros FTP, Ruta");
// the member name when the page declares none.
QString fieldCaptionText(const QString &page, const QString &field);

// Every declaration, in page and field order (tests).
QList<DeclaredFieldCaption> declaredFieldCaptions();

#define OSTREL_FIELD_CAPTIONS_CAT2(a, b) a##b
#define OSTREL_FIELD_CAPTIONS_CAT(a, b) OSTREL_FIELD_CAPTIONS_CAT2(a, b)
#define OSTREL_FIELD_CAPTIONS(Page, ...)                                                          \
  namespace {                                                                                     \
  const bool OSTREL_FIELD_CAPTIONS_CAT(fieldCaptions_, __LINE__) = declareFieldCaptions(Page, {__VA_ARGS__}); \
  }
