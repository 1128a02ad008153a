#pragma once

// Where the tests find files of the source tree (templates, fixtures): the
// tree the tests were built from, whatever folder they run in.

#include <QString>

namespace SourceTree {

inline QString root()
{
    return QStringLiteral(QINGHE_TEST_SOURCE_DIR);
}

inline QString path(const QString &relative)
{
    return root() + QLatin1Char('/') + relative;
}

} // namespace SourceTree
