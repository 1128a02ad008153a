#pragma once

#include <QJsonObject>

struct CliContext;

namespace MoneyCli {

// Whether a document JSON names a daily income or expense kind, which
// doc-save hands to saveCash().
bool isCashKind(const QJsonObject &o);
// Saves (and with `audit` audits) a daily income or expense document
// described as {"kind":"SRDJ","person":..,"bank":ID,"note":..,"remark":..,
// "date":"yyyy-MM-dd","lines":[{"fee":..,"amount":"12.5","note":..}]};
// prints its number. Exit code as the doc-* commands.
int saveCash(CliContext &ctx, const QJsonObject &o, bool audit);

} // namespace MoneyCli
