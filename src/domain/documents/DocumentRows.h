#pragma once

#include "data/Dialect.h"
#include "domain/documents/Document.h"

#include <QPair>
#include <QStringList>
#include <QVariant>

#include <optional>

struct DocumentKind;

// How a document maps onto its two tables: the header columns a save
// writes, the lines' columns and values, and amounts read back.
namespace DocumentRows {

// Header columns a save writes, with their values; only columns the kind's
// table has. `isNew` adds the columns written once at creation.
QList<QPair<QString, QVariant>> headerValues(const Document &doc, const Dialect &dialect, bool isNew,
                                              const QString &operatorName);

// Line columns of a kind's lines table, in insert order.
QStringList lineColumns(const DocumentKind &k, const Document &doc);
// Column ids of the common line columns, in the order of lineColumns().
int lineColumnId(const QString &column);
QVariant lineValue(const DocumentLine &line, int id, const QString &column, const QString &billCode, int sh);

// The first text of a document longer than its column holds (header first,
// then the lines in order; limits from the schema, the same on both
// engines), as the warning to show and the control to focus; nullopt when
// every text fits.
struct TextProblem
{
    QString message; // "第3行的商品名称最多255个字符（现有300个）。"
    QString focus;
};
std::optional<TextProblem> tooLongText(const Document &doc);

// An amount column read back; null stays empty.
std::optional<Money> optionalMoney(const QVariant &v);

} // namespace DocumentRows
