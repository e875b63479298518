// Quicken interchange files.
#include "FuzzInput.h"
#include "core/import/QifReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (const auto file = lumeno::fuzz::fileOf(data, size)) {
        const lumeno::QifReader reader;
        // read only runs on input that passes recognition; the driver returns 0 either way.
        if (reader.recognises(*file))
            reader.read(*file);
    }
    return 0;
}
