// Fuzz entry of the document JSON that qinghe-cli doc-save reads.
#include "FuzzEntries.h"

#include "domain/documents/DocumentJson.h"

namespace FuzzEntries {

int docJson(const uint8_t *data, size_t size)
{
    const auto object = DocumentJson::parseObject(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!object)
        return 0;
    const auto draft = DocumentJson::fromJson(*object);
    if (draft) {
        for (const DocumentLine &l : draft->doc.lines)
            (void)(l.qty() * l.price());
    }
    return 0;
}

} // namespace FuzzEntries
