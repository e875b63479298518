/*
 * Presents a configured list of columns over a flat source item model as a Qt table model. Each
 * grid column is tied to a source column by field name, and reads, display formatting, edits,
 * flags and fetches all go through that mapping to the source. Source signals are forwarded as
 * matching row insertions and removals, or as full resets for moves, layout and column changes,
 * and each of them clears the per-row style cache. Footer sums are kept in m_sums, recomputed over
 * every source row after lazily loaded rows are fetched, and footersChanged is emitted only when
 * they differ.
 */
#include "ui/widgets/GridModel.h"

#include "core/data/MoneyOverflow.h"
#include "core/data/Prompter.h"

#include <QBrush>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <cmath>
#include <limits>

namespace lumeno::ui {

namespace {

// Used both to parse date text and to show dates, so a shown date always reads back into the same
// format.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
// Marks a column sum that did not fit; no real sum of stored amounts is this value.
constexpr Money kOverflowedSum = Money::fromRaw(std::numeric_limits<qint64>::min());
// Only used when an edited date must be written back into a column that stores its value as text.
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Only built-in integer and floating types count; a numeric string does not, so setData converts a
// picked key to a number only when the stored value already was one.
bool isNumberType(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort: return true;
    default: return false;
    }
}

// Whitespace-only strings count as blank too, so money, date and percent formatting give empty
// text for them rather than zero or the raw text.
bool isBlank(const QVariant &v)
{
    return !v.isValid() || v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

} // namespace

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

void GridModel::setSourceModel(QAbstractItemModel *source)
{
    // The old connections are dropped inside the reset, so signals of the previous source no
    // longer reach this model once it points elsewhere.
    beginResetModel();
    for (const auto &c : std::as_const(m_sourceConnections))
        disconnect(c);
    m_sourceConnections.clear();
    m_source = source;
    connectSource();
    mapFields();
    m_styleCache.clear();
    endResetModel();
    // Sums are recomputed after endResetModel, so rows fetched for them reach the views as
    // ordinary insertions and not inside the reset.
    recomputeSums();
}

void GridModel::connectSource()
{
    if (!m_source)
        return;
    QAbstractItemModel *s = m_source;
    auto &c = m_sourceConnections;
    // A source reset also happens while rows are fetched inside it; insertions
    // reported then are part of the reset and must not be forwarded on their own.
    c << connect(s, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_sourceResetting = true;
        beginResetModel();
    });
    c << connect(s, &QAbstractItemModel::modelReset, this, [this] {
        m_sourceResetting = false;
        mapFields();
        m_styleCache.clear();
        endResetModel();
        recomputeSums();
    });
    c << connect(s, &QAbstractItemModel::rowsAboutToBeInserted, this,
                 [this](const QModelIndex &parent, int first, int last) {
                     // Only top-level rows belong to this flat table; changes under child indexes
                     // of a tree source are ignored by both halves of each pair.
                     if (!parent.isValid() && !m_sourceResetting)
                         beginInsertRows(QModelIndex(), first, last);
                 });
    c << connect(s, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent) {
        if (parent.isValid() || m_sourceResetting)
            return;
        m_styleCache.clear();
        endInsertRows();
        // While recomputeSums fetches every row it sets m_fetchingAll, which keeps each fetched
        // batch from starting another full recompute; the sum is then taken once after the fetch.
        if (!m_fetchingAll)
            recomputeSums();
    });
    c << connect(s, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                 [this](const QModelIndex &parent, int first, int last) {
                     if (!parent.isValid() && !m_sourceResetting)
                         beginRemoveRows(QModelIndex(), first, last);
                 });
    c << connect(s, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &parent) {
        if (parent.isValid() || m_sourceResetting)
            return;
        m_styleCache.clear();
        endRemoveRows();
        recomputeSums();
    });
    // Moves, sorts and column changes re-map everything; a reset is the honest way to say so.
    auto begin = [this] { beginResetModel(); };
    auto end = [this] {
        mapFields();
        m_styleCache.clear();
        endResetModel();
        recomputeSums();
    };
    c << connect(s, &QAbstractItemModel::rowsAboutToBeMoved, this, begin);
    c << connect(s, &QAbstractItemModel::rowsMoved, this, end);
    c << connect(s, &QAbstractItemModel::layoutAboutToBeChanged, this, begin);
    c << connect(s, &QAbstractItemModel::layoutChanged, this, end);
    c << connect(s, &QAbstractItemModel::columnsAboutToBeInserted, this, begin);
    c << connect(s, &QAbstractItemModel::columnsInserted, this, end);
    c << connect(s, &QAbstractItemModel::columnsAboutToBeRemoved, this, begin);
    c << connect(s, &QAbstractItemModel::columnsRemoved, this, end);
    c << connect(s, &QAbstractItemModel::columnsAboutToBeMoved, this, begin);
    c << connect(s, &QAbstractItemModel::columnsMoved, this, end);
    c << connect(s, &QAbstractItemModel::dataChanged, this, &GridModel::sourceDataChanged);
    c << connect(s, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o) {
        if (o == Qt::Horizontal)
            sourceHeaderChanged();
    });
    // Losing the source drops every connection and resets the grid to zero rows and empty sums.
    c << connect(s, &QObject::destroyed, this, [this] { setSourceModel(nullptr); });
}

void GridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_sums.clear();
    m_footerValues.clear();
    m_styleCache.clear();
    mapFields();
    endResetModel();
    recomputeSums();
}

// Field names are compared without case and tried first; captions must match exactly. E.g. with
// columns {field "amt", caption "Total"} and {field empty, caption "Amt"}, looking up "Amt" gives
// 0.
int GridModel::columnOf(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (!m_columns[i].field.isEmpty() && m_columns[i].field.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].caption == name)
            return i;
    return -1;
}

void GridModel::mapFields()
{
    m_fieldIndex.clear();
    if (m_source) {
        // SQL models know their field names even when headers carry captions.
        if (auto *sql = qobject_cast<QSqlQueryModel *>(m_source.data())) {
            // A SQL record gives the real field names; if a name occurs twice, the later column
            // wins because insert replaces the earlier entry.
            const QSqlRecord rec = sql->record();
            for (int i = 0; i < rec.count(); ++i)
                m_fieldIndex.insert(rec.fieldName(i).toLower(), i);
        } else {
            for (int i = 0; i < m_source->columnCount(); ++i) {
                const QString name = m_source->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
                // From headers, the first column carrying a name keeps it; blank headers map
                // nothing.
                if (!name.isEmpty() && !m_fieldIndex.contains(name.toLower()))
                    m_fieldIndex.insert(name.toLower(), i);
            }
        }
    }
    // m_sourceColumns runs parallel to m_columns; -1 marks a column with no field or a field the
    // source lacks, and such cells show nothing and cannot be edited.
    m_sourceColumns.clear();
    for (const GridColumn &col : std::as_const(m_columns))
        m_sourceColumns.append(col.field.isEmpty() ? -1 : m_fieldIndex.value(col.field.toLower(), -1));
}

int GridModel::sourceColumn(const QString &field) const
{
    return m_fieldIndex.value(field.toLower(), -1);
}

QVariant GridModel::sourceValue(int row, const QString &field) const
{
    const int sc = sourceColumn(field);
    // An unknown field or a row outside the source gives an invalid QVariant, which GridRow reads
    // as null.
    if (!m_source || sc < 0 || row < 0 || row >= m_source->rowCount())
        return {};
    return m_source->data(m_source->index(row, sc), Qt::EditRole);
}

QModelIndex GridModel::sourceIndex(int row, int column) const
{
    if (!m_source || column < 0 || column >= m_sourceColumns.size() || m_sourceColumns[column] < 0)
        return {};
    return m_source->index(row, m_sourceColumns[column]);
}

bool GridModel::hasSumColumns() const
{
    for (const GridColumn &col : m_columns)
        if (col.footer == FooterKind::Sum)
            return true;
    return false;
}

