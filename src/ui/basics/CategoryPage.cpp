/*
 * Edits the category list in place. Each cell change goes through the model's writer to writeCell,
 * which saves the changed Category with Categories::Save and puts the saved row back into both
 * m_rows and the model. m_rows holds the stored categories in grid order, while the model holds
 * what the grid shows, so a row number indexes both. Every reload goes through LoadCategoryPage
 * with a types string: either the filter's comma-separated codes or "-1" for the recycle view.
 * m_recycle decides which of the two delete and refresh reuse.
 */
#include "ui/basics/CategoryPage.h"

#include "core/data/Prompter.h"
#include "core/data/TDM.h"
#include "ui/shell/ActionList.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/RecordTableModel.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {

// Model field names; the order given to RecordTableModel matches rowValues.
const QString kId = QStringLiteral("FinaItemID");
const QString kType = QStringLiteral("FinaItemType");
const QString kGroup = QStringLiteral("FinaItemGroup");
const QString kLevel = QStringLiteral("FinaItemLevel");
const QString kName = QStringLiteral("FinaItemName");
const QString kIsDel = QStringLiteral("IsDel");
const QString kRecNo = QStringLiteral("RecNo");

const QString kStyle = QStringLiteral(
    "QWidget#CategoryTools, QWidget#CategoryRecyclePanel { background: #f7f8fa; border-bottom: 1px solid #dfe3e8; }"
    "QLabel#CategoryText { color: #2f3b4c; }"
    "QToolButton[pageButton=\"true\"] { border: 1px solid #c9d1db; border-radius: 6px; padding: 5px 16px;"
    " background: #ffffff; color: #1f2d3d; }"
    "QToolButton[pageButton=\"true\"]:hover { border-color: #1a5fb4; color: #1a5fb4; }"
    "QToolButton[pageButton=\"true\"]:focus { border-color: #1a5fb4; background: #e8f0fb; }"
    "QToolButton[pageButton=\"true\"]:disabled { color: #9aa3ae; border-color: #dfe3e8; }");

