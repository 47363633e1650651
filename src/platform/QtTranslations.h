#pragma once
// Qt's own texts (file and print dialogs, the context menus of text boxes, standard buttons) in
// Russian, as the rest of the program speaks, whatever the desktop's locale.

/// Loads Qt's Russian translation from Qt's translations folder and installs it once for the
/// application; false, with everything left in English, when the file is not installed.
bool InstallQtTranslations();
