/*
 * Tests the 基础资料 category page and the category picker through a FeatureFixture. Most tests
 * replace the seed with a small tree through plant, open the page by its action, and drive the
 * grid's editors, tool buttons and type filter. They then compare both the rows the grid shows and
 * what Categories::Load reads back from the book. Picker tests install a shown hook through
 * drivePicker that runs the test's steps once the picker appears, then call PickCategory, which
 * returns when the picker closes; the hook is cleared straight after, so a later picker is not
 * driven. In the grid a sub-category's name is shown indented by four spaces.
 */
#include "../FeatureFixture.h"
#include "../KeyDriver.h"

#include "core/entry/Categories.h"
#include "ui/entry/CategoryPicker.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridModel.h"

#include <QBrush>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <functional>

using namespace lumeno;
using lumeno::test::FeatureFixture;
using lumeno::ui::CategoryPage;
using lumeno::ui::CategoryPicker;
using lumeno::ui::DataGrid;

namespace {

// Field names of the grid's name and parent columns, used with columnIndex.
const QString kName = QStringLiteral("FinaItemName");
const QString kGroup = QStringLiteral("FinaItemGroup");

// A small tree instead of the seed: two income, three expense rows and one of both kinds.
struct Tree {
    // Identifiers returned by Categories::Save for each planted row.
    int salary, base, food, breakfast, lunch, gift;
};

Tree plant(FeatureFixture &f)
{
    // Every category row is removed first, so the page shows only the six rows below.
    f.book.exec(QStringLiteral("delete from dFinaItemInfo"));
    // Type 1 is income, 2 expense and 3 both; group 0 makes a top-level category, and a
    // sub-category's group is its parent's identifier.
    auto add = [&](int type, int group, const QString &name) {
        Category c;
        c.type = type;
        c.group = group;
        c.name = name;
        return Categories::Save(f.book.dm(), c).id;
    };
    // Zero-initialised, so a member left unset reads as 0.
    Tree t{};
    t.salary = add(1, 0, QStringLiteral("工资"));
    t.base = add(1, t.salary, QStringLiteral("基本工资"));
    t.food = add(2, 0, QStringLiteral("餐饮"));
    t.breakfast = add(2, t.food, QStringLiteral("早餐"));
    t.lunch = add(2, t.food, QStringLiteral("午餐"));
    t.gift = add(3, 0, QStringLiteral("礼金"));
    // Hands over the notices of these saves, so lists built from them are current before any page
    // is opened.
    f.deliver();
    return t;
}

CategoryPage *openPage(FeatureFixture &f)
{
    f.run(QStringLiteral("DefFinaItemAction"));
    return f.categories();
}

// Reads the name column row by row as displayed, indentation included, so order and nesting are
// compared together.
QStringList shownNames(const DataGrid *grid)
{
    QStringList names;
    for (int r = 0; r < grid->rowCount(); ++r)
        names << grid->displayText(r, grid->columnIndex(kName));
    return names;
}

// Linear search by identifier over the page's rows; -1 means the category is not shown, which
// deleteAndRestore relies on.
int rowOf(const CategoryPage *page, int id)
{
    for (int r = 0; r < page->rowCount(); ++r)
        if (page->category(r).id == id)
            return r;
    return -1;
}

// Reads from the book rather than the grid, so a check sees what was actually saved.
Category stored(FeatureFixture &f, int id)
{
    return Categories::Load(f.book.db(), id);
}

// The parent column's pick list; its first entry is an empty string, which stands for no parent.
QStringList parentNames(const DataGrid *grid)
{
    return grid->columns().at(grid->columnIndex(kGroup)).pickNames;
}

// Opens the cell's editor as a double click does and hands it back.
QWidget *openEditor(DataGrid *grid, int row, const QString &field)
{
    // Notices of earlier saves refill the pick lists first, as they would before a user's click.
    QCoreApplication::processEvents();
    // The cell is made current before edit(), as a click would do, so the editor opens on that
    // row.
    const QModelIndex index = grid->gridModel()->index(row, grid->columnIndex(field));
    grid->view()->setCurrentIndex(index);
    grid->view()->edit(index);
    // Returns the editor the view opened for the index, or null if none opened; callers check the
    // cast result.
    return grid->view()->indexWidget(index);
}

void typeName(DataGrid *grid, int row, const QString &text)
{
    // qobject_cast gives null when the editor is not a line edit, and the QVERIFY then leaves this
    // helper with a recorded failure.
    auto *editor = qobject_cast<QLineEdit *>(openEditor(grid, row, kName));
    QVERIFY(editor);
    // Chinese text cannot be typed as key clicks; it goes in as an input method would put it.
    editor->selectAll();
    editor->insert(text);
    // Return commits the editor's text to the model.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits from the event loop
}

void pickParent(DataGrid *grid, int row, const QString &name)
{
    auto *editor = qobject_cast<QComboBox *>(openEditor(grid, row, kGroup));
    QVERIFY(editor);
    // An empty name selects the empty entry, meaning top level; a name not in the list gives -1,
    // which the next check rejects.
    editor->setCurrentIndex(editor->findText(name));
    QVERIFY(editor->currentIndex() >= 0);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Drives each picker from the test; a picker the steps left open (a failed check) is
// cancelled so that the wait ends.
void drivePicker(const std::function<void(CategoryPicker &)> &steps)
{
    // The lambda holds a copy of the steps and runs each time a picker is shown, so it stays valid
    // after the caller's scope.
    CategoryPicker::setShownHook([steps](CategoryPicker &picker) {
        steps(picker);
        // A picker still visible would keep PickCategory waiting, so it is cancelled here.
        if (picker.isVisible())
            picker.cancel();
    });
}

} // namespace

class TestCategoryPage : public QObject
{
    Q_OBJECT
private slots:
    // Entering 基础资料 by its tab shows the sub-page it opens on loaded, as its item does.
    void enteringThePageLoadsItsSubPage()
    {
        FeatureFixture f;
        f.open();
        const Tree t = plant(f);
        // The page is entered by its tab rather than by an action, which must still load its rows.
        f.clickTab(ui::TfrmMain::BasicsIndex);
        QCOMPARE(f.window->pages()->currentIndex(), int(ui::TfrmMain::BasicsIndex));
        CategoryPage *page = f.categories();
        QVERIFY(page->isVisible());
        QVERIFY(page->rowCount() > 0);
        QVERIFY(rowOf(page, t.lunch) >= 0);
        QVERIFY(shownNames(page->grid()).contains(QStringLiteral("工资")));
        // Deleting is enabled because the loaded page has a current row.
        QVERIFY(f.enabled(QStringLiteral("FinaItemDelAction")));
    }

