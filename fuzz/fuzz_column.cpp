// The bills laid out as a table under a header block (WeChat Pay, Alipay), as text.
#include "FuzzInput.h"
#include "core/import/ColumnBillReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (const auto file = lumeno::fuzz::fileOf(data, size)) {
        const lumeno::WeChatBillReader wechat;
        const lumeno::AlipayBillReader alipay;
        for (const lumeno::BillReader *reader : {static_cast<const lumeno::BillReader *>(&wechat),
                                                 static_cast<const lumeno::BillReader *>(&alipay)})
            if (reader->recognises(*file))
                reader->read(*file);
    }
    return 0;
}
