#pragma once

#include "core/Settings.h"
#include "core/Status.h"
#include "data/models/ListQuery.h"

#include <functional>

class Tdm;

// Writes the rows of a list (its query with the current filter and order)
// to a .xlsx file: the chosen columns in the given order, the title row,
// numbers as numbers in their display format, dates as dates. Rows are read
// in chunks and streamed out, so memory does not grow with the list. The
// file is written under a temporary name beside the target and renamed at
// the end: a failure or a cancel leaves nothing under the target name.
class ListExport
{
public:
    // Called after each chunk with the rows written so far and the total;
    // returning false cancels.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    static Status write(Tdm &dm, const ListQuery &query, const QList<int> &columns, const QString &path,
                        const QString &sheetName, const Progress &progress = {});

    // The name the export writes to: ".xlsx" added unless the name already
    // ends with it (any case).
    static QString targetName(const QString &chosen);

    static constexpr int ChunkRows = 2000;
    static QString cancelledMessage() { return QStringLiteral("导出已取消。"); }
};