    // On an empty page "增加" makes a top-level category; under a one-type filter it takes
    // that type, so that it shows.
    void addOnEmptyPage_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<int>("type");
        // With all types shown the new category takes type 1; with 支出 (index 2) it takes type 2.
        QTest::newRow("全部类型") << 0 << 1;
        QTest::newRow("支出") << 2 << 2;
    }
    void addOnEmptyPage()
    {
        QFETCH(int, filter);
        QFETCH(int, type);
        FeatureFixture f;
        f.open();
        f.book.exec(QStringLiteral("delete from dFinaItemInfo"));
        CategoryPage *page = openPage(f);
        page->typeFilter()->setCurrentIndex(filter);
        QCOMPARE(page->rowCount(), 0);
        // Deleting is disabled while the page has no rows.
        QVERIFY(!f.enabled(QStringLiteral("FinaItemDelAction")));

        QTest::mouseClick(f.window->findChild<QToolButton *>(QStringLiteral("FinaItemAddActionButton")),
                          Qt::LeftButton);
        QCOMPARE(page->rowCount(), 1);
        const Category c = stored(f, page->category(0).id);
        QCOMPARE(c.name, QStringLiteral("新科目"));
        QCOMPARE(c.type, type);
        QCOMPARE(c.level, 1);
        QCOMPARE(c.group, 0);
        // A top-level category's recNo is its own identifier, while a sub-category's is its
        // parent's, as addSibling shows.
        QCOMPARE(c.recNo, c.id);
        QCOMPARE(page->grid()->currentRow(), 0);
    }

