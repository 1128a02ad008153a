#pragma once

// Running a whole transaction again when the database gave it up for a
// reason that goes away by itself: PostgreSQL chose it as the victim of a
// deadlock or a serialization conflict, or (rarely, past BEGIN IMMEDIATE)
// SQLite found the file busy. Dialect::isRetryable tells those failures.
namespace Sql {

// How often a transaction is tried in all.
constexpr int TransactionAttempts = 8;

// Runs `once(retry)` — one whole transaction, begun and ended inside it —
// until it sets `retry` to false (success, or a failure not worth another
// try), at most `attempts` times. Returns the outcome of the last run.
template <typename Once>
auto retried(Once &&once, int attempts = TransactionAttempts)
{
    bool retry = false;
    auto outcome = once(retry);
    for (int i = 1; i < attempts && retry; ++i) {
        retry = false;
        outcome = once(retry);
    }
    return outcome;
}

} // namespace Sql
