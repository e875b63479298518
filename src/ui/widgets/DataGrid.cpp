/*
 * Assembles the grid from a GridModel over the caller's model, a GridView showing it, a GridFooter
 * under the rows and a separate horizontal scroll bar under the footer. Signals keep these in
 * step: the outer bar mirrors the inner one both ways, header changes and scrolling repaint the
 * footer, and model resets, inserts and edits re-run fitColumns. The row position survives a
 * reset: the current row is stored on modelAboutToBeReset and restored on modelReset. Most public
 * methods look a column up by field name and pass its index on to the model, ignoring unknown
 * fields.
 */
#include "ui/widgets/DataGrid.h"

#include "ui/widgets/GridDelegate.h"
#include "ui/widgets/GridFooter.h"
#include "ui/widgets/GridModel.h"
#include "ui/widgets/GridView.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace lumeno::ui {

namespace {
// Applied to the inner view only, so the surrounding frame keeps the application's style.
const QString kGridStyle
    = QStringLiteral("QTableView { border: none; background: #ffffff; gridline-color: #e6e9ee;"
                     " alternate-background-color: #f8f9fb; selection-background-color: #d6e6fb;"
                     " selection-color: #1f2328; }"
                     "QHeaderView::section { background: #f3f5f8; border: none; border-right: 1px solid #e1e5eb;"
                     " border-bottom: 1px solid #d5dae1; padding: 4px 6px; }");
}

DataGrid::DataGrid(QWidget *parent) : QFrame(parent), m_model(new GridModel(this)), m_view(new GridView(this))
{
    setObjectName(QStringLiteral("dataGrid"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Plain);

    m_view->setObjectName(QStringLiteral("gridView"));
    setFocusProxy(m_view);
    m_view->setStyleSheet(kGridStyle);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new GridDelegate(m_model, m_view));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts off; setEditable turns the triggers on.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setMinimumSectionSize(16);
    // Row height follows the font: text height plus 12 pixels, e.g. 16 + 12 = 28 for a 16-pixel
    // font.
    m_view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 12);
    // The last column stretches until setFillColumn names another one.
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The footer sits between the rows and the horizontal scroll bar, so the view's own
    // bar is replaced by one under the footer that moves with it.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_footer = new GridFooter(m_view, m_model, this);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_hbar->setObjectName(QStringLiteral("gridScrollBar"));
    // Hidden until the inner bar reports a range with room to scroll.
    m_hbar->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    layout->addWidget(m_hbar);

    QScrollBar *inner = m_view->horizontalScrollBar();
    // The inner bar is hidden but still holds the real range. Copying its range, page step and
    // single step gives the outer bar the same handle size and arrow steps as the view.
    connect(inner, &QScrollBar::rangeChanged, this, [this, inner](int min, int max) {
        m_hbar->setRange(min, max);
        m_hbar->setPageStep(inner->pageStep());
        m_hbar->setSingleStep(inner->singleStep());
        m_hbar->setVisible(max > min);
    });
    // Values are copied both ways; QScrollBar emits valueChanged only when the value really
    // changes, so the pair settles instead of looping.
    connect(inner, &QScrollBar::valueChanged, m_hbar, &QScrollBar::setValue);
    connect(m_hbar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    // The footer paints its texts at the columns' scrolled positions, so it repaints on every
    // horizontal scroll.
    connect(inner, &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));

    QHeaderView *header = m_view->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::geometriesChanged, m_footer, qOverload<>(&QWidget::update));
    // New footer texts can be wider than their columns, so widths are refitted before the footer
    // repaints.
    connect(m_model, &GridModel::footersChanged, this, [this] {
        fitColumns();
        m_footer->update();
        emit footerChanged();
    });

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { emit currentRowChanged(current.isValid() ? current.row() : -1); });
    // Captured before the reset, while the selection model still holds the old current index.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_rowBeforeReset = currentRow(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::restoreRowAfterReset);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::fitColumns);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DataGrid::fitColumns);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &DataGrid::fitColumns);
    connect(m_view, &QAbstractItemView::activated, this,
            [this](const QModelIndex &index) { emit rowActivated(index.row()); });

    // Sets the footer's starting visibility from the model's columns as they stand now.
    updateFooterVisibility();
}

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    // Order matters: widths and hidden flags come from the new columns first, then content fitting
    // may widen them, then the footer shows if any new column has a footer.
    m_model->setColumns(columns);
    applyColumnLayout();
    fitColumns();
    updateFooterVisibility();
}

