/*
 * Drives the status bar's tip pane from a ten-second timer that this object owns. start() sets the
 * started flag and runs the timer, and each timeout moves a counter on modulo five and writes that
 * tip to the bar.
 */
#include "ui/shell/TipRotator.h"

#include "ui/shell/MainStatusBar.h"

#include <QTimer>

namespace lumeno::ui {

TipRotator::TipRotator(MainStatusBar *bar, QObject *parent) : QObject(parent), m_bar(bar), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("TipsTimer"));
    m_timer->setInterval(10000);
    connect(m_timer, &QTimer::timeout, this, &TipRotator::tick);
}

QStringList TipRotator::tips()
{
    return {
        QStringLiteral("人不理财，财不理人；咱们好不好，一起来记帐。规划规划咱们的钱途！"),
        QStringLiteral("最小化后，软件缩到右下角的托盘中。只要点右下角的[Lumeno]图标，软件就显示出来。"),
        QStringLiteral("不仅可以管理平时的生活费，收支账，还可以管理所有的银行活期卡，定期存折，信用卡，消费卡。"),
        QStringLiteral("把自己的所有联系人记录在通讯录，同时可以分类，可以根据姓名，电话，备注，地址进行查询。"),
        QStringLiteral("通过点击记账的账目，可以灵活修改已保存的单据金额，日期。如果有不当的单据可以删除。"),
    };
}

void TipRotator::start()
{
    m_started = true;
    m_timer->start();
}

void TipRotator::tick()
{
    // A tick that reaches the rotation before login must not uncover the tips early.
    if (!m_started)
        return;
    // The counter starts at 0, so the first tick shows tips()[1] and the fifth wraps to tips()[0].
    // The modulus of 5 is the tip count.
    m_counter = (m_counter + 1) % 5;
    m_bar->setTip(tips().at(m_counter));
}

} // namespace lumeno::ui
