/*
 * Keeps the topic notes in dTopicInfo as a RecordBook with three editable columns, and reopens
 * that table in three ways: the whole list sorted by type and name, the topics of one type, or a
 * text search. Each of these goes through Open, so the latest call decides which rows are shown.
 * Adding copies the type of the current row when that row exists.
 */
#include "core/records/TopicInfoBook.h"

#include "core/data/TDM.h"

namespace lumeno {

TopicInfoBook::TopicInfoBook(TDM &dm, QObject *parent)
    : RecordBook(dm, QStringLiteral("dTopicInfo"),
                 {QStringLiteral("TopicType"), QStringLiteral("TopicName"), QStringLiteral("TopicText")}, parent)
{
    // dm is captured by reference, so this book must not outlive the TDM it was built with.
    setAfterSave([&dm] { dm.LoadTopicTypes(); });
}

void TopicInfoBook::EnsureOpen()
{
    if (!isOpen())
        Open(QStringLiteral("select * from dTopicInfo order by TopicType, TopicName"));
}

void TopicInfoBook::ShowType(const QString &type)
{
    // allTypes() becomes the pattern "%", which like matches every non-null type, so one query
    // serves both the single-type and the all-types view.
    Open(QStringLiteral("select * from dTopicInfo where TopicType like ? order by TopicType, TopicName"),
         {type == allTypes() ? QStringLiteral("%") : type});
}

void TopicInfoBook::Query(const QString &text)
{
    // For example, "  会议 " becomes "%会议%". Empty text gives "%%", which matches every non-null
    // name or text.
    const QString pattern = QLatin1Char('%') + text.trimmed() + QLatin1Char('%');
    Open(QStringLiteral("select * from dTopicInfo where TopicName like ? or TopicText like ? "
                        "order by TopicType, TopicName"),
         {pattern, pattern});
}

int TopicInfoBook::Add(int currentRow)
{
    QString type = QStringLiteral("会议记录");
    // A row outside the open list, such as -1 when nothing is selected, keeps the default type.
    if (currentRow >= 0 && currentRow < rowCount())
        type = text(currentRow, QStringLiteral("TopicType"));
    return Append({{QStringLiteral("TopicType"), type},
                   {QStringLiteral("TopicName"), QStringLiteral("新专题")},
                   {QStringLiteral("TopicText"), QString()}});
}

} // namespace lumeno
