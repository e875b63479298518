#pragma once
// Topics: free-form notes by type, filtered by type, searched by name and text; every
// save rebuilds the list of types in use.

#include "core/records/RecordBook.h"

namespace lumeno {

class TDM;

class TopicInfoBook : public RecordBook
{
    Q_OBJECT
public:
    explicit TopicInfoBook(TDM &dm, QObject *parent = nullptr);

    static QString allTypes() { return QStringLiteral("显示所有"); }
    // Every topic, unless a list is open already (a filter or search survives).
    void EnsureOpen();
    void ShowType(const QString &type);
    // "查询": topics whose name or text contains the trimmed text, whatever their type.
    void Query(const QString &text);
    // "增加": a topic "新专题" of type "会议记录", or of the type of `currentRow`.
    int Add(int currentRow);
};

} // namespace lumeno
