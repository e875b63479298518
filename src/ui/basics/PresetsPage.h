#pragma once
// A page that edits preset text lists, one multi-line editor per list, one entry per line
// ("账户属性" and "收支摘要"). "保存" replaces the lists in memory; the book keeps them at the end.

#include <QList>
#include <QWidget>

class QPlainTextEdit;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class PresetsPage : public QWidget
{
    Q_OBJECT
public:
    struct Slot {
        QString heading;
        QString list; // the preset list's key, e.g. "FinaMoney"
    };

    PresetsPage(TDM &dm, const QList<Slot> &lists, QWidget *parent = nullptr);

    // The two pages as they stand in the program.
    static QList<Slot> accountSlots();
    static QList<Slot> memoSlots();

    // Fills the editors from the lists.
    void Fill();
    // Replaces the lists with the editors' lines.
    void Save();

    // The editor of a list, by the list's key.
    QPlainTextEdit *editor(const QString &list) const;

private:
    TDM &m_dm;
    QList<Slot> m_slots;
    QList<QPlainTextEdit *> m_editors;
};

} // namespace lumeno::ui
