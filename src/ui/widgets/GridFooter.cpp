/*
 * Paints one footer row under a table view, placing each cell from the view's horizontal header,
 * so it follows columns as they are resized, moved, hidden or scrolled. Texts and alignments come
 * from GridModel's footerText and alignment. The footer's parent has to be an ancestor of the
 * view, because originX maps through it.
 */
#include "ui/widgets/GridFooter.h"

#include "ui/widgets/GridModel.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace lumeno::ui {

GridFooter::GridFooter(QTableView *view, GridModel *model, QWidget *parent)
    : QWidget(parent), m_view(view), m_model(model)
{
    setObjectName(QStringLiteral("gridFooter"));
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize GridFooter::sizeHint() const
{
    // One line of the bold font plus 12 pixels high; the width is left to the layout.
    return {100, fontMetrics().height() + 12};
}

int GridFooter::originX() const
{
    // The rows start where the view's viewport starts (after its frame and row header).
    return m_view->mapTo(parentWidget(), m_view->viewport()->geometry().topLeft()).x() - x();
}

QRect GridFooter::cellRect(int column) const
{
    const QHeaderView *header = m_view->horizontalHeader();
    if (column < 0 || column >= header->count() || header->isSectionHidden(column))
        return {};
    // sectionViewportPosition already includes horizontal scrolling, so a column scrolled out of
    // view gets a negative or too large left.
    const int left = originX() + header->sectionViewportPosition(column);
    return {left, 0, header->sectionSize(column), height()};
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xf3, 0xf5, 0xf8));
    p.setPen(QColor(0xd5, 0xda, 0xe1));
    p.drawLine(0, 0, width(), 0);

    const int left = originX();
    const QRect visible(left, 0, m_view->viewport()->width(), height());
    // The clip keeps cells from painting into the part left of the viewport, under the frame and
    // row header.
    p.setClipRect(visible);
    const QHeaderView *header = m_view->horizontalHeader();
    // Goes in visual order and maps to logical columns, so moved sections paint where they show.
    for (int v = 0; v < header->count(); ++v) {
        const int column = header->logicalIndex(v);
        const QRect cell = cellRect(column);
        if (cell.isEmpty() || !cell.intersects(visible))
            continue;
        p.setPen(QColor(0xe1, 0xe5, 0xeb));
        p.drawLine(cell.right(), 4, cell.right(), height() - 4);
        const QString text = m_model->footerText(column);
        if (text.isEmpty())
            continue;
        // The same margin the cells use, so a sum stands right under its numbers.
        const int margin = m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
        const QRect inner = cell.adjusted(margin, 1, -margin, 0);
        p.setPen(QColor(0x1f, 0x23, 0x28));
        p.drawText(inner, int(m_model->alignment(column)),
                   fontMetrics().elidedText(text, Qt::ElideRight, inner.width()));
    }
}

} // namespace lumeno::ui
