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
        for (const DocumentJson::LineInput &l : draft->lines)
            (void)(l.typed.qty.value_or(Money()) * l.typed.price.value_or(Money()));
    }
    return 0;
}

} // namespace FuzzEntries