const QList<GridColumn> &DataGrid::columns() const
{
    return m_model->columns();
}

int DataGrid::columnIndex(const QString &field) const
{
    return m_model->columnOf(field);
}

void DataGrid::applyColumnLayout()
{
    const QList<GridColumn> &cols = m_model->columns();
    for (int i = 0; i < cols.size(); ++i) {
        // A width of zero or less leaves the view's default width for that column.
        if (cols[i].width > 0)
            m_view->setColumnWidth(i, cols[i].width);
        m_view->setColumnHidden(i, !cols[i].visible);
    }
}

void DataGrid::setFillColumn(const QString &field)
{
    m_fillField = field;
    // With a fill column the last section stops stretching; an empty field goes back to stretching
    // the last section.
    m_view->horizontalHeader()->setStretchLastSection(field.isEmpty());
    fitColumns();
}

void DataGrid::fitColumns()
{
    // Does nothing when there is no fill column or its field is not among the columns, so the
    // view's own widths stay as set.
    const int fill = m_fillField.isEmpty() ? -1 : columnIndex(m_fillField);
    if (fill < 0)
        return;
    QHeaderView *header = m_view->horizontalHeader();
    const QList<GridColumn> &cols = m_model->columns();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (c == fill) {
            // The fill column takes whatever width the other columns leave.
            header->setSectionResizeMode(c, QHeaderView::Stretch);
        } else if (!m_view->isColumnHidden(c)) {
            header->setSectionResizeMode(c, QHeaderView::Interactive);
            // Content fitting comes first; the checks below only ever widen the column.
            m_view->resizeColumnToContents(c);
            // A figure typed into a column sized to "0.00" would scroll out of sight while
            // it is typed: a column that takes figures keeps at least its set width.
            const GridColumn &col = cols[c];
            const bool figures = col.format == GridFormat::Money || col.format == GridFormat::Decimal;
            // So does a drop-down's, which needs room for the chosen name beside its buttons.
            const bool dropDown = !col.pickNames.isEmpty() || m_view->itemDelegateForColumn(c);
            // Applies only while both the grid and the column are editable; otherwise the content
            // width stands. E.g. content of 40 px with a set width of 90 px gives 90.
            if ((figures || dropDown) && !col.readOnly && isEditable() && m_view->columnWidth(c) < col.width)
                m_view->setColumnWidth(c, col.width);
            // The footer's sum, in bold, is often wider than any of the cells above it.
            if (m_footer->isVisibleTo(this)) {
                const QString sum = m_model->footerText(c);
                // The margin on each side is the style's focus-frame margin plus 1. With a metric
                // of 2 and a sum 60 px wide: margin 3, needed 60 + 6 + 2 = 68.
                const int margin = m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
                const int needed = m_footer->fontMetrics().horizontalAdvance(sum) + 2 * margin + 2;
                if (!sum.isEmpty() && m_view->columnWidth(c) < needed)
                    m_view->setColumnWidth(c, needed);
            }
        }
    }
}

void DataGrid::setModel(QAbstractItemModel *model)
{
    // Clears any row saved from an earlier reset before the source is replaced.
    m_rowBeforeReset = -1;
    m_model->setSourceModel(model);
}

QAbstractItemModel *DataGrid::model() const
{
    return m_model->sourceModel();
}

void DataGrid::setColumnVisible(const QString &field, bool visible)
{
    const int c = columnIndex(field);
    if (c < 0)
        return;
    m_model->setColumnVisible(c, visible);
    // Both flags are set: the model keeps the column's setting, and the view actually hides the
    // section.
    m_view->setColumnHidden(c, !visible);
    fitColumns();
    m_footer->update();
}

bool DataGrid::isColumnVisible(const QString &field) const
{
    const int c = columnIndex(field);
    // Reads the view, so the answer reflects what is on screen.
    return c >= 0 && !m_view->isColumnHidden(c);
}

void DataGrid::setPickList(const QString &field, const QStringList &keys, const QStringList &names)
{
    const int c = columnIndex(field);
    if (c >= 0)
        m_model->setPickList(c, keys, names);
}

