#pragma once
// Puts "导出账本…" on the 基础资料 page beside the backup item: the dialog that writes the
// book, or a period and some accounts of it, as Beancount, a ledger journal, QIF or CSV.

#include <QString>

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class TfrmMain;

class BookExportFeature
{
public:
    static QString caption() { return QStringLiteral("导出账本…"); }
    static void Install(TfrmMain &window, TDM &dm);
};

} // namespace lumeno::ui
