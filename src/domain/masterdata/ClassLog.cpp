/*
 * Builds the callback the class trees call on each class change to write one operation-log entry.
 * The lambda holds dm by reference, so the Tdm must outlive it, and it returns append's status to
 * its caller.
 */
#include "domain/masterdata/ClassLog.h"

#include "data/Tdm.h"
#include "domain/oplog/DocumentDiff.h"
#include "domain/oplog/OperLog.h"

namespace MasterData {

ClassTree::ClassLog classLog(Tdm &dm)
{
    return [&dm](ClassTree::ClassChange change, const QString &table, const QString &before, const QString &after) {
        using ClassTree::ClassChange;
        const OperLog::Action action = change == ClassChange::Added     ? OperLog::Action::Add
                                       : change == ClassChange::Renamed ? OperLog::Action::Modify
                                                                        : OperLog::Action::Delete;
        // A deleted class has no new name, so its entry is keyed by the old one; an added or
        // renamed class is keyed by its new name.
        const QString key = change == ClassChange::Deleted ? before : after;
        return OperLog::append(dm.ADOCon(), dm.dialect(),
                               OperLog::entry(dm.appState(), action, table, key,
                                              DocumentDiff::field(QStringLiteral("ClassName"), before, after)));
    };
}

} // namespace MasterData