void GridModel::recomputeSums()
{
    // The old sums are kept so footersChanged fires only when some total really differs.
    const QHash<int, Money> before = m_sums;
    m_sums.clear();
    if (m_source && hasSumColumns()) {
        // A sum covers every row, also those a lazy SQL model has not read yet.
        if (!m_fetchingAll) {
            m_fetchingAll = true;
            // Asking for a row beyond any real count makes fetchBeyond read until the source is
            // exhausted or stops growing.
            fetchBeyond(std::numeric_limits<int>::max() - 1);
            m_fetchingAll = false;
        }
        // m_source is read again after fetching, since the fetch runs source code and the pointer
        // is null if the source was destroyed meanwhile.
        const int rows = m_source ? m_source->rowCount() : 0;
        for (int c = 0; c < m_columns.size(); ++c) {
            // Only Sum columns mapped to a source column get an entry; any other column reads as a
            // default Money through sum().
            if (m_columns[c].footer != FooterKind::Sum || m_sourceColumns[c] < 0)
                continue;
            Money total;
            try {
                // Blank or unreadable cells add zero; e.g. raw cells 1500, NULL and 250 give a
                // total of 1750.
                for (int r = 0; r < rows; ++r)
                    total += moneyOf(m_source->data(m_source->index(r, m_sourceColumns[c]), Qt::EditRole))
                                 .value_or(Money());
            } catch (const MoneyOverflow &) {
                // A sum beyond the exact type is shown as such, never as a wrapped number.
                total = kOverflowedSum;
            }
            m_sums.insert(c, total);
        }
    }
    if (m_sums != before)
        emit footersChanged();
}

void GridModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (topLeft.parent().isValid() || m_columns.isEmpty())
        return;
    m_styleCache.clear();
    // Stylers may read any field, so the whole row is told, not only the changed cells.
    emit dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), m_columns.size() - 1));
    // A sum is recomputed only when a Sum column's source column lies inside the changed range;
    // unmapped columns hold -1 and never fall in it. One recompute covers all columns, hence the
    // break.
    for (int c = 0; c < m_columns.size(); ++c) {
        const int sc = m_sourceColumns[c];
        if (m_columns[c].footer == FooterKind::Sum && sc >= topLeft.column() && sc <= bottomRight.column()) {
            recomputeSums();
            break;
        }
    }
}

void GridModel::sourceHeaderChanged()
{
    // Header text drives the field mapping for sources that are not SQL models; when the mapping
    // is unchanged nothing is signalled.
    const QList<int> before = m_sourceColumns;
    mapFields();
    if (m_sourceColumns == before)
        return;
    m_styleCache.clear();
    if (rowCount() > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, m_columns.size() - 1));
    recomputeSums();
}

void GridModel::setPickList(int column, const QStringList &keys, const QStringList &names)
{
    // Only this column is repainted; its cells now show the name matching each key.
    m_columns[column].pickKeys = keys;
    m_columns[column].pickNames = names;
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

void GridModel::addRowStyler(const RowStyler &styler, const QStringList &fields)
{
    // The style cache is cleared because cached rows were built from the old styler list.
    m_stylers.append({styler, fields});
    m_styleCache.clear();
    if (rowCount() > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, m_columns.size() - 1));
}

void GridModel::clearRowStylers()
{
    m_stylers.clear();
    m_styleCache.clear();
    if (rowCount() > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, m_columns.size() - 1));
}

void GridModel::setTitleStyle(const CellStyle &style)
{
    m_titleStyle = style;
    // Only the header is refreshed; cell styles and the style cache are unaffected.
    if (!m_columns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, m_columns.size() - 1);
}

void GridModel::setFooterValue(int column, Money value)
{
    // The amount is stored apart from the column and shown only while that column's footer kind is
    // Value.
    m_footerValues.insert(column, value);
    emit footersChanged();
}

void GridModel::setFooterText(int column, const QString &text)
{
    // Setting a text also switches the column's footer kind to Text, replacing a Sum or Value
    // footer.
    m_columns[column].footer = FooterKind::Text;
    m_columns[column].footerText = text;
    emit footersChanged();
}

