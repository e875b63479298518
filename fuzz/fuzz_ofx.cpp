// OFX statements: the structure check, then the library's parse of what passes it.
#include "FuzzInput.h"
#include "core/import/OfxReader.h"
#include "core/import/OfxScan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (const auto file = lumeno::fuzz::fileOf(data, size)) {
        const lumeno::OfxReader reader;
        if (reader.recognises(*file))
            reader.read(*file);
        else
            lumeno::OfxScan::Scan(file->bytes);
    }
    return 0;
}
