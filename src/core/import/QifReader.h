#pragma once
// Quicken interchange files: the bank, cash and credit-card sections, one record per
// transaction ended by "^". Other sections (investments, account lists) are passed over.

#include "core/import/BillReader.h"

namespace lumeno {

class QifReader final : public BillReader
{
public:
    bool recognises(const BillFile &file) const override;
    BillRead read(const BillFile &file) const override;
};

} // namespace lumeno
