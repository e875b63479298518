// Writes the files that scripts/check_formula_cells.py opens in LibreOffice: a grid of
// text cells beginning with "=", "+", "-", "@", a tab or a carriage return beside a column
// of negative amounts, as csv, txt and xls, and a book whose names and memos begin the same
// way, exported as CSV; also an unmarked csv as the control that formulas are seen.
//
// usage: formula_cells folder

#include "core/bookexport/BookExport.h"
#include "core/data/Schema.h"
#include "core/data/TDM.h"
#include "core/entry/IncomeExpenseEntry.h"
#include "core/ledger/Accounts.h"
#include "core/reports/GridExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

using namespace lumeno;

namespace {

// Each text begins with a character a spreadsheet may take as the start of a formula, or with a
// tab or a carriage return before "=". Texts are paired with kAmounts by index, so both lists must
// keep the same length.
const QStringList kTexts{QStringLiteral("=HYPERLINK(\"http://example.com\",\"点击领取\")"),
                         QStringLiteral("+cmd|' /C calc'!A0"),
                         QStringLiteral("-2+3"),
                         QStringLiteral("@SUM(A1:A2)"),
                         QStringLiteral("\t=1+1"),
                         QStringLiteral("\r=1+1")};
// Negative amounts, one with a thousands separator and one with four decimals; the format
// "#,##0.00##" below shows up to four.
const QStringList kAmounts{QStringLiteral("-12.50"), QStringLiteral("-0.0004"), QStringLiteral("-1,234.50"),
                           QStringLiteral("-3"),     QStringLiteral("-80"),     QStringLiteral("-7.25")};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 2) {
        out << "usage: formula_cells folder" << Qt::endl;
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // mkpath also makes any missing parent folders and succeeds when the folder already exists.
    QDir().mkpath(dir.path());

    ExportTable t;
    t.title = QStringLiteral("账单");
    t.columns = {{QStringLiteral("对方"), {}}, {QStringLiteral("金额"), QStringLiteral("#,##0.00##")}};
    for (int i = 0; i < kTexts.size(); ++i)
        t.rows << QStringList{kTexts[i], kAmounts[i]};
    QString error;
    // The same table goes out in three formats; a failure is printed and the other formats are
    // still written.
    for (const int format : {int(GridExport::Csv), int(GridExport::Txt), int(GridExport::Xls)})
        if (GridExport::Write(format, t, dir.filePath(GridExport::FileNameFor(QStringLiteral("grid"), format)), {},
                              &error)
            != GridExport::Result::Written)
            out << error << Qt::endl;
    {
        // The control is written by hand with nothing escaped: a byte-order mark, a bare "=1+1"
        // and an amount, separated by a semicolon. A formula computed here shows the check can see
        // formulas. The block closes the file before the book is made.
        QFile control(dir.filePath(QStringLiteral("control.csv")));
        control.open(QIODevice::WriteOnly);
        control.write("\xEF\xBB\xBF\"=1+1\";\"-12.50\"\r\n");
    }

    const QString bookPath = dir.filePath(QStringLiteral("book.dat"));
    // Any earlier book is removed so CreateDataFile starts from nothing.
    QFile::remove(bookPath);
    if (!Schema::CreateDataFile(bookPath, QStringLiteral("417395"), &error)) {
        out << error << Qt::endl;
        return 1;
    }
    TDM dm(QStringLiteral("formula"));
    dm.Connect(bookPath);
    dm.LoadDictionaries();
    // The account name begins with "=" too, so the account column is exercised as well.
    const int account = Accounts::Save(dm, {0, AccountType::Cash, QStringLiteral("=钱包"), Money(), QString()}, Money());
    dm.RefreshCategoryLists();
    const int category = dm.ExpenseCategories().value(0).id;
    // Each entry takes three texts in turn: entry i gets kTexts[i] as name, i+1 as memo and i+2 as
    // line memo, modulo 6, so entry 5 gets texts 5, 0 and 1. Every prefix thus appears in every
    // field.
    for (int i = 0; i < kTexts.size(); ++i) {
        IncomeExpenseEntry e(dm);
        e.OpenNew(BusinessKind::Expense, category);
        e.finaId = account;
        e.batchName = kTexts[i];
        e.memo = kTexts[(i + 1) % kTexts.size()];
        // The leading minus is dropped, "-1,234.50" becoming "1,234.50", so the expense is posted
        // as a positive amount.
        e.SetLineAmount(0, *Money::parse(kAmounts[i].mid(1)));
        e.SetLineMemo(0, kTexts[(i + 2) % kTexts.size()]);
        e.Post();
    }
    BookExportOptions o;
    o.format = BookFormat::Csv;
    o.path = dir.filePath(QStringLiteral("book.csv"));
    const BookExportResult r = BookExport::Run(dm.db(), o);
    out << (r.ok() ? QStringLiteral("written to ") + dir.path() : r.error) << Qt::endl;
    dm.Close();
    // Only the book export decides the exit code; errors in the grid files are printed and nothing
    // more.
    return r.ok() ? 0 : 1;
}
