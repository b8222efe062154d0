// Qt's own texts (the buttons and captions of its file dialogs and message
// boxes: "Open", "Cancel", "Yes") in the language the user chose, from the
// translations Qt ships in its translations folder.
#pragma once

#include <QString>

// The language code ("es", "en", ...) of language `langSel` of the language
// file, whose name there is `langName`: the first language holds the source
// texts, Spanish; another is found by its name, in itself or in English
// ("English", "Deutsch"). Empty when the name is no language Qt knows.
QString qtLanguageCode(qint16 langSel, const QString &langName);

// Puts Qt's translation for the language selected in the language service in
// force, replacing the one of the language chosen before. English, a
// language Qt has no file for, or a missing file leave Qt's own English texts:
// no error. Returns the code of the translation loaded, empty when none.
QString applyQtLanguage();

// The file a code loads from: qtbase_<code>.qm in Qt's translations folder.
QString qtTranslationFile(const QString &code);
