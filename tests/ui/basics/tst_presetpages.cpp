/*
 * Tests the 账户属性 and 收支摘要 preset pages of 基础资料. editAndSave seeds named lists in the data module's
 * PresetLists, opens each page through its action, and checks its headings and editors. It then
 * saves edits and compares the in-memory lists with what a fresh LoadPresets reads from the book;
 * the book changes only once CloseDictionaries runs. The second test saves account names on a page
 * and checks that the account dialog offers them for that type.
 */
#include "../FeatureFixture.h"

#include "core/data/PresetLists.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace lumeno;
using lumeno::test::FeatureFixture;
using lumeno::ui::PresetsPage;
using lumeno::ui::TfrmMain;

namespace {

// Collects the texts of labels flagged with the presetHeading property, in the order findChildren
// returns them.
QStringList headings(const PresetsPage *page)
{
    QStringList texts;
    for (const QLabel *label : page->findChildren<QLabel *>())
        if (label->property("presetHeading").toBool())
            texts << label->text();
    return texts;
}

// What the book holds for a list now (the presets are written only at the end).
QStringList storedList(FeatureFixture &f, const QString &list)
{
    // A separate PresetLists loaded from the book, so it does not see unsaved changes in the data
    // module's copy.
    PresetLists onDisk;
    onDisk.LoadPresets(f.book.db());
    return onDisk.list(list);
}

} // namespace

class TestPresetPages : public QObject
{
    Q_OBJECT
private slots:
    // Each page shows its lists, and "保存" replaces them in memory, one entry per line,
    // without a message and without writing the book until the end.
    void editAndSave_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("subPage");
        QTest::addColumn<QStringList>("lists");
        QTest::addColumn<QStringList>("headings");
        // Four account lists with their headings, opened by DefFinaAction.
        QTest::newRow("账户属性") << QStringLiteral("DefFinaAction") << QStringLiteral("账户属性")
                                  << QStringList{QStringLiteral("FinaMoney"), QStringLiteral("FinaBank"),
                                                 QStringLiteral("FinaStock"), QStringLiteral("FinaDebit")}
                                  << QStringList{QStringLiteral("现金"), QStringLiteral("银行"), QStringLiteral("投资"),
                                                 QStringLiteral("债务")};
        // Two memo lists, for income and expense, opened by DefMemoAction.
        QTest::newRow("收支摘要") << QStringLiteral("DefMemoAction") << QStringLiteral("收支摘要")
                                  << QStringList{QStringLiteral("FinaGet"), QStringLiteral("FinaPay")}
                                  << QStringList{QStringLiteral("收入摘要选项"), QStringLiteral("支出摘要选项")};
    }
    void editAndSave()
    {
        QFETCH(QString, action);
        QFETCH(QString, subPage);
        QFETCH(QStringList, lists);
        QFETCH(QStringList, headings);
        FeatureFixture f;
        TfrmMain &w = f.open();
        PresetLists &presets = f.book.dm().presets();
        for (const QString &list : lists)
            presets.setList(list, {list + QStringLiteral("一"), list + QStringLiteral("二")});

        f.run(action);
        QCOMPARE(w.pages()->currentIndex(), int(TfrmMain::BasicsIndex));
        QCOMPARE(w.subPages(TfrmMain::BasicsIndex)->currentPage(), w.subPage(subPage));
        auto *page = w.subPage(subPage)->findChild<PresetsPage *>();
        QCOMPARE(::headings(page), headings);
        for (const QString &list : lists)
            QCOMPARE(page->editor(list)->toPlainText(), list + QStringLiteral("一\n") + list + QStringLiteral("二"));

        // The first list emptied, the second rewritten with a blank line and a trailing break.
        page->editor(lists[0])->clear();
        page->editor(lists[1])->setPlainText(QStringLiteral("新的\n\n第二\n"));
        const QStringList before = storedList(f, lists[1]);
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("PresetsSaveButton")), Qt::LeftButton);
        // An empty editor saves an empty list, and the blank line and trailing break are dropped,
        // leaving two entries.
        QCOMPARE(presets.list(lists[0]), QStringList());
        QCOMPARE(presets.list(lists[1]), (QStringList{QStringLiteral("新的"), QStringLiteral("第二")}));
        // The book still holds the old list after saving.
        QCOMPARE(storedList(f, lists[1]), before);
        // Saving shows no message of any kind.
        QVERIFY(f.prompter.shown.isEmpty());

        // Showing the page again reads the lists afresh.
        page->editor(lists[1])->setPlainText(QStringLiteral("未保存"));
        f.run(action);
        QCOMPARE(page->editor(lists[1])->toPlainText(), QStringLiteral("新的\n第二"));

        // Closing the dictionaries writes the presets, after which the book holds the saved
        // entries.
        f.book.dm().CloseDictionaries();
        QCOMPARE(storedList(f, lists[1]), (QStringList{QStringLiteral("新的"), QStringLiteral("第二")}));
    }

    // Saved account names are the account dialog's choices for their type.
    void accountNamesOfferedByTheDialog()
    {
        FeatureFixture f;
        TfrmMain &w = f.open();
        f.run(QStringLiteral("DefFinaAction"));
        auto *page = w.subPage(QStringLiteral("账户属性"))->findChild<PresetsPage *>();
        // Two names for FinaDebit, saved by calling Save directly rather than by clicking the
        // button.
        page->editor(QStringLiteral("FinaDebit"))->setPlainText(QStringLiteral("信用卡\n借给同学"));
        page->Save();

        f.run(QStringLiteral("FinaTypeDebitAction"));
        f.run(QStringLiteral("FinaInfoAddAction"));
        auto *names = f.form()->findChild<QComboBox *>(QStringLiteral("FinaName"));
        // Exactly the two saved names are offered, in the order typed.
        QCOMPARE(names->count(), 2);
        QCOMPARE(names->itemText(0), QStringLiteral("信用卡"));
        QCOMPARE(names->itemText(1), QStringLiteral("借给同学"));
    }
};

QTEST_MAIN(TestPresetPages)
#include "tst_presetpages.moc"
