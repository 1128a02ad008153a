/*
 * Runs one transactional body, retrying it from the top up to Sql::TransactionAttempts times when
 * a failed statement or commit is reported retryable. The body gets a DbError callback that builds
 * the prefixed failure and flags the retry; a failed outcome returns before commit, leaving the
 * Transaction to roll back.
 */
#include "domain/documents/RetriedTransaction.h"

#include "data/Transaction.h"
#include "data/sql/Retry.h"
#include "data/sql/SqlCache.h"

namespace RetriedTransaction {

DocResult run(SqlCache &sql, const QString &failurePrefix, const std::function<DocResult(const DbError &dbError)> &body)
{
    return Sql::retried(
        [&](bool &retry) {
            const DbError dbError = [&](const QString &error) {
                // Only failures reported through dbError can ask for a retry; a failure to begin
                // does not.
                retry = sql.lastFailureRetryable();
                return DocResult::failure(DocResult::Outcome::DatabaseError, failurePrefix + error);
            };
            Transaction tx(sql.database(), sql.dialect());
            if (!tx.isActive())
                return DocResult::failure(DocResult::Outcome::DatabaseError, failurePrefix + tx.error());
            DocResult outcome = body(dbError);
            if (!outcome.ok())
                return outcome; // the transaction rolls back as it goes out of scope
            // A failed commit goes through dbError, so a commit-time deadlock is retried too.
            if (Status s = tx.commit(); !s)
                return dbError(s.error());
            return outcome;
        },
        Sql::TransactionAttempts);
}

} // namespace RetriedTransaction
