/*
 * Gathers every report group's list into one list, built once, and finds a report by its name or
 * its page class.
 */
#include "reports/query/QueryCatalogue.h"

namespace Query {

const QList<Report> &all()
{
    static const QList<Report> reports = [] {
        QList<Report> out;
        out += stockReports();
        out += countReports();
        out += detailReports();
        out += salesReports();
        out += ledgerReports();
        out += bankReports();
        out += operLogReports();
        return out;
    }();
    return reports;
}

const Report *find(const QString &nameOrPageClass)
{
    // The first match wins, and names and page classes are compared alike.
    for (const Report &r : all())
        if (r.name == nameOrPageClass || r.pageClass == nameOrPageClass)
            return &r;
    return nullptr;
}

} // namespace Query
