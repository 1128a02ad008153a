/*
 * Pairs each fuzz entry with its name, which is also its corpus folder.
 */
#include "FuzzEntries.h"

namespace FuzzEntries {

const QList<Target> &targets()
{
    static const QList<Target> all{
        {"xlsx", &xlsx}, {"xls", &xls}, {"fr3", &fr3}, {"expression", &expression}, {"docjson", &docJson},
    };
    return all;
}

} // namespace FuzzEntries
