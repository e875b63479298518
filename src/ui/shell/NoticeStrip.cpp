#include "ui/shell/NoticeStrip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace lumeno::ui {

namespace {

// Room for about four notices; more scroll, so the page keeps most of the window.
constexpr int kMostHeight = 96;

} // namespace

NoticeStrip::NoticeStrip(QWidget *parent)
    : QFrame(parent), m_scroll(new QScrollArea(this)), m_list(new QWidget), m_lines(new QVBoxLayout(m_list)),
      m_ok(new QPushButton(QStringLiteral("知道了"), this))
{
    setObjectName(QStringLiteral("NoticeStrip"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QFrame#NoticeStrip { background: #fff4ce; border-bottom: 1px solid #e5c07b; }"
                                 "QScrollArea, QWidget#NoticeList { background: #fff4ce; border: none; }"
                                 "QLabel { color: #5c4400; background: transparent; }"));
    m_lines->setContentsMargins(0, 0, 0, 0);
    m_lines->setSpacing(2);
    m_lines->addStretch(1);
    m_list->setObjectName(QStringLiteral("NoticeList"));
    m_scroll->setWidget(m_list);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setMaximumHeight(kMostHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_ok->setObjectName(QStringLiteral("NoticeAcknowledge"));
    m_ok->setToolTip(QStringLiteral("这些提醒已经看过，收起"));
    connect(m_ok, &QPushButton::clicked, this, &NoticeStrip::acknowledge);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_ok, 0, Qt::AlignTop);
    hide();
}

void NoticeStrip::add(const QString &title, const QString &text)
{
    // A text that names its kind already ("预算提醒：...") is listed as it is.
    const QString line = text.startsWith(title) ? text : title + QStringLiteral("：") + text;
    m_notices << line;
    auto *label = new QLabel(line, m_list);
    label->setObjectName(QStringLiteral("NoticeLine"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lines->insertWidget(m_lines->count() - 1, label);
    show();
    // As high as the notices, up to a few lines; more scroll.
    m_lines->activate();
    m_scroll->setFixedHeight(std::min(kMostHeight, m_list->sizeHint().height() + 2));
    // The newest notice is the one in sight.
    m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->maximum());
}

void NoticeStrip::acknowledge()
{
    m_notices.clear();
    while (m_lines->count() > 1) {
        QLayoutItem *item = m_lines->takeAt(0);
        delete item->widget();
        delete item;
    }
    hide();
}

} // namespace lumeno::ui
