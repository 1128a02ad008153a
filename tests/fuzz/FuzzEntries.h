#pragma once

#include <QList>

#include <cstddef>
#include <cstdint>

// The entry points of the fuzz targets: each takes one input as bytes and
// runs it through what the program does with such a file. The libFuzzer
// executables (tools/fuzz.sh) and the corpus replay test call the same ones.
namespace FuzzEntries {

using Entry = int (*)(const uint8_t *data, size_t size);

// A workbook read as .xlsx. An input beginning "PK" is the archive itself;
// any other is a list of parts, each introduced by a line "@@ <name>", that
// is zipped first (so mutations reach the XML inside).
int xlsx(const uint8_t *data, size_t size);
// A workbook read as .xls (a compound file).
int xls(const uint8_t *data, size_t size);
// A .fr3 report template: read, every text compiled and evaluated, written
// back and read again.
int fr3(const uint8_t *data, size_t size);
// One report expression (UTF-8), parsed and evaluated; also as a template text.
int expression(const uint8_t *data, size_t size);
// The document JSON of `qinghe-cli doc-save`.
int docJson(const uint8_t *data, size_t size);

struct Target
{
    const char *name; // also the folder of its corpus: tests/fuzz/corpus/<name>
    Entry entry;
};
const QList<Target> &targets();

} // namespace FuzzEntries
