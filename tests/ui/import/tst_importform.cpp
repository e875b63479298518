/*
 * Drives the import feature end to end through its real dialogs. Each case queues file names on
 * the fixture's prompter and installs static hooks on ImportFeature that run against the preview
 * dialog (TImportForm) or the bank template dialog once shown. It then triggers the action by its
 * name and checks the database afterwards. The Fixture opens a book with two accounts at known
 * opening balances, so balance checks have fixed starting points, and installs the import feature
 * on the main window.
 */
#include "../FeatureFixture.h"

#include "core/data/Sql.h"
#include "core/entry/IncomeExpenseEntry.h"
#include "core/import/BillImport.h"
#include "core/ledger/Accounts.h"
#include "ui/import/ImportFeature.h"
#include "ui/import/ImportPreviewModel.h"
#include "ui/import/TBankTemplateForm.h"
#include "ui/import/TImportForm.h"
#include "ui/widgets/GroupBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace lumeno;
using lumeno::test::FeatureFixture;
using lumeno::ui::ImportFeature;
using lumeno::ui::ImportPreviewModel;
using lumeno::ui::TImportForm;

namespace {

QString fixture(const char *name)
{
    // The data directory comes from the LUMENO_TEST_DATA_DIR macro joined by string-literal
    // concatenation, and the file name is taken as Latin-1.
    return QStringLiteral(LUMENO_TEST_DATA_DIR "/core/import/data/") + QString::fromLatin1(name);
}

struct Fixture : FeatureFixture {
    int wallet = 0;
    int card = 0;
    Fixture()
    {
        open();
        wallet = Accounts::Save(
            book.dm(), {0, AccountType::Cash, QStringLiteral("微信零钱"), Money::fromUnits(1000), QString()}, Money());
        card = Accounts::Save(
            book.dm(), {0, AccountType::Bank, QStringLiteral("招行卡"), Money::fromUnits(20000), QString()}, Money());
        // Registers the import actions on the window; the cases reach them only by name through
        // run().
        ImportFeature::Install(*window, book.dm());
    }
    ~Fixture()
    {
        // The hooks are static and capture the case's locals by reference, so they are reset to
        // empty here or a later case would call a hook whose captures are gone.
        ImportFeature::setShownHook({});
        ImportFeature::setTemplateHook({});
    }
    Money balance(int acc) const
    {
        return Money::fromVariant(book.scalar(QStringLiteral("select CurBal from dFinaInfo where FinaID=?"), {acc}));
    }
    int methodRow(TImportForm &form, const QString &method) const
    {
        // Exact match on column 0 of the method table; returns -1 when no row carries that payment
        // method, so callers check the result before using it.
        for (int r = 0; r < form.methodTable()->rowCount(); ++r)
            if (form.methodTable()->item(r, 0)->text() == method)
                return r;
        return -1;
    }
    int previewRow(TImportForm &form, int line) const
    {
        // Maps a line number in the source file to a model row through the Line column, since the
        // cases name entries by file line, not by model row; -1 if absent.
        for (int r = 0; r < form.model()->rowCount(); ++r)
            if (form.model()->index(r, ImportPreviewModel::Line).data().toInt() == line)
                return r;
        return -1;
    }
};

} // namespace

class TestImportForm : public QObject
{
    Q_OBJECT
private slots:
    void offeredOnTheLedgerPageAndInItsMenu()
    {
        Fixture f;
        ui::GroupBar *bar = f.window->groupBar(ui::TfrmMain::LedgerIndex);
        // Both captions must be present as group bar items and again as ledger menu entries.
        QVERIFY(bar->item(ImportFeature::importCaption()));
        QVERIFY(bar->item(ImportFeature::undoCaption()));
        QStringList menu;
        for (QAction *a : f.window->ledgerMenu()->actions())
            menu << a->text();
        QVERIFY(menu.contains(ImportFeature::importCaption()));
        QVERIFY(menu.contains(ImportFeature::undoCaption()));
    }