QString GridModel::footerText(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    const GridColumn &col = m_columns[column];
    // A footer may use its own format; without one it uses the column's cell format.
    const GridFormat format = col.footerFormat.value_or(col.format);
    switch (col.footer) {
    case FooterKind::None: return {};
    case FooterKind::Text: return col.footerText;
    case FooterKind::Sum:
        // The sentinel is checked before formatting, so an overflowed column shows a fixed text
        // instead of the sentinel's number.
        if (m_sums.value(column) == kOverflowedSum)
            return QStringLiteral("超出范围");
        return formatValue(m_sums.value(column).toVariant(), format, col.decimals);
    case FooterKind::Value: return formatValue(m_footerValues.value(column).toVariant(), format, col.decimals);
    }
    return {};
}

std::optional<Money> GridModel::moneyOf(const QVariant &value)
{
    // Blank values give nothing, so callers can tell an empty cell from a zero amount.
    if (isBlank(value))
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    // Floating values are rounded to the nearest raw unit, e.g. 1234.5 becomes 1235; integers and
    // numeric strings are read as raw counts, and anything else gives nothing.
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: return Money::fromRaw(std::llround(value.toDouble()));
    default: break;
    }
    bool ok = false;
    const qlonglong raw = value.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return Money::fromRaw(raw);
}

bool GridModel::isNumeric(GridFormat format)
{
    return format == GridFormat::Money || format == GridFormat::MoneyAbs || format == GridFormat::Decimal
           || format == GridFormat::Percent;
}

QString GridModel::formatValue(const QVariant &value, GridFormat format, int decimals)
{
    switch (format) {
    case GridFormat::Text:
    case GridFormat::Memo:
    case GridFormat::RowNumber: return value.toString();
    case GridFormat::Money:
    case GridFormat::MoneyAbs: {
        const auto m = moneyOf(value);
        if (!m)
            return {};
        // MoneyAbs drops the sign, so -500 and 500 show the same text.
        return (format == GridFormat::MoneyAbs ? m->abs() : *m).toDisplayString();
    }
    case GridFormat::Decimal: {
        const auto m = moneyOf(value);
        // Decimal shows the amount with the column's decimals; a blank or unreadable value shows
        // nothing.
        return m ? m->toString(decimals, true) : QString();
    }
    case GridFormat::Date: {
        if (isBlank(value))
            return {};
        if (value.metaType().id() == QMetaType::QDate)
            return value.toDate().toString(kDateFormat);
        if (value.metaType().id() == QMetaType::QDateTime)
            return value.toDateTime().toString(kDateFormat);
        // Text whose first ten characters parse as a date is shown as that date, dropping a time
        // after it; text that does not parse is shown trimmed as it is.
        const QString s = value.toString().trimmed();
        const QDate d = QDate::fromString(s.left(10), kDateFormat);
        return d.isValid() ? d.toString(kDateFormat) : s;
    }
    case GridFormat::Percent: {
        if (isBlank(value))
            return {};
        bool ok = false;
        const double v = value.toDouble(&ok);
        // Percent values are rounded to whole numbers, e.g. 12.6 shows as 13%; a value that is not
        // numeric is shown as its text.
        return ok ? QString::number(std::llround(v)) + QLatin1Char('%') : value.toString();
    }
    // A true value shows a mark, a false one shows nothing.
    case GridFormat::Check: return value.toBool() ? QStringLiteral("√") : QString();
    }
    return value.toString();
}

