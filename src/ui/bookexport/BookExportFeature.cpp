#include "ui/bookexport/BookExportFeature.h"

#include "ui/bookexport/TBookExportForm.h"
#include "ui/shell/TfrmMain.h"
#include "ui/widgets/GroupBar.h"

namespace lumeno::ui {

void BookExportFeature::Install(TfrmMain &window, TDM &dm)
{
    GroupBar *bar = window.groupBar(TfrmMain::BasicsIndex);
    if (!bar || bar->groupCount() == 0)
        return;
    // The first group holds the backup item: the book's own copies sit together.
    bar->addItem(0, caption(), QStringLiteral("把整个账本或其中一段时间导出为 Beancount、ledger 日记账、QIF 或 CSV 文件"),
                 [&window, &dm] {
                     TBookExportForm form(dm, &window);
                     form.exec();
                 });
}

} // namespace lumeno::ui