    // The user maps the card, corrects a category (kept as a rule), ticks nothing more and
    // confirms; then takes the whole import back.
    void previewThenImportThenUndo()
    {
        Fixture f;
        const int fruit
            = f.book.scalar(QStringLiteral("select FinaItemID from dFinaItemInfo where FinaItemName='水果零食'"))
                  .toInt();
        f.prompter.fileNames << fixture("wechat.csv");
        bool shown = false;
        ImportFeature::setShownHook([&](TImportForm &form) {
            shown = true;
            // nothing is written while the preview is open
            QCOMPARE(f.rows(QStringLiteral("tFinaBatch")), 2);
            // Ten lines are read but only five are importable before any account mapping.
            QCOMPARE(form.model()->rowCount(), 10);
            QVERIFY(form.summaryLabel()->text().contains(QStringLiteral("将导入 5")));
            const int card = f.methodRow(form, QStringLiteral("招商银行(1234)"));
            QVERIFY(card >= 0);
            auto *box = qobject_cast<QComboBox *>(form.methodTable()->cellWidget(card, 1));
            // Picks the combo entry whose item data is the card's FinaID; from then on that
            // payment method books onto the card.
            box->setCurrentIndex(box->findData(f.card));
            // the withdrawal to the card is a transfer now
            QVERIFY(form.summaryLabel()->text().contains(QStringLiteral("将导入 6")));
            const int row = f.previewRow(form, 22);
            QCOMPARE(form.model()->index(row, ImportPreviewModel::Category).data().toString(),
                     QStringLiteral("待分类"));
            // Keyed by file line, not model row; the row lookup is repeated afterwards in case the
            // row moved.
            form.setCategory(22, fruit);
            QCOMPARE(form.model()->index(f.previewRow(form, 22), ImportPreviewModel::Category).data().toString(),
                     QStringLiteral("水果零食"));
            QVERIFY(form.model()
                        ->index(f.previewRow(form, 23), ImportPreviewModel::State)
                        .data()
                        .toString()
                        .contains(QStringLiteral("2024-02-30")));
            QTest::mouseClick(form.importButton(), Qt::LeftButton);
        });
        f.run(QStringLiteral("FinaImportAction"));
        QVERIFY(shown);
        // 10 lines read, 6 imported after the mapping, 4 skipped, none counted as duplicates.
        QCOMPARE(f.prompter.lastText(), QStringLiteral("读取 10 行：导入 6，重复 0，跳过 4"));
        QCOMPARE(f.balance(f.card), Money::fromUnits(20302));
        // The mapping chosen in the preview is stored so later bills with this method go to the
        // card without asking.
        QCOMPARE(
            f.book.scalar(QStringLiteral("select FinaID from dImportMethod where Method='招商银行(1234)'")).toInt(),
            f.card);
        // The corrected category is kept as a rule keyed by the counterparty text.
        QCOMPARE(f.book.scalar(QStringLiteral("select FinaItemID from dImportRule where Pattern='全家便利店'")).toInt(),
                 fruit);

        // the same bill again: everything is a duplicate, nothing can be imported
        f.prompter.fileNames << fixture("wechat.csv");
        ImportFeature::setShownHook([&](TImportForm &form) {
            // With every entry already in the book, nothing is importable, so the import button is
            // disabled and the dialog is rejected.
            QVERIFY(!form.importButton()->isEnabled());
            QVERIFY(form.summaryLabel()->text().contains(QStringLiteral("将导入 0")));
            form.reject();
        });
        f.run(QStringLiteral("FinaImportAction"));

        // Choice 0 selects the first batch offered for undo and answer true confirms it; the
        // offered text must name the imported file.
        f.prompter.choices << 0;
        f.prompter.answers << true;
        f.run(QStringLiteral("FinaImportUndoAction"));
        QVERIFY(f.prompter.offered.first().contains(QStringLiteral("wechat.csv")));
        QCOMPARE(f.balance(f.card), Money::fromUnits(20000));
        // Both accounts are back at their opening balances once the import is undone.
        QCOMPARE(f.balance(f.wallet), Money::fromUnits(1000));
        QCOMPARE(f.rows(QStringLiteral("tFinaBatch")), 2);
    }

