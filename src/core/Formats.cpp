#include "core/Formats.h"

#include <QLocale>

namespace Formats {

void fixForRun()
{
    // The C locale writes numbers with "." and no grouping; the program's
    // own formatters add "," where a thousands separator is wanted and use
    // explicit date/time patterns everywhere.
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(c);
}

} // namespace Formats
