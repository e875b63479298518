/*
 * Assembles the topics page from a top bar, a type/name grid bound to a TopicInfoBook through a
 * RecordBookBinding, and the framed topic text. The filter and the search field hand their values
 * to the book's ShowType and Query. Add and Delete work on the binding's current row. RefillTypes
 * copies the data module's topic types into both the grid's pick list and the filter.
 */
#include "ui/records/TopicInfoPage.h"

#include "core/data/Prompter.h"
#include "core/data/TDM.h"
#include "ui/records/RecordBookBinding.h"
#include "ui/records/RecordPageFrame.h"
#include "ui/records/RecordTopBar.h"
#include "ui/shell/ActionList.h"
#include "ui/widgets/DataGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace lumeno::ui {

TopicInfoPage::TopicInfoPage(TDM &dm, ActionList &actions, QWidget *parent) : QWidget(parent), m_dm(dm), m_book(dm)
{
    setObjectName(QStringLiteral("TopicInfoPage"));
    auto *bar = new RecordTopBar(this);
    bar->addLabel(QStringLiteral("查询数据"));
    m_search = bar->addSearchField(QStringLiteral("TopicQueryText"), QStringLiteral("请输入要查询的内容"));
    for (const char16_t *name : {u"TopicInfoQueryAction", u"TopicInfoAddAction", u"TopicInfoDelAction"})
        bar->addAction(actions, QString::fromUtf16(name));
    m_filter = bar->addList(QStringLiteral("TopicTypeFilter"), {TopicInfoBook::allTypes()});
    // RefillTypes hands m_refilling along when it rebuilds the filter, and index changes made
    // while it is set do not reach FilterChanged.
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_refilling)
            ActionList::Guarded([this] { FilterChanged(); });
    });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { ActionList::Guarded([this] { Query(); }); });

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("TopicInfoGrid"));
    // The type column starts with an empty pick list; RefillTypes fills it.
    m_grid->setColumns({
        GridColumn(QStringLiteral("类型"), QStringLiteral("TopicType"), GridFormat::Text, 110).withPickList({}, {}),
        GridColumn(QStringLiteral("名称"), QStringLiteral("TopicName"), GridFormat::Text, 180),
    });
    m_binding = new RecordBookBinding(m_book, m_grid, {}, this);

    m_text = FrameRecordPage(
        this, bar, m_grid, m_binding,
        {QStringLiteral("内容"), QStringLiteral("TopicInfoText"), QStringLiteral("TopicText"), Qt::Horizontal, 2, 3});
}

void TopicInfoPage::Show()
{
    // The type list is re-read on every showing, while the book's list is only read when not open
    // yet.
    m_dm.LoadTopicTypes();
    m_book.EnsureOpen();
}

void TopicInfoPage::FilterChanged()
{
    // Index 0 is the all-types entry the filter was built with, and -1 means nothing is chosen;
    // both show every type, and any other index shows only the type in its text.
    m_book.ShowType(m_filter->currentIndex() <= 0 ? TopicInfoBook::allTypes() : m_filter->currentText());
}

void TopicInfoPage::Query()
{
    m_book.Query(m_search->text());
}

void TopicInfoPage::Add()
{
    // Add takes the current row, which may be -1, and returns the new record's row, where the
    // cursor then lands on the name cell.
    const int row = m_book.Add(m_binding->currentRow());
    m_binding->goTo(row, QStringLiteral("TopicName"));
}

void TopicInfoPage::Delete()
{
    const int row = m_binding->currentRow();
    // Nothing is asked when no row is current, and the row is removed only after the user
    // confirms.
    if (row >= 0 && AskYesNo(QStringLiteral("您确实要删除此条记录吗?")))
        m_book.Remove({row});
}

void TopicInfoPage::RefillTypes()
{
    m_grid->setPickList(QStringLiteral("TopicType"), {}, m_dm.TopicTypes());
    RefillTypeFilter(m_filter, TopicInfoBook::allTypes(), m_dm.TopicTypes(), m_refilling);
}

void TopicInfoPage::hideEvent(QHideEvent *event)
{
    // Edits still held by the binding are saved before the base handler runs, each time the page
    // is hidden.
    m_binding->save();
    QWidget::hideEvent(event);
}

} // namespace lumeno::ui