QToolButton *actionButton(ActionList &actions, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setDefaultAction(actions.action(name));
    button->setObjectName(name + QStringLiteral("Button"));
    button->setProperty("pageButton", true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

CategoryPage::CategoryPage(TDM &dm, ActionList &actions, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("CategoryPage"));
    setStyleSheet(kStyle);

    m_tools = new QWidget(this);
    m_tools->setObjectName(QStringLiteral("CategoryTools"));
    m_tools->setAttribute(Qt::WA_StyledBackground);
    auto *text = new QLabel(QStringLiteral("您可以根据需要，调整收支科目名称，或者增加需要的科目。"), m_tools);
    text->setObjectName(QStringLiteral("CategoryText"));
    m_filter = new QComboBox(m_tools);
    m_filter->setObjectName(QStringLiteral("CategoryTypeFilter"));
    // Each filter item carries the type codes LoadCategoryPage reads; only the first holds more
    // than one, and addCategory tells it apart by its comma.
    m_filter->addItem(QStringLiteral("全部类型"), QStringLiteral("1,2,3"));
    m_filter->addItem(QStringLiteral("收入"), QStringLiteral("1"));
    m_filter->addItem(QStringLiteral("支出"), QStringLiteral("2"));
    m_filter->addItem(QStringLiteral("收入支出"), QStringLiteral("3"));
    m_filter->setMinimumWidth(110);
    // Connected after the items are added, so filling the combo does not trigger a load.
    connect(m_filter, &QComboBox::currentIndexChanged, this,
            [this] { ActionList::Guarded([this] { LoadCategoryPage(filterTypes()); }); });
    auto *tools = new QHBoxLayout(m_tools);
    tools->setContentsMargins(14, 10, 14, 10);
    tools->setSpacing(8);
    tools->addWidget(text, 1);
    // Each button takes its action from the ActionList by name, and its object name is that name
    // plus "Button".
    for (const char16_t *name :
         {u"FinaItemDelAction", u"FinaItemAddAction", u"FinaItemRefreshAction", u"FinaItemBackDelAction"})
        tools->addWidget(actionButton(actions, QString::fromUtf16(name), m_tools));
    tools->addSpacing(6);
    tools->addWidget(m_filter);

    m_recyclePanel = new QWidget(this);
    m_recyclePanel->setObjectName(QStringLiteral("CategoryRecyclePanel"));
    m_recyclePanel->setAttribute(Qt::WA_StyledBackground);
    auto *back = new QPushButton(QStringLiteral("返回"), m_recyclePanel);
    back->setObjectName(QStringLiteral("CategoryBackButton"));
    connect(back, &QPushButton::clicked, this, [this] { ActionList::Guarded([this] { leaveRecycleView(); }); });
    auto *recycle = new QHBoxLayout(m_recyclePanel);
    recycle->setContentsMargins(14, 10, 14, 10);
    recycle->addWidget(back);
    recycle->addStretch(1);
    m_recyclePanel->hide();

    m_model = new RecordTableModel({kId, kType, kGroup, kLevel, kName, kIsDel, kRecNo}, this);
    // Id, level and RecNo are read-only; type, parent and the deleted mark go through writeCell
    // just as the name does.
    m_model->setEditableFields({kName, kType, kGroup, kIsDel});
    // taken is set only from writeCell's result, so the model gets false unless writeCell ran and
    // returned true.
    m_model->setWriter([this](int row, const QString &field, const QVariant &value) {
        bool taken = false;
        ActionList::Guarded([&] { taken = writeCell(row, field, value); });
        return taken;
    });

    // The pick-list keys are the same codes as the filter items, shown with Categories::typeText.
    const QStringList typeKeys{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    QStringList typeNames;
    for (const QString &k : typeKeys)
        typeNames << Categories::typeText(k.toInt());
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("CategoryGrid"));
    m_grid->setColumns(
        {GridColumn(QStringLiteral("科目名称"), kName, GridFormat::Text, 260),
         GridColumn(QStringLiteral("收支类型"), kType, GridFormat::Text, 120).withPickList(typeKeys, typeNames),
         GridColumn(QStringLiteral("上级科目"), kGroup, GridFormat::Text, 180)
             .withPickList({QStringLiteral("0")}, {QString()}),
         GridColumn(QStringLiteral("删除"), kIsDel, GridFormat::Check, 60).hidden()});
    m_grid->setEditable(true);
    m_grid->setModel(m_model);
    m_grid->addRowStyler([](const GridRow &row) {
        CellStyle s;
        // Row colours by type code: 1 is yellow with black text, 2 green with blue, and any other
        // code, 3 included, pink with red.
        switch (row.integer(kType)) {
        case 1:
            s.background = QColor(0xff, 0xfb, 0xd6);
            s.foreground = QColor(Qt::black);
            break;
        case 2:
            s.background = QColor(0xe0, 0xf5, 0xdc);
            s.foreground = QColor(Qt::blue);
            break;
        default:
            s.background = QColor(0xfc, 0xe1, 0xe1);
            s.foreground = QColor(Qt::red);
            break;
        }
        return s;
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tools);
    layout->addWidget(m_recyclePanel);
    layout->addWidget(m_grid, 1);
}

QString CategoryPage::filterTypes() const
{
    return m_filter->currentData().toString();
}

void CategoryPage::ensureLoaded()
{
    // Any earlier LoadCategoryPage already counts as loaded, since it sets m_loaded.
    if (m_loaded)
        return;
    // Groups are loaded first, so the 上级科目 column can name the parents of the rows that follow.
    LoadCategoryGroups();
    LoadCategoryPage(filterTypes());
}

void CategoryPage::LoadCategoryPage(const QString &types)
{
    showRows(Categories::LoadCategoryPage(m_dm.db(), types));
    m_loaded = true;
}

void CategoryPage::LoadCategoryGroups()
{
    const CategoryGroups groups = Categories::LoadCategoryGroups(m_dm.db());
    m_grid->setPickList(kGroup, groups.keys, groups.names);
}

QVariantList CategoryPage::rowValues(const Category &c) const
{
    // The name cell gets displayName while m_rows keeps the stored name, so writeCell compares
    // edits against the stored one.
    return {c.id, c.type, c.group, c.level, Categories::displayName(c), c.isDel, c.recNo};
}

void CategoryPage::showRows(const QList<Category> &rows)
{
    // Replaces m_rows, so any pointer taken earlier from currentCategory is no longer valid.
    m_rows = rows;
    QList<QVariantList> values;
    values.reserve(rows.size());
    for (const Category &c : rows)
        values.append(rowValues(c));
    m_model->setRows(values);
}

const Category *CategoryPage::currentCategory() const
{
    const int row = m_grid->currentRow();
    // Null when the grid has no current row or the row lies past the stored rows.
    return row >= 0 && row < m_rows.size() ? &m_rows[row] : nullptr;
}

bool CategoryPage::writeCell(int row, const QString &field, const QVariant &value)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    // Works on a copy; m_rows changes only after Save returns, and it takes the Category that Save
    // gives back rather than the edited copy.
    Category c = m_rows[row];
    if (field == kName) {
        // Example: typing " 餐饮 " over a stored "餐饮" trims to the same name and returns true
        // without saving.
        const QString name = value.toString().trimmed();
        if (name == c.name)
            return true;
        c.name = name;
    } else if (field == kType) {
        c.type = value.toInt();
    } else if (field == kGroup) {
        c.group = value.toInt();
    } else if (field == kIsDel) {
        c.isDel = value.toBool();
    } else {
        // Any other field is refused with false.
        return false;
    }
    c = Categories::Save(m_dm, c);
    m_rows[row] = c;
    m_model->setRow(row, rowValues(c));
    return true;
}

void CategoryPage::addCategory()
{
    const Category *current = currentCategory();
    // On an empty page a filter of one type gives the new category that type, so it shows.
    Category firstOfType;
    const QString types = filterTypes();
    // Example: filter "2" on an empty page gives firstOfType type 2, while filter "1,2,3" leaves
    // current null. firstOfType only needs to live until Add returns.
    if (!current && !types.contains(QLatin1Char(','))) {
        firstOfType.type = types.toInt();
        current = &firstOfType;
    }
    const Category added = Categories::Add(m_dm, current);
    // Reloaded with the same filter; if the new row is filtered out, rowOf gives -1 and the cursor
    // stays where the reload left it.
    LoadCategoryPage(types);
    const int row = m_model->rowOf(kId, added.id);
    if (row >= 0)
        m_grid->setCurrentRow(row);
}

void CategoryPage::deleteCategory()
{
    const Category *current = currentCategory();
    if (!current)
        return;
    if (!AskYesNo(QStringLiteral("您确实要删除当前科目:") + current->name + QStringLiteral("吗?")))
        return;
    // The id is read before the reload replaces m_rows, which would leave current dangling.
    Categories::SetDeleted(m_dm, current->id, true);
    // The reload keeps the view the page is in: deleted rows in the recycle view, otherwise the
    // filter's types.
    LoadCategoryPage(m_recycle ? QStringLiteral("-1") : filterTypes());
}

void CategoryPage::refresh()
{
    LoadCategoryPage(m_recycle ? QStringLiteral("-1") : filterTypes());
}

void CategoryPage::showRecycleView()
{
    LoadCategoryPage(QStringLiteral("-1"));
    m_recycle = true;
    m_tools->hide();
    m_recyclePanel->show();
    // With the 删除 column shown, clearing a row's box saves isDel false through writeCell, which
    // restores that category.
    m_grid->setColumnVisible(kIsDel, true);
}

void CategoryPage::leaveRecycleView()
{
    m_recycle = false;
    m_recyclePanel->hide();
    m_tools->show();
    m_grid->setColumnVisible(kIsDel, false);
    // Returns to the filter's types, which stayed as the user left them.
    LoadCategoryPage(filterTypes());
}

} // namespace lumeno::ui
