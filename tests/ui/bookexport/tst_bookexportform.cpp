/*
 * Drives the book-export item and its dialog the way a user would. The first test checks that the
 * installed item sits in the first item group of the basics page, next to the restore-from-backup
 * item. The second fills the form's widgets and checks both the options it builds and the QIF file
 * it writes. The data-driven test checks that each kind of invalid input is refused with exactly
 * one warning and no file. Each test builds its own ShellFixture, and the two form tests build
 * their own dialog.
 */
#include "../shell/ShellFixture.h"

#include "core/ledger/Accounts.h"
#include "ui/bookexport/BookExportFeature.h"
#include "ui/bookexport/TBookExportForm.h"
#include "ui/widgets/GroupBar.h"
#include "ui/widgets/GroupBarLink.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace lumeno;
using lumeno::test::ShellFixture;

// "导出账本…" on the 基础资料 page and its dialog, driven as a user does.
class TestBookExportForm : public QObject
{
    Q_OBJECT
private slots:
    void itemSitsBesideTheBackup()
    {
        ShellFixture f;
        ui::TfrmMain &w = f.start();
        // The feature is installed on the window that start() returns, before logIn(). The
        // captions are then read from item group 0 of the basics page.
        ui::BookExportFeature::Install(w, f.book.dm());
        f.logIn();
        QStringList captions;
        for (ui::GroupBarLink *link : w.groupBar(ui::TfrmMain::BasicsIndex)->items(0))
            captions << link->text();
        // The joined captions are the failure message, so a failing run shows what the group
        // actually held.
        QVERIFY2(captions.contains(QStringLiteral("从备份恢复")), qPrintable(captions.join(u',')));
        QVERIFY2(captions.contains(ui::BookExportFeature::caption()), qPrintable(captions.join(u',')));
    }

    // The period and the accounts chosen reach the export; the file is written and told.
    void exportsWhatIsChosen()
    {
        ShellFixture f;
        // Dictionaries are loaded before any account is saved. Accounts::Save returns the new id,
        // and the wallet's id is kept to compare with the options.
        f.book.dm().LoadDictionaries();
        const int wallet = Accounts::Save(f.book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"),
                                                        Money::fromUnits(100), QString()},
                                          Money());
        Accounts::Save(f.book.dm(), {0, AccountType::Bank, QStringLiteral("工资卡"), Money::fromUnits(5), QString()},
                       Money());
        ui::TBookExportForm form(f.book.dm());
        // Both saved accounts are listed. The list stays disabled until the chosen-accounts option
        // is checked.
        QCOMPARE(form.accountList()->count(), 2);
        QVERIFY(!form.accountList()->isEnabled());
        // Index 2 of the format box is the one expected to yield BookFormat::Qif below.
        form.formatBox()->setCurrentIndex(2);
        QTemporaryDir dir;
        form.fileEdit()->setText(dir.filePath(QStringLiteral("out.qif")));
        form.rangePeriod()->setChecked(true);
        form.fromEdit()->setDate(QDate(2009, 1, 1));
        form.toEdit()->setDate(QDate(2009, 12, 31));
        form.chosenAccounts()->setChecked(true);
        QVERIFY(form.accountList()->isEnabled());
        // Item 1 is expected to be the second account saved, so unchecking it leaves only the
        // wallet chosen.
        form.accountList()->item(1)->setCheckState(Qt::Unchecked);

        const BookExportOptions o = form.options();
        QCOMPARE(o.format, BookFormat::Qif);
        QCOMPARE(o.from, QDate(2009, 1, 1));
        QCOMPARE(o.to, QDate(2009, 12, 31));
        QCOMPARE(o.accounts, QList<int>{wallet});

        QVERIFY(form.Export());
        QCOMPARE(f.count(Prompter::Icon::Information), 1);
        QFile out(dir.filePath(QStringLiteral("out.qif")));
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QByteArray text = out.readAll();
        // A QIF name line for the wallet is present, and the unchosen account appears nowhere in
        // the file.
        QVERIFY(text.contains("N钱包"));
        QVERIFY(!text.contains("工资卡"));
    }

    // Each row breaks exactly one input and keeps the others valid, so any refusal comes from that
    // input alone.
    void refusesWhatCannotBeExported_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<bool>("noAccount");
        QTest::addColumn<bool>("noFile");
        QTest::newRow("period backwards") << true << false << false;
        QTest::newRow("no account chosen") << false << true << false;
        QTest::newRow("no file") << false << false << true;
    }
    void refusesWhatCannotBeExported()
    {
        QFETCH(bool, backwards);
        QFETCH(bool, noAccount);
        QFETCH(bool, noFile);
        ShellFixture f;
        f.book.dm().LoadDictionaries();
        Accounts::Save(f.book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), Money(), QString()}, Money());
        ui::TBookExportForm form(f.book.dm());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        form.fileEdit()->setText(noFile ? QString() : path);
        // A period whose start lies after its end.
        if (backwards) {
            form.rangePeriod()->setChecked(true);
            form.fromEdit()->setDate(QDate(2024, 2, 1));
            form.toEdit()->setDate(QDate(2024, 1, 1));
        }
        if (noAccount) {
            form.chosenAccounts()->setChecked(true);
            // The book has a single account, so unchecking item 0 leaves no account chosen.
            form.accountList()->item(0)->setCheckState(Qt::Unchecked);
        }
        QVERIFY(!form.Export());
        QCOMPARE(f.warnings(), 1);
        // The path is checked even in the no-file row, where it was never given to the form.
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(TestBookExportForm)
#include "tst_bookexportform.moc"
