// One libFuzzer executable per entry of FuzzEntries.h, chosen when built
// (QINGHE_FUZZ_ENTRY); see tools/fuzz.sh.
#include "FuzzEntries.h"

#include <QtGlobal>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Warnings about malformed input are expected by the thousand.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return FuzzEntries::QINGHE_FUZZ_ENTRY(data, size);
}
