/*
 * Builds zip packages for the reader's tests with libzip. write() creates or truncates the archive
 * and adds every part from its own heap copy, marking each entry stored or deflated. Nothing
 * reaches disk until zip_close succeeds; on any failure the archive is discarded and false
 * returned. workbook() wraps a caller's sheet XML in the fixed content-types, relationships and
 * workbook parts that make a one-sheet .xlsx.
 */
#include "ZipParts.h"

#include <QFile>

#include <cstdlib>
#include <cstring>

#include <zip.h>

namespace ZipParts {

bool write(const QString &path, const Parts &parts, bool deflate)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    for (const auto &[name, content] : parts) {
        // libzip reads the buffer when the archive is closed: hand it a copy
        // to free (it takes no buffer of length 0).
        void *copy = nullptr;
        if (!content.isEmpty()) {
            copy = malloc(size_t(content.size()));
            memcpy(copy, content.constData(), size_t(content.size()));
        }
        // With the last argument 1, libzip frees the copy itself; empty content goes in as a null
        // buffer of length 0, with nothing to free.
        zip_source_t *src = zip_source_buffer(z, copy, zip_uint64_t(content.size()), copy ? 1 : 0);
        if (!src) {
            // The source was never created, so the copy is still this function's to free.
            free(copy);
            zip_discard(z);
            return false;
        }
        // ZIP_FL_OVERWRITE lets a repeated name replace the earlier part instead of failing the
        // add.
        const zip_int64_t index = zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // The source was not taken by the archive; freeing it also frees the copy it owns.
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
        zip_set_file_compression(z, zip_uint64_t(index), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    if (zip_close(z) != 0) {
        // A failed close leaves the archive open, so it is discarded here.
        zip_discard(z);
        return false;
    }
    return true;
}

Parts workbook(const QByteArray &sheetXml, const QByteArray &sharedStringsXml)
{
    Parts parts{
        {QStringLiteral("[Content_Types].xml"),
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
         "Target=\"sharedStrings.xml\"/></Relationships>"},
        {QStringLiteral("xl/workbook.xml"),
         "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml},
    };
    // Left out when empty, though the relationships part names sharedStrings.xml either way.
    if (!sharedStringsXml.isEmpty())
        parts.append({QStringLiteral("xl/sharedStrings.xml"), sharedStringsXml});
    return parts;
}

} // namespace ZipParts