    // A new category is a sibling of the current row; sub-categories are shown indented.
    void addSibling()
    {
        FeatureFixture f;
        f.open();
        const Tree t = plant(f);
        CategoryPage *page = openPage(f);
        QCOMPARE(shownNames(page->grid()),
                 (QStringList{QStringLiteral("工资"), QStringLiteral("    基本工资"), QStringLiteral("餐饮"),
                              QStringLiteral("    早餐"), QStringLiteral("    午餐"), QStringLiteral("礼金")}));

        // The current row is 基本工资 under 工资, so the new row becomes its sibling: level 2, group
        // t.salary and recNo t.salary.
        page->grid()->setCurrentRow(rowOf(page, t.base));
        f.run(QStringLiteral("FinaItemAddAction"));
        const Category sub = page->category(page->grid()->currentRow());
        QCOMPARE(sub.name, QStringLiteral("新科目"));
        // Column 0 is the name column, shown indented because the new row is a sub-category.
        QCOMPARE(page->grid()->displayText(page->grid()->currentRow(), 0), QStringLiteral("    新科目"));
        QCOMPARE(stored(f, sub.id).level, 2);
        QCOMPARE(stored(f, sub.id).group, t.salary);
        QCOMPARE(stored(f, sub.id).recNo, t.salary);

        // The current row is the top-level 餐饮, so the new row is top-level too and takes the
        // expense type from it.
        page->grid()->setCurrentRow(rowOf(page, t.food));
        f.run(QStringLiteral("FinaItemAddAction"));
        const Category top = stored(f, page->category(page->grid()->currentRow()).id);
        QCOMPARE(top.type, 2);
        QCOMPARE(top.level, 1);
        QCOMPARE(top.group, 0);
        QCOMPARE(top.recNo, top.id);
    }

    // Typed names are stored trimmed; choosing the empty parent makes a top-level category.
    void renameAndMoveToTop()
    {
        FeatureFixture f;
        f.open();
        const Tree t = plant(f);
        CategoryPage *page = openPage(f);
        DataGrid *grid = page->grid();

        // Two spaces are typed on each side; the stored name has none and the display keeps only
        // the four-space indent.
        typeName(grid, rowOf(page, t.base), QStringLiteral("  底薪  "));
        QCOMPARE(stored(f, t.base).name, QStringLiteral("底薪"));
        QCOMPARE(grid->displayText(rowOf(page, t.base), 0), QStringLiteral("    底薪"));

        // The empty parent sets group 0 and level 1, and recNo becomes the category's own
        // identifier.
        pickParent(grid, rowOf(page, t.base), QString());
        const Category moved = stored(f, t.base);
        QCOMPARE(moved.group, 0);
        QCOMPARE(moved.level, 1);
        QCOMPARE(moved.recNo, t.base);
        QCOMPARE(grid->displayText(rowOf(page, t.base), 0), QStringLiteral("底薪"));

        // and back under another parent, chosen by name and stored as its identifier
        pickParent(grid, rowOf(page, t.base), QStringLiteral("礼金"));
        QCOMPARE(stored(f, t.base).group, t.gift);
        // recNo follows the new parent, just as group does.
        QCOMPARE(stored(f, t.base).recNo, t.gift);
        // Putting it under 礼金, which has type 3, raises no critical message.
        QCOMPARE(f.count(Prompter::Icon::Critical), 0);
    }