    // A China Merchants Bank statement: no template yet, so the columns are mapped in the
    // dialog (proposed from their names), saved under a name, and the statement goes
    // through; the next statement of the same bank finds the template by its header.
    void bankStatementThroughATemplate()
    {
        Fixture f;
        f.prompter.fileNames << fixture("cmb.csv");
        bool mapped = false;
        ImportFeature::setTemplateHook([&](ui::TBankTemplateForm &form) {
            mapped = true;
            // The roles are proposed from the header names of cmb.csv before the user touches
            // anything.
            QCOMPARE(form.roleBox(BankTemplate::Date)->currentText(), QStringLiteral("记账日期"));
            QCOMPARE(form.roleBox(BankTemplate::Amount)->currentText(), QStringLiteral("交易金额"));
            QCOMPARE(form.roleBox(BankTemplate::Counterparty)->currentText(), QStringLiteral("对手信息"));
            QCOMPARE(form.roleBox(BankTemplate::Memo)->currentText(), QStringLiteral("交易摘要"));
            QCOMPARE(form.roleBox(BankTemplate::Balance)->currentText(), QStringLiteral("联机余额"));
            // Saving needs a template name; typing one enables the button.
            QVERIFY(!form.saveButton()->isEnabled()); // no name yet
            QCOMPARE(form.previewTable()->rowCount(), 6);
            // Column 3 of the first preview row shows the raw amount text as it stands in the
            // statement, thousands separator included.
            QCOMPARE(form.previewTable()->item(0, 3)->text(), QStringLiteral("1,000.00"));
            form.nameEdit()->setText(QStringLiteral("招商银行借记卡"));
            QVERIFY(form.saveButton()->isEnabled());
            QTest::mouseClick(form.saveButton(), Qt::LeftButton);
        });
        ImportFeature::setShownHook([&](TImportForm &form) {
            // The account is picked in the preview; the expected summary of 5 only holds once it
            // is set.
            form.accountBox()->setCurrentIndex(form.accountBox()->findData(f.card));
            QVERIFY(form.summaryLabel()->text().contains(QStringLiteral("将导入 5")));
            QTest::mouseClick(form.importButton(), Qt::LeftButton);
        });
        f.run(QStringLiteral("FinaImportAction"));
        QVERIFY(mapped);
        // The statement's net amount, 10909.2, is added to the card's opening 20000.
        QCOMPARE(f.balance(f.card), Money::fromUnits(20000) + *Money::parse(QStringLiteral("10909.2")));
        // Exactly one template row was stored by the save.
        QCOMPARE(f.rows(QStringLiteral("dImportTemplate")), 1);

        // On the second run the template hook must not fire, because the stored template is found
        // from the statement's header.
        mapped = false;
        f.prompter.fileNames << fixture("cmb.csv");
        bool previewed = false;
        ImportFeature::setShownHook([&](TImportForm &form) {
            previewed = true;
            form.accountBox()->setCurrentIndex(form.accountBox()->findData(f.card));
            // With the card chosen, all five entries already booked are flagged as possible
            // duplicates.
            QVERIFY(form.summaryLabel()->text().contains(QStringLiteral("可能重复 5")));
            form.reject();
        });
        f.run(QStringLiteral("FinaImportAction"));
        QVERIFY(!mapped);
        QVERIFY(previewed);
    }