void DataGrid::updateFooterVisibility()
{
    const QList<GridColumn> &cols = m_model->columns();
    const bool any
        = std::any_of(cols.begin(), cols.end(), [](const GridColumn &c) { return c.footer != FooterKind::None; });
    // Shown only when requested and at least one column has a footer kind; setFooterVisible(true)
    // with no footer columns still leaves it hidden.
    m_footer->setVisible(m_footerWanted && any);
}

void DataGrid::setFooterVisible(bool visible)
{
    m_footerWanted = visible;
    updateFooterVisibility();
}

bool DataGrid::isFooterVisible() const
{
    // Uses isHidden rather than isVisible, so the answer holds even while the grid itself is not
    // yet shown.
    return !m_footer->isHidden();
}

void DataGrid::setFooterValue(const QString &field, Money value)
{
    const int c = columnIndex(field);
    if (c >= 0)
        m_model->setFooterValue(c, value);
}

void DataGrid::setFooterText(const QString &field, const QString &text)
{
    const int c = columnIndex(field);
    if (c < 0)
        return;
    m_model->setFooterText(c, text);
    updateFooterVisibility();
}

QString DataGrid::footerText(const QString &field) const
{
    return m_model->footerText(columnIndex(field));
}

Money DataGrid::sum(const QString &field) const
{
    return m_model->sum(columnIndex(field));
}

void DataGrid::setEditable(bool editable)
{
    m_model->setEditable(editable);
    // Editing then starts on double click, on a click in a selected cell, on the platform edit
    // key, or on any typed key.
    m_view->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                           | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
    // Editability decides whether figure and drop-down columns keep their set width, so widths are
    // refitted.
    fitColumns();
}

bool DataGrid::isEditable() const
{
    return m_model->isEditable();
}

void DataGrid::setMultiSelect(bool multi)
{
    m_view->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> DataGrid::selectedRows() const
{
    QList<int> rows;
    // selectedIndexes gives one index per cell, so a row with several columns appears several
    // times; duplicates are dropped and the rest sorted.
    const QModelIndexList selected = m_view->selectionModel()->selectedIndexes();
    for (const QModelIndex &i : selected)
        if (!rows.contains(i.row()))
            rows.append(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

int DataGrid::rowCount() const
{
    return m_model->rowCount();
}

int DataGrid::currentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void DataGrid::setCurrentRow(int row)
{
    // Lets a lazily reading model load rows up to `row` first, so a row beyond those read so far
    // can still become current.
    m_model->fetchBeyond(row);
    if (row < 0 || row >= m_model->rowCount() || m_model->columnCount() == 0)
        return;
    int column = 0;
    // Takes the first shown column; if every column is hidden it stops at the last one.
    while (column < m_model->columnCount() - 1 && m_view->isColumnHidden(column))
        ++column;
    const QModelIndex index = m_model->index(row, column);
    // ClearAndSelect with Rows selects the whole row and drops any earlier multi-selection.
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

void DataGrid::restoreRowAfterReset()
{
    // Returns to the saved row only when keeping is on and a row was current; otherwise goes to
    // row 0. E.g. saved row 12 after a reset to 5 rows lands on row 4.
    const int wanted = m_keepRow && m_rowBeforeReset >= 0 ? m_rowBeforeReset : 0;
    // Cleared so that each saved row is used by one reset only.
    m_rowBeforeReset = -1;
    m_model->fetchBeyond(wanted);
    if (m_model->rowCount() == 0) {
        // The selection model forgets its row silently on a reset; listeners still need to know.
        emit currentRowChanged(-1);
        return;
    }
    setCurrentRow(qMin(wanted, m_model->rowCount() - 1));
}

QVariant DataGrid::value(int row, const QString &field) const
{
    // Reads the source model's value by field name, not the formatted cell text.
    return m_model->sourceValue(row, field);
}

QVariant DataGrid::currentValue(const QString &field) const
{
    // With no current row, -1 is passed on to the model.
    return value(currentRow(), field);
}

QString DataGrid::displayText(int row, int column) const
{
    return m_model->displayText(row, column);
}

void DataGrid::addRowStyler(const RowStyler &styler, const QStringList &fields)
{
    m_model->addRowStyler(styler, fields);
}

void DataGrid::clearRowStylers()
{
    m_model->clearRowStylers();
}

void DataGrid::setTitleStyle(const CellStyle &style)
{
    m_model->setTitleStyle(style);
}

} // namespace lumeno::ui
