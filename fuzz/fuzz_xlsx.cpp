// Workbooks: the zip and its XML parts, then the bill readers on the first sheet.
#include "FuzzInput.h"
#include "core/import/ColumnBillReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (const auto file = lumeno::fuzz::fileOf(data, size); file && file->isSheet) {
        const lumeno::WeChatBillReader wechat;
        if (wechat.recognises(*file))
            wechat.read(*file);
    }
    return 0;
}
