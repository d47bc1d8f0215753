#pragma once

#include "app/Version.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace help {

struct HelpPageText {
    QString title;
    QString number;
    QString text;
};

// The help page for page code 501..511; nullopt for any other code.
std::optional<HelpPageText> helpPage(qint16 pageCode);

inline constexpr const char* kVersion = REVISIT_VERSION;

} // namespace help
