#pragma once
// Bank and credit-card statements in OFX 1.x (SGML) and 2.x (XML), and QFX, read with
// libofx; the financial institution's transaction id (FITID) is the external number.

#include "core/import/BillReader.h"

namespace lumeno {

class OfxReader final : public BillReader
{
public:
    bool recognises(const BillFile &file) const override;
    BillRead read(const BillFile &file) const override;
};

} // namespace lumeno
