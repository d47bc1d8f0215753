#pragma once

class QCoreApplication;

// Qt's own texts (the buttons of the boxes, the folder chooser) in Japanese, as the program's are.
namespace qttranslation {

// Loads Qt's Japanese translation, whatever the system's language; false when it is not installed.
bool installJapanese(QCoreApplication& app);

} // namespace qttranslation
