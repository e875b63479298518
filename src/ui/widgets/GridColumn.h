#pragma once
// One column of a DataGrid: which model field it shows, how the value is written
// out, what stands in the footer under it, and how it may be edited.

#include "ui/widgets/CellStyle.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace lumeno::ui {

// How a cell's value becomes text. Money-like formats read INTEGER counts of 1/10000.
enum class GridFormat {
    Text,      // the value as text
    Memo,      // multi-line text, drawn wrapped in the cell
    Money,     // "###,0.00##": grouped, two to four decimals
    MoneyAbs,  // as Money, a negative amount shown without its sign
    Decimal,   // fixed `decimals` places without grouping ("0.00" for two)
    Date,      // "yyyy-MM-dd" from a date, a date-time or 'yyyy-MM-dd HH:mm:ss' text
    Percent,   // "#0%": a number that already is a percentage, rounded to whole
    Check,     // a yes/no value drawn as a check box
    RowNumber, // the row's 1-based position; needs no field
};

enum class FooterKind {
    None,
    Sum,   // the sum of the column over all rows of the model
    Text,  // the fixed `footerText`
    Value, // a value set from outside with DataGrid::setFooterValue
};

struct GridColumn {
    QString caption;
    QString field;
    int width = 0; // pixels; 0 leaves the default width
    GridFormat format = GridFormat::Text;
    int decimals = 2;                       // places of GridFormat::Decimal, in cells and footer
    int editDecimals = 4;                   // the most decimals a money editor in this column takes
    std::optional<Qt::Alignment> alignment; // unset: numbers right, dates and checks centred
    bool visible = true;
    bool readOnly = false;
    bool maskedInput = false; // the editor hides what is typed (a password)

    FooterKind footer = FooterKind::None;
    QString footerText;
    std::optional<GridFormat> footerFormat; // how a Sum or Value footer is written; unset: `format`

    // A pick list. With keys, a cell stores keys[i] and shows names[i]; without keys the
    // names are offered as choices and the typed or chosen text is stored.
    QStringList pickKeys;
    QStringList pickNames;

    CellStyle style; // a fixed look for every cell of the column

    GridColumn() = default;
    GridColumn(QString caption_, QString field_, GridFormat format_ = GridFormat::Text, int width_ = 0)
        : caption(std::move(caption_)), field(std::move(field_)), width(width_), format(format_)
    {}

    // Chainable touches for building column lists inline.
    GridColumn &summed()
    {
        footer = FooterKind::Sum;
        return *this;
    }
    GridColumn &withFooterText(const QString &text)
    {
        footer = FooterKind::Text;
        footerText = text;
        return *this;
    }
    GridColumn &withFooterValue()
    {
        footer = FooterKind::Value;
        return *this;
    }
    GridColumn &hidden()
    {
        visible = false;
        return *this;
    }
    GridColumn &readOnlyColumn()
    {
        readOnly = true;
        return *this;
    }
    GridColumn &maskedEditor()
    {
        maskedInput = true;
        return *this;
    }
    GridColumn &withDecimals(int n)
    {
        decimals = n;
        return *this;
    }
    GridColumn &withEditDecimals(int n)
    {
        editDecimals = n;
        return *this;
    }
    GridColumn &withPickList(const QStringList &keys, const QStringList &names)
    {
        pickKeys = keys;
        pickNames = names;
        return *this;
    }
    GridColumn &withStyle(const CellStyle &s)
    {
        style = s;
        return *this;
    }
    GridColumn &aligned(Qt::Alignment a)
    {
        alignment = a;
        return *this;
    }
};

} // namespace lumeno::ui