    // "新科目" is never offered as a parent; renamed, it is, once the saved notice arrives.
    void parentChoices()
    {
        FeatureFixture f;
        f.open();
        const Tree t = plant(f);
        CategoryPage *page = openPage(f);
        // Only top-level categories are offered, in page order, after the empty entry for no
        // parent.
        QCOMPARE(parentNames(page->grid()),
                 (QStringList{QString(), QStringLiteral("工资"), QStringLiteral("餐饮"), QStringLiteral("礼金")}));

        page->grid()->setCurrentRow(rowOf(page, t.gift));
        f.run(QStringLiteral("FinaItemAddAction"));
        const int added = page->category(page->grid()->currentRow()).id;
        // Even after the notice of the save, the new row's default name 新科目 stays out of the list.
        f.deliver();
        QVERIFY(!parentNames(page->grid()).contains(QStringLiteral("新科目")));

        typeName(page->grid(), rowOf(page, added), QStringLiteral("奖金"));
        f.deliver();
        // Once renamed and its notice delivered, the category is offered at the end of the list.
        QCOMPARE(parentNames(page->grid()).last(), QStringLiteral("奖金"));
    }

    // Deleting asks, hides the row from the page and the entry lists; the recycle view
    // shows it and restores it, and "返回" brings it back under the current filter.
    void deleteAndRestore()
    {
        FeatureFixture f;
        f.open();
        const Tree t = plant(f);
        CategoryPage *page = openPage(f);
        // Index 2 is 支出: 餐饮 with 早餐 and 午餐, three rows.
        page->typeFilter()->setCurrentIndex(2);
        QCOMPARE(shownNames(page->grid()).size(), 3);
        page->grid()->setCurrentRow(rowOf(page, t.lunch));

        // Declining the question leaves the category undeleted in the book.
        f.prompter.answers = {false};
        f.run(QStringLiteral("FinaItemDelAction"));
        // The question names the current category.
        QCOMPARE(f.prompter.lastText(), QStringLiteral("您确实要删除当前科目:午餐吗?"));
        QVERIFY(!stored(f, t.lunch).isDel);

        f.prompter.answers = {true};
        f.run(QStringLiteral("FinaItemDelAction"));
        // Deleting only marks isDel; the row stays in the book, which lets the recycle view
        // restore it.
        QVERIFY(stored(f, t.lunch).isDel);
        QCOMPARE(rowOf(page, t.lunch), -1);
        // The data module's expense list drops the deleted category as well.
        for (const CategoryRow &row : f.book.dm().ExpenseCategories())
            QVERIFY(row.id != t.lunch);

        // The tool area and the recycle panel swap visibility when the recycle view opens and
        // closes.
        QWidget *tools = page->findChild<QWidget *>(QStringLiteral("CategoryTools"));
        QWidget *back = page->findChild<QWidget *>(QStringLiteral("CategoryRecyclePanel"));
        QTest::mouseClick(page->findChild<QToolButton *>(QStringLiteral("FinaItemBackDelActionButton")),
                          Qt::LeftButton);
        QVERIFY(page->isRecycleView());
        QVERIFY(tools->isHidden());
        QVERIFY(!back->isHidden());
        QVERIFY(page->grid()->isColumnVisible(QStringLiteral("IsDel")));
        // The recycle view shows only the deleted row, still indented as a sub-category.
        QCOMPARE(shownNames(page->grid()), QStringList{QStringLiteral("    午餐")});

        // Clearing the tick restores the category.
        const QModelIndex tick
            = page->grid()->gridModel()->index(0, page->grid()->columnIndex(QStringLiteral("IsDel")));
        QCOMPARE(tick.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        page->grid()->view()->setCurrentIndex(tick);
        // Space clears the tick in the IsDel column, and the restore is stored at once.
        QTest::keyClick(page->grid()->view(), Qt::Key_Space);
        QVERIFY(!stored(f, t.lunch).isDel);

        // 返回 leaves the recycle view with the 支出 filter still applied, so 午餐 is shown again under
        // 餐饮.
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("CategoryBackButton")), Qt::LeftButton);
        QVERIFY(!page->isRecycleView());
        QVERIFY(!tools->isHidden());
        QVERIFY(back->isHidden());
        QVERIFY(!page->grid()->isColumnVisible(QStringLiteral("IsDel")));
        QCOMPARE(shownNames(page->grid()),
                 (QStringList{QStringLiteral("餐饮"), QStringLiteral("    早餐"), QStringLiteral("    午餐")}));
    }

    void typeFilter_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("全部类型") << 0 << QStringList{QStringLiteral("工资"),     QStringLiteral("    基本工资"),
                                                      QStringLiteral("餐饮"),     QStringLiteral("    早餐"),
                                                      QStringLiteral("    午餐"), QStringLiteral("礼金")};
        // Under 收入 (index 1) 礼金 is not shown, because its type 3 counts as both rather than
        // income.
        QTest::newRow("收入 without both") << 1 << QStringList{QStringLiteral("工资"), QStringLiteral("    基本工资")};
        QTest::newRow("支出") << 2
                              << QStringList{QStringLiteral("餐饮"), QStringLiteral("    早餐"),
                                             QStringLiteral("    午餐")};
        // Index 3 shows only type 3 categories, here just 礼金.
        QTest::newRow("收入支出") << 3 << QStringList{QStringLiteral("礼金")};
    }
    void typeFilter()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, names);
        FeatureFixture f;
        f.open();
        plant(f);
        CategoryPage *page = openPage(f);
        page->typeFilter()->setCurrentIndex(filter);
        QCOMPARE(shownNames(page->grid()), names);
        // "刷新" keeps the filter and the row number.
        page->grid()->setCurrentRow(names.size() - 1);
        f.run(QStringLiteral("FinaItemRefreshAction"));
        QCOMPARE(shownNames(page->grid()), names);
        QCOMPARE(page->grid()->currentRow(), int(names.size()) - 1);
    }

    void rowColours_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        QTest::newRow("收入") << 1 << QColor(0xff, 0xfb, 0xd6) << QColor(Qt::black);
        QTest::newRow("支出") << 2 << QColor(0xe0, 0xf5, 0xdc) << QColor(Qt::blue);
        QTest::newRow("收入+支出") << 3 << QColor(0xfc, 0xe1, 0xe1) << QColor(Qt::red);
    }
    void rowColours()
    {
        QFETCH(int, type);
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        FeatureFixture f;
        f.open();
        const Tree t = plant(f);
        CategoryPage *page = openPage(f);
        // One planted row per type: 基本工资 for 1, 餐饮 for 2, 礼金 for 3.
        const int id = type == 1 ? t.base : type == 2 ? t.food : t.gift;
        // Column 1 is the type column, whose text and colours depend on the row's type.
        const QModelIndex cell = page->grid()->gridModel()->index(rowOf(page, id), 1);
        QCOMPARE(cell.data(Qt::BackgroundRole).value<QBrush>().color(), background);
        QCOMPARE(cell.data(Qt::ForegroundRole).value<QBrush>().color(), text);
        QCOMPARE(cell.data(Qt::DisplayRole).toString(), Categories::typeText(type));
    }

    // The picker opens where PlacePicker puts it for the editor, and gives back the
    // sub-category chosen on its right.
    void pickerPlacesAndPicks_data()
    {
        QTest::addColumn<QPoint>("fromTopLeft");
        QTest::addColumn<QPoint>("fromBottomRight");
        // A null fromBottomRight means the offset runs from the top-left of the available area,
        // which leaves room below the editor.
        QTest::newRow("room below") << QPoint(40, 60) << QPoint();
        // Only 40 pixels above the bottom of the available area, so there is little room below the
        // editor.
        QTest::newRow("at the bottom") << QPoint() << QPoint(300, 40);
        // Placed 120 pixels in from the right edge, close to it.
        QTest::newRow("at the right edge") << QPoint() << QPoint(120, 400);
    }
    void pickerPlacesAndPicks()
    {
        QFETCH(QPoint, fromTopLeft);
        QFETCH(QPoint, fromBottomRight);
        FeatureFixture f;
        f.open();
        const Tree t = plant(f);
        const QRect work = f.window->screen()->availableGeometry();
        // A frameless host exactly the editor's size makes the editor's global rectangle follow
        // from the host's position.
        QWidget host(nullptr, Qt::FramelessWindowHint);
        QLineEdit editor(&host);
        editor.setGeometry(0, 0, 110, 24);
        host.resize(110, 24);
        // A null fromTopLeft selects placement from the bottom-right corner.
        host.move(fromTopLeft.isNull() ? work.bottomRight() - fromBottomRight : work.topLeft() + fromTopLeft);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QRect editorRect(editor.mapToGlobal(QPoint(0, 0)), editor.size());
        // The expected rectangle comes from the same placement rule, fed the editor's global
        // rectangle, the picker's preferred size and the available screen area.
        const QRect expected = Categories::PlacePicker(editorRect, CategoryPicker::preferredSize(), work);

        QRect placed;
        drivePicker([&](CategoryPicker &picker) {
            QVERIFY(QTest::qWaitForWindowExposed(&picker));
            placed = picker.geometry();
            // For kind 2 the parents are the expense and both-kinds categories, with 餐饮 first and
            // current.
            QCOMPARE(picker.parentList()->currentItem()->text(), QStringLiteral("餐饮"));
            QCOMPARE(picker.parentList()->count(), 2); // 餐饮 and 礼金: expense and both kinds
            // Row 1 of 餐饮's children, after 早餐, is 午餐.
            picker.childList()->setCurrentRow(1);
            QTest::mouseClick(picker.findChild<QPushButton *>(QStringLiteral("PickerOk")), Qt::LeftButton);
        });
        QString id;
        QString name;
        const bool picked = ui::PickCategory(&editor, 2, id, name);
        CategoryPicker::setShownHook({});
        QVERIFY(picked);
        QCOMPARE(placed, expected);
        // The identifier comes back as text.
        QCOMPARE(id, QString::number(t.lunch));
        QCOMPARE(name, QStringLiteral("午餐"));
        // No picker is left behind once it has closed.
        QVERIFY(f.window->findChildren<CategoryPicker *>().isEmpty());
    }

    // The picker is driven by keys alone: Up and Down move in a list, Left and Right go
    // between categories and sub-categories, typed characters jump to a name starting with
    // them, Enter takes the sub-category and Esc gives up.
    void pickerKeys_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("chosen"); // empty: nothing taken
        QTest::newRow("enter takes the first") << test::keys("Return") << QStringLiteral("早餐");
        QTest::newRow("down, keypad enter") << test::keys("Down Enter") << QStringLiteral("午餐");
        // The picker starts in the child list on 早餐; Left moves to the parents, Down to 交通, Right
        // back to its children on 公交, and Down to 地铁.
        QTest::newRow("left, down, right, down") << test::keys("Left Down Right Down Return") << QStringLiteral("地铁");
        // Input-method text jumps within whichever list has focus: 交 finds 交通 among the parents
        // and 地 finds 地铁 among its children.
        QTest::newRow("input method text in both lists")
            << test::keys("Left ime:交 Right ime:地 Return") << QStringLiteral("地铁");
        QTest::newRow("typed text") << test::keys("type:午 Return") << QStringLiteral("午餐");
        QTest::newRow("escape") << test::keys("Down Esc") << QStringLiteral("");
        // Two Tabs move focus to the cancel button, so Return cancels rather than takes.
        QTest::newRow("enter on the cancel button") << test::keys("Tab Tab Return") << QStringLiteral("");
    }
    void pickerKeys()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, chosen);
        FeatureFixture f;
        f.open();
        plant(f);
        // A second expense category, 交通, with 公交 and 地铁 beneath it, gives the key tests a parent
        // to move to.
        Category traffic;
        traffic.type = 2;
        traffic.name = QStringLiteral("交通");
        traffic.id = Categories::Save(f.book.dm(), traffic).id;
        for (const QString &name : {QStringLiteral("公交"), QStringLiteral("地铁")}) {
            Category c;
            c.type = 2;
            c.group = traffic.id;
            c.name = name;
            Categories::Save(f.book.dm(), c);
        }
        f.deliver();
        QLineEdit editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));

        bool buttonsRead = false;
        drivePicker([&](CategoryPicker &picker) {
            // The button labels are read while the picker is open, before the steps close it.
            buttonsRead
                = picker.findChild<QPushButton *>(QStringLiteral("PickerOk"))->text() == QStringLiteral("确定")
                  && picker.findChild<QPushButton *>(QStringLiteral("PickerCancel"))->text() == QStringLiteral("取消");
            test::drive(steps);
        });
        QString id;
        QString name;
        const bool picked = ui::PickCategory(&editor, 2, id, name);
        CategoryPicker::setShownHook({});
        QVERIFY(buttonsRead);
        // A pick is reported exactly when a name was expected.
        QCOMPARE(picked, !chosen.isEmpty());
        QCOMPARE(name, chosen);
    }

    // Preselection from the line's category, confirming by double click, and the ways out
    // that keep the line's category.
    void pickerStartsOnLineCategory_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("start"); // "lunch", "gift" (a top-level one) or empty
        QTest::addColumn<QString>("how");   // "double click", "Cancel", "deactivate"
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("child");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("sub-category, double click") << 2 << QStringLiteral("lunch") << QStringLiteral("double click")
                                                    << QStringLiteral("餐饮") << QStringLiteral("午餐") << true;
        QTest::newRow("top-level starts on the first row")
            << 1 << QStringLiteral("gift") << QStringLiteral("double click") << QStringLiteral("工资")
            << QStringLiteral("基本工资") << true;
        QTest::newRow("Cancel") << 2 << QStringLiteral("lunch") << QStringLiteral("Cancel") << QStringLiteral("餐饮")
                                << QStringLiteral("午餐") << false;
        QTest::newRow("losing activation") << 1 << QString() << QStringLiteral("deactivate") << QStringLiteral("工资")
                                           << QStringLiteral("基本工资") << false;
    }
    void pickerStartsOnLineCategory()
    {
        QFETCH(int, kind);
        QFETCH(QString, start);
        QFETCH(QString, how);
        QFETCH(QString, parent);
        QFETCH(QString, child);
        QFETCH(bool, confirmed);
        FeatureFixture f;
        f.open();
        const Tree t = plant(f);
        QLineEdit editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));

        // The line's category before picking: 午餐, 礼金, or none.
        const QString before = start == QLatin1String("lunch")  ? QString::number(t.lunch)
                               : start == QLatin1String("gift") ? QString::number(t.gift)
                                                                : QString();
        drivePicker([&](CategoryPicker &picker) {
            QVERIFY(QTest::qWaitForWindowExposed(&picker));
            QCOMPARE(picker.parentList()->currentItem()->text(), parent);
            QCOMPARE(picker.childList()->currentItem()->text(), child);
            if (how == QLatin1String("double click")) {
                QListWidget *list = picker.childList();
                const QPoint at = list->visualItemRect(list->currentItem()).center();
                // A single click comes first, so the double click lands on an item already
                // current.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            } else if (how == QLatin1String("Cancel")) {
                QTest::mouseClick(picker.findChild<QPushButton *>(QStringLiteral("PickerCancel")), Qt::LeftButton);
            } else {
                // A press anywhere else reaches the open picker outside its own rectangle.
                QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(-20, -20));
            }
            // Each of the three ways closes the picker.
            QVERIFY(!picker.isVisible());
        });
        // id starts as the line's category and must stay as it was when nothing is confirmed.
        QString id = before;
        QString name;
        const bool picked = ui::PickCategory(&editor, kind, id, name);
        CategoryPicker::setShownHook({});
        QCOMPARE(picked, confirmed);
        // 基本工资 is the first row for kind 1, which the top-level and empty starts land on.
        QCOMPARE(id, confirmed ? (child == QStringLiteral("午餐") ? QString::number(t.lunch) : QString::number(t.base))
                               : before);
        QCOMPARE(name, confirmed ? child : QString());
    }
};

QTEST_MAIN(TestCategoryPage)
#include "tst_categorypage.moc"