    // A refund stays an income while its expense, a possible duplicate, is left out;
    // ticking the expense in the preview makes the refund a negative line on its category.
    void tickingAnExpenseMakesItsRefundALine()
    {
        Fixture f;
        const int lunch
            = f.book.scalar(QStringLiteral("select FinaItemID from dFinaItemInfo where FinaItemName='午餐'")).toInt();
        // An expense of 88 on the wallet is entered by hand first, on the same day and with the
        // same counterparty as the bill's expense line, so the bill's line becomes a possible
        // duplicate.
        IncomeExpenseEntry typed(f.book.dm());
        QVERIFY(typed.OpenNew(BusinessKind::Expense, lunch));
        typed.finaId = f.wallet;
        typed.busiDate = QDateTime(QDate(2024, 3, 1), QTime(18, 0));
        typed.batchName = QStringLiteral("面馆");
        typed.SetLineAmount(0, Money::fromUnits(88));
        QVERIFY(typed.Post());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bill.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral("----------------------微信支付账单明细列表--------------------\n"
                           "交易时间,交易类型,交易对方,商品,收/支,金额(元),支付方式,当前状态,交易单号,商户单号,备注\n"
                           "2024-03-02 09:00:00,商户消费-退款,面馆,退款,收入,¥20.00,零钱,已退款,R1,M1,/\n"
                           "2024-03-01 12:00:00,商户消费,面馆,牛肉面,支出,¥88.00,零钱,支付成功,/,M1,/\n")
                .toUtf8());
        file.close();
        f.prompter.fileNames << path;
        bool shown = false;
        ImportFeature::setShownHook([&](TImportForm &form) {
            shown = true;
            form.accountBox()->setCurrentIndex(form.accountBox()->findData(f.wallet));
            const QModelIndex refund = form.model()->index(f.previewRow(form, 3), ImportPreviewModel::Flow);
            QCOMPARE(refund.data().toString(), QStringLiteral("收入"));
            // Only the refund is importable while the expense is held back as a possible
            // duplicate.
            QVERIFY(form.summaryLabel()->text().contains(QStringLiteral("将导入 1")));
            const QModelIndex tick = form.model()->index(f.previewRow(form, 4), ImportPreviewModel::Chosen);
            QVERIFY(form.model()->flags(tick) & Qt::ItemIsUserCheckable);
            // Ticking the expense's Chosen cell brings it into the import and turns its refund
            // into a 退款 line.
            QVERIFY(form.model()->setData(tick, Qt::Checked, Qt::CheckStateRole));
            // QTRY_VERIFY polls until the summary label has caught up with the model change.
            QTRY_VERIFY(form.summaryLabel()->text().contains(QStringLiteral("将导入 2")));
            QCOMPARE(form.model()->index(f.previewRow(form, 3), ImportPreviewModel::Flow).data().toString(),
                     QStringLiteral("退款"));
            QTest::mouseClick(form.importButton(), Qt::LeftButton);
        });
        f.run(QStringLiteral("FinaImportAction"));
        QVERIFY(shown);
        // 1000 - 88 typed - 88 ticked + 20 back
        QCOMPARE(f.balance(f.wallet), Money::fromUnits(844));
        // The refund is stored as a -20 detail on a batch of FinaItemType 2 whose memo carries its
        // transaction number R1.
        QCOMPARE(Money::fromVariant(f.book.scalar(
                     QStringLiteral("select d.OccurBal from tFinaDetail d join tFinaBatch a on a.BatchNo=d.BatchNo "
                                    "where a.MyMemo like '%R1%' and a.FinaItemType=2"))),
                 Money::fromUnits(-20));
    }

    void unreadableFileIsRefused()
    {
        Fixture f;
        // Feeds a path that is not a bill, so the format cannot be recognised.
        f.prompter.fileNames << QStringLiteral(LUMENO_TEST_DATA_DIR "/ui/import/tst_importform.cpp");
        bool shown = false;
        ImportFeature::setShownHook([&](TImportForm &form) {
            shown = true;
            form.reject();
        });
        ImportFeature::setTemplateHook([&](ui::TBankTemplateForm &form) {
            shown = true;
            form.reject();
        });
        f.run(QStringLiteral("FinaImportAction"));
        // Neither dialog may appear; the user gets one warning whose text says the file cannot be
        // recognised.
        QVERIFY(!shown);
        QCOMPARE(f.warnings(), 1);
        QVERIFY(f.prompter.lastText().contains(QStringLiteral("无法识别")));
    }
};

QTEST_MAIN(TestImportForm)
#include "tst_importform.moc"
