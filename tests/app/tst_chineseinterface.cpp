// Started with a system locale other than Chinese, the program still speaks Chinese: its
// message boxes, Qt's standard buttons and the month names of every calendar.

#include "app/ChineseInterface.h"
#include "ui/calendar/TFRM_Date.h"
#include "ui/shell/BoxPrompter.h"
#include "ui/widgets/ChineseFileDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

using namespace lumeno;

namespace {

// The captions of the buttons of the box that `show` opens; the box is then answered
// with its last (rejecting) button.
QStringList buttonsOf(const std::function<void()> &show)
{
    QStringList captions;
    QTimer::singleShot(0, qApp, [&captions] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        QList<QAbstractButton *> buttons;
        if (auto *bar = box->findChild<QDialogButtonBox *>())
            buttons = bar->buttons();
        for (QAbstractButton *b : buttons)
            captions << b->text();
        if (auto *message = qobject_cast<QMessageBox *>(box); message && message->escapeButton())
            message->escapeButton()->click();
        else if (auto *dialog = qobject_cast<QDialog *>(box))
            dialog->reject();
    });
    show();
    captions.sort();
    return captions;
}

} // namespace

class TestChineseInterface : public QObject
{
    Q_OBJECT
public:
    explicit TestChineseInterface(bool translationsLoaded) : m_loaded(translationsLoaded) {}

private slots:
    void startedOnAnotherLocale()
    {
        QVERIFY(QLocale::system().language() != QLocale::Chinese);
        QVERIFY(m_loaded);
        QCOMPARE(QLocale().language(), QLocale::Chinese);
    }

    void promptButtons_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("question") << "question" << QStringList{QStringLiteral("否"), QStringLiteral("是")};
        QTest::newRow("warning") << "message" << QStringList{QStringLiteral("确定")};
        QTest::newRow("input") << "input" << QStringList{QStringLiteral("取消"), QStringLiteral("确定")};
    }
    void promptButtons()
    {
        QFETCH(QString, box);
        QFETCH(QStringList, buttons);
        ui::BoxPrompter prompter;
        const QStringList shown = buttonsOf([&] {
            if (box == QLatin1String("question"))
                QVERIFY(!prompter.question(QStringLiteral("询问"), QStringLiteral("您确实要删除此条记录吗?")));
            else if (box == QLatin1String("message"))
                prompter.message(Prompter::Icon::Warning, QStringLiteral("友情提示"),
                                 QStringLiteral("没有记账的数据!"));
            else
                QVERIFY(!prompter.input(QStringLiteral("友情提示"), QStringLiteral("名称"), QString()));
        });
        QCOMPARE(shown, buttons);
    }

    // Buttons and dialogs Qt builds itself come out of its Chinese translations.
    void standardButtons()
    {
        QDialogButtonBox bar(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close);
        QCOMPARE(bar.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        QCOMPARE(bar.button(QDialogButtonBox::Close)->text(), QStringLiteral("关闭"));
    }

    // The month menus of the calendar panel and of a date editor's drop-down calendar.
    void monthNames()
    {
        TFRM_Date panel;
        auto *menu = panel.findChild<QMenu *>(QStringLiteral("monthMenu"));
        QVERIFY(menu);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("一月"));
        QCOMPARE(menu->actions().last()->text(), QStringLiteral("十二月"));

        QCalendarWidget calendar;
        auto *monthButton = calendar.findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(monthButton && monthButton->menu());
        QCOMPARE(monthButton->menu()->actions().first()->text(), QStringLiteral("一月"));
        QCOMPARE(monthButton->menu()->actions().at(11)->text(), QStringLiteral("十二月"));
    }

    // The file dialogs read Chinese on this system too: labels, buttons, hints, the list's
    // headers, the kind of each entry and its date.
    void fileDialogs_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("open") << int(QFileDialog::AcceptOpen);
        QTest::newRow("save") << int(QFileDialog::AcceptSave);
    }
    void fileDialogs()
    {
        QFETCH(int, mode);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("备份")));
        QFile file(dir.filePath(QStringLiteral("账本.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        ui::ChineseFileDialog dialog(nullptr, QStringLiteral("导出"), QFileDialog::AcceptMode(mode));
        dialog.setNameFilters({QStringLiteral("逗号分隔文件 (*.csv)")});
        dialog.setDirectory(dir.path());
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(list);
        QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 2);

        QStringList texts;
        for (QLabel *l : dialog.findChildren<QLabel *>())
            if (l->isVisible())
                texts << l->text();
        for (QAbstractButton *b : dialog.findChildren<QAbstractButton *>())
            if (b->isVisible())
                texts << b->text() << b->toolTip();
        for (int c = 0; c < list->model()->columnCount(); ++c)
            texts << list->model()->headerData(c, Qt::Horizontal).toString();
        QString date;
        for (int r = 0; r < 2; ++r) {
            texts << list->model()->index(r, 2, list->rootIndex()).data().toString();
            date = list->model()->index(r, 3, list->rootIndex()).data().toString();
            texts << date;
        }
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}$")).match(date).hasMatch(),
                 qPrintable(date));
        // Only the file's own name, the filter's pattern and names in capitals ("CSV") may
        // hold Latin letters.
        static const QRegularExpression latin(QStringLiteral("[a-z]{2,}"));
        for (const QString &t : std::as_const(texts)) {
            QString plain = t;
            plain.remove(QStringLiteral("csv"));
            QVERIFY2(!latin.match(plain).hasMatch(), qPrintable(t));
        }
        QVERIFY(texts.contains(QStringLiteral("文件夹")));
        QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("大小"));
        dialog.reject();
    }

    // Each kind of file dialog opens where its last file was taken from; another kind
    // keeps its own folder.
    void fileDialogsRememberTheirFolder()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("账单.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        {
            ui::ChineseFileDialog first(nullptr, QStringLiteral("导入账单"), QFileDialog::AcceptOpen);
            first.setDirectory(dir.path());
            first.selectFile(file.fileName());
            // As the 打开 button does.
            QMetaObject::invokeMethod(&first, "accept", Qt::DirectConnection);
        }
        QCOMPARE(ui::ChineseFileDialog::lastFolder(QStringLiteral("导入账单")), QFileInfo(file).absolutePath());
        ui::ChineseFileDialog again(nullptr, QStringLiteral("导入账单"), QFileDialog::AcceptOpen);
        QCOMPARE(again.directory().absolutePath(), QFileInfo(file).absolutePath());
        QVERIFY(ui::ChineseFileDialog::lastFolder(QStringLiteral("导出")).isEmpty());
    }

private:
    bool m_loaded;
};

int main(int argc, char *argv[])
{
    // As a user on a system set to another language starts the program.
    qputenv("LANG", "C.UTF-8");
    qputenv("LC_ALL", "C.UTF-8");
    qunsetenv("LANGUAGE");
    qunsetenv("LC_MESSAGES");
    QApplication app(argc, argv);
    const bool loaded = app::UseChineseInterface();
    TestChineseInterface test(loaded);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chineseinterface.moc"