Qt::Alignment GridModel::alignment(int column) const
{
    const GridColumn &col = m_columns.at(column);
    // An explicit alignment keeps only its horizontal part; cells are always centred vertically.
    if (col.alignment)
        return (*col.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    if (isNumeric(col.format))
        return Qt::AlignRight | Qt::AlignVCenter;
    if (col.format == GridFormat::Date || col.format == GridFormat::Check || col.format == GridFormat::RowNumber)
        return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QString GridModel::pickName(const GridColumn &col, const QVariant &key) const
{
    // With no pick list a blank key shows nothing; otherwise the key's text is looked up, and a
    // key without a name, or past the end of the names, shows as its own text.
    if (isBlank(key) && col.pickKeys.isEmpty())
        return {};
    const int i = col.pickKeys.indexOf(key.toString());
    if (i >= 0 && i < col.pickNames.size())
        return col.pickNames[i];
    return key.toString();
}

QString GridModel::displayText(int row, int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    const GridColumn &col = m_columns[column];
    // Row numbers are counted from 1 and need no source column.
    if (col.format == GridFormat::RowNumber)
        return QString::number(row + 1);
    const QModelIndex si = sourceIndex(row, column);
    if (!si.isValid())
        return {};
    const QVariant v = m_source->data(si, Qt::EditRole);
    // A pick list takes precedence over the column's format.
    if (!col.pickKeys.isEmpty())
        return pickName(col, v);
    return formatValue(v, col.format, col.decimals);
}

CellStyle GridModel::cellStyle(int row, int column) const
{
    // Styles are built for a whole row at once and cached per row, since every role and column of
    // that row asks for them.
    auto it = m_styleCache.constFind(row);
    if (it == m_styleCache.constEnd()) {
        QList<CellStyle> styles;
        styles.reserve(m_columns.size());
        for (const GridColumn &col : m_columns)
            styles.append(col.style);
        const GridRow gridRow(this, row);
        // Stylers run in the order added, so a later styler's style overlays an earlier one's on
        // the same cell.
        for (const Styler &s : m_stylers) {
            const CellStyle style = s.fn(gridRow);
            for (int c = 0; c < m_columns.size(); ++c) {
                // A styler with no fields styles every column; otherwise only columns whose field
                // it lists, compared without case.
                if (s.fields.isEmpty() || s.fields.contains(m_columns[c].field, Qt::CaseInsensitive))
                    styles[c].overlay(style);
            }
        }
        it = m_styleCache.insert(row, styles);
    }
    // A column outside the row's list gives a default CellStyle.
    return it->value(column);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_source)
        return 0;
    return m_source->rowCount();
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    const GridColumn &col = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // Check columns show no text; their state comes through CheckStateRole.
        if (col.format == GridFormat::Check)
            return {};
        return displayText(index.row(), index.column());
    case Qt::EditRole: {
        const QModelIndex si = sourceIndex(index.row(), index.column());
        if (!si.isValid())
            return {};
        const QVariant v = m_source->data(si, Qt::EditRole);
        // A date column hands an editor a QDate made from the shown text; text that does not parse
        // gives an invalid QDate.
        if (col.format == GridFormat::Date) {
            const QString shown = formatValue(v, GridFormat::Date, 0);
            return QDate::fromString(shown, kDateFormat);
        }
        return v;
    }
    case Qt::CheckStateRole: {
        if (col.format != GridFormat::Check)
            return {};
        const QModelIndex si = sourceIndex(index.row(), index.column());
        if (!si.isValid())
            return {};
        return m_source->data(si, Qt::EditRole).toBool() ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(alignment(index.column()));
    case Qt::ToolTipRole:
        if (col.format == GridFormat::Memo) {
            const QString text = displayText(index.row(), index.column());
            // Memo cells get their full text as a tooltip, unless it is blank.
            return text.trimmed().isEmpty() ? QVariant() : QVariant(text);
        }
        return {};
    case Qt::ForegroundRole: {
        const CellStyle s = cellStyle(index.row(), index.column());
        return s.foreground ? QVariant(QBrush(*s.foreground)) : QVariant();
    }
    case Qt::BackgroundRole: {
        const CellStyle s = cellStyle(index.row(), index.column());
        return s.background ? QVariant(QBrush(*s.background)) : QVariant();
    }
    case Qt::FontRole: {
        const CellStyle s = cellStyle(index.row(), index.column());
        // Without a font setting no font is returned, so the view keeps its own.
        if (!s.changesFont())
            return {};
        QFont f;
        if (s.bold)
            f.setBold(*s.bold);
        if (s.underline)
            f.setUnderline(*s.underline);
        if (s.pointSize)
            f.setPointSize(*s.pointSize);
        return f;
    }
    default: return {};
    }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Edits pass only where flags allows them, so read-only, unmapped and row-number cells are
    // refused here.
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const GridColumn &col = m_columns[index.column()];
    const QModelIndex si = sourceIndex(index.row(), index.column());
    if (!si.isValid())
        return false;
    const QVariant old = m_source->data(si, Qt::EditRole);
    QVariant stored = value;
    if (col.format == GridFormat::Check) {
        if (role != Qt::CheckStateRole)
            return false;
        // The stored kind is kept: a Bool stays Bool, anything else is written as 1 or 0.
        const bool on = value.toInt() == Qt::Checked;
        stored = old.metaType().id() == QMetaType::Bool ? QVariant(on) : QVariant(qlonglong(on ? 1 : 0));
    } else if (role != Qt::EditRole) {
        return false;
    } else if (col.format == GridFormat::Date && value.metaType().id() == QMetaType::QDate) {
        // Keep the stored time of day and the stored kind of value; only the date was edited.
        const QDate d = value.toDate();
        if (old.metaType().id() == QMetaType::QDate) {
            stored = d;
        } else if (old.metaType().id() == QMetaType::QDateTime) {
            stored = QDateTime(d, old.toDateTime().time());
        } else {
            // A date stored as text keeps its time if the text parses in the date-time format,
            // else midnight, and is written back as text in that format.
            const QDateTime was = QDateTime::fromString(old.toString().trimmed(), kDateTimeFormat);
            stored = QDateTime(d, was.isValid() ? was.time() : QTime(0, 0)).toString(kDateTimeFormat);
        }
    } else if (value.metaType() == QMetaType::fromType<Money>()) {
        stored = value.value<Money>().toVariant();
    } else if (!col.pickKeys.isEmpty() && isNumberType(old)) {
        bool ok = false;
        const qlonglong n = value.toString().toLongLong(&ok);
        if (ok)
            stored = n;
    }
    // A source that saves itself writes to the book here, called from the view's editor
    // handling; a write the book refuses is reported and the cell keeps its old value.
    bool taken = false;
    // taken stays false unless the source's setData returns true.
    RunGuarded([&] { taken = m_source->setData(si, stored, Qt::EditRole); });
    return taken;
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn &col = m_columns[index.column()];
    const QModelIndex si = sourceIndex(index.row(), index.column());
    // Editability needs the grid switch, the column, a mapped source cell and the source's own
    // flag; failing any leaves the cell selectable only.
    if (!m_editable || col.readOnly || !si.isValid() || !(m_source->flags(si) & Qt::ItemIsEditable))
        return f;
    if (col.format == GridFormat::Check)
        return f | Qt::ItemIsUserCheckable;
    // Row numbers are never editable.
    if (col.format == GridFormat::RowNumber)
        return f;
    return f | Qt::ItemIsEditable;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= m_columns.size())
        return {};
    switch (role) {
    case Qt::DisplayRole: return m_columns[section].caption;
    case Qt::ForegroundRole: return m_titleStyle.foreground ? QVariant(QBrush(*m_titleStyle.foreground)) : QVariant();
    case Qt::FontRole: {
        if (!m_titleStyle.changesFont())
            return {};
        QFont f;
        if (m_titleStyle.bold)
            f.setBold(*m_titleStyle.bold);
        if (m_titleStyle.underline)
            f.setUnderline(*m_titleStyle.underline);
        if (m_titleStyle.pointSize)
            f.setPointSize(*m_titleStyle.pointSize);
        return f;
    }
    default: return {};
    }
}

void GridModel::fetchBeyond(int row)
{
    // A model may claim more rows and bring none (an SQL model without a query does).
    while (m_source && row >= m_source->rowCount() && m_source->canFetchMore(QModelIndex())) {
        const int before = m_source->rowCount();
        m_source->fetchMore(QModelIndex());
        // The loop stops when the source disappears during a fetch or a fetch adds no rows, so a
        // source that keeps claiming more cannot loop forever.
        if (!m_source || m_source->rowCount() == before)
            break;
    }
}

bool GridModel::canFetchMore(const QModelIndex &parent) const
{
    // A source without columns is reported as having nothing more to fetch.
    return !parent.isValid() && m_source && m_source->columnCount() > 0 && m_source->canFetchMore(QModelIndex());
}

void GridModel::fetchMore(const QModelIndex &parent)
{
    // Only top-level rows are fetched, matching the flat table.
    if (!parent.isValid() && m_source)
        m_source->fetchMore(QModelIndex());
}

} // namespace lumeno::ui
