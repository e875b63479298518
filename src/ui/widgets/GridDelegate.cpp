/*
 * Decides per column, from GridModel's column definitions, how a cell is drawn and which editor it
 * gets, and moves values between editor and model. The pick list decides first and the format
 * second. Memo gets a plain-text editor sized to several lines, Date a calendar date edit, and the
 * money-like formats MoneyDelegate's editor. Everything else gets the base editor, in password
 * mode for masked columns. setEditorData and setModelData recognise the editor again by its type,
 * so each kind of editor has to be handled in both.
 */
#include "ui/widgets/GridDelegate.h"

#include "ui/widgets/GridModel.h"
#include "ui/widgets/MoneyDelegate.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace lumeno::ui {

namespace {
bool isMoneyFormat(GridFormat f)
{
    // Decimal counts as money here, so it gets the money editor with the column's editDecimals.
    return f == GridFormat::Money || f == GridFormat::MoneyAbs || f == GridFormat::Decimal;
}
} // namespace

GridDelegate::GridDelegate(GridModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // A row's own text colour stays readable on the (light) selection colour.
    const QVariant fg = index.data(Qt::ForegroundRole);
    // A row with its own foreground colour keeps that colour when it is selected.
    if (fg.isValid())
        option->palette.setBrush(QPalette::HighlightedText, fg.value<QBrush>());

    if (m_model->column(index.column()).format != GridFormat::Memo)
        return;
    const int lineHeight = option->fontMetrics.lineSpacing();
    // Wraps only when the cell fits two lines plus 4 pixels. Example: with 16-pixel line spacing
    // the row must be at least 36 pixels high.
    if (option->rect.height() >= 2 * lineHeight + 4) {
        option->features |= QStyleOptionViewItem::WrapText;
        option->displayAlignment = Qt::AlignLeft | Qt::AlignTop;
    } else {
        // One line of room: show the memo's lines one after another, cut at the cell's end.
        // The base class has already turned line breaks into line separators.
        QString text = option->text;
        text.replace(QLatin1Char('\r'), QChar::LineSeparator).replace(QLatin1Char('\n'), QChar::LineSeparator);
        // Empty lines drop out; example: "a\n\nb" shows as "a ⏎ b".
        option->text = text.split(QChar::LineSeparator, Qt::SkipEmptyParts).join(QStringLiteral(" ⏎ "));
        option->textElideMode = Qt::ElideRight;
    }
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const GridColumn &col = m_model->column(index.column());
    if (!col.pickNames.isEmpty()) {
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("pickEditor"));
        // Editable only without keys: a free list stores whatever is typed, while a keyed list has
        // to store one of its keys.
        combo->setEditable(col.pickKeys.isEmpty());
        combo->addItems(col.pickNames);
        combo->setMaxVisibleItems(10);
        auto *self = const_cast<GridDelegate *>(this);
        // Choosing an item commits at once rather than when the editor closes; the const_cast is
        // needed because commitData is emitted from a const method.
        connect(combo, &QComboBox::activated, self, [self, combo] { emit self->commitData(combo); });
        return combo;
    }
    switch (col.format) {
    case GridFormat::Memo: {
        auto *memo = new QPlainTextEdit(parent);
        memo->setObjectName(QStringLiteral("memoEditor"));
        // Tab moves on to the next control instead of typing a tab into the memo.
        memo->setTabChangesFocus(true);
        return memo;
    }
    case GridFormat::Date: {
        auto *date = new QDateEdit(parent);
        date->setObjectName(QStringLiteral("dateEditor"));
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setCalendarPopup(true);
        return date;
    }
    case GridFormat::Money:
    case GridFormat::MoneyAbs:
    case GridFormat::Decimal: return MoneyDelegate::makeEditor(parent, col.editDecimals);
    default: break;
    }
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor)
        editor->setObjectName(QStringLiteral("textEditor"));
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && col.maskedInput)
        line->setEchoMode(QLineEdit::Password);
    return editor;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const GridColumn &col = m_model->column(index.column());
    const QVariant value = index.data(Qt::EditRole);
    if (auto *combo = qobject_cast<QComboBox *>(editor); combo && !col.pickNames.isEmpty()) {
        if (col.pickKeys.isEmpty()) {
            combo->setCurrentText(value.toString());
        } else {
            // A stored key that is not in the list gives index -1, so no item is shown as chosen.
            combo->setCurrentIndex(int(col.pickKeys.indexOf(value.toString())));
        }
        return;
    }
    if (auto *memo = qobject_cast<QPlainTextEdit *>(editor)) {
        memo->setPlainText(value.toString());
        return;
    }
    if (auto *date = qobject_cast<QDateEdit *>(editor)) {
        // An empty or invalid date opens the editor on today.
        date->setDate(value.toDate().isValid() ? value.toDate() : QDate::currentDate());
        return;
    }
    if (MoneyDelegate::isMoneyEditor(editor)) {
        MoneyDelegate::loadEditor(static_cast<QLineEdit *>(editor), index);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const GridColumn &col = m_model->column(index.column());
    if (auto *combo = qobject_cast<QComboBox *>(editor); combo && !col.pickNames.isEmpty()) {
        if (col.pickKeys.isEmpty()) {
            model->setData(index, combo->currentText());
        } else if (combo->currentIndex() >= 0 && combo->currentIndex() < col.pickKeys.size()) {
            model->setData(index, col.pickKeys.at(combo->currentIndex()));
        }
        return;
    }
    if (auto *memo = qobject_cast<QPlainTextEdit *>(editor)) {
        model->setData(index, memo->toPlainText());
        return;
    }
    if (auto *date = qobject_cast<QDateEdit *>(editor)) {
        model->setData(index, date->date());
        return;
    }
    // Money editors store through MoneyDelegate only in money-like columns; any other editor falls
    // through to the base class.
    if (MoneyDelegate::isMoneyEditor(editor) && isMoneyFormat(col.format)) {
        MoneyDelegate::storeEditor(static_cast<QLineEdit *>(editor), model, index);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void GridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    // A memo needs room for a few lines, whatever the row height.
    if (qobject_cast<QPlainTextEdit *>(editor)) {
        QRect r = option.rect;
        // At least four lines plus 8 pixels. Example: 16-pixel spacing gives 72 pixels even in a
        // 24-pixel row, so the editor hangs over the rows below.
        r.setHeight(qMax(r.height(), option.fontMetrics.lineSpacing() * 4 + 8));
        editor->setGeometry(r);
        return;
    }
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event)
{
    // Every event first passes through MoneyDelegate::noteRefusal and is then handled by the base
    // filter as usual.
    MoneyDelegate::noteRefusal(object, event);
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace lumeno::ui
