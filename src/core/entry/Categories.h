#pragma once
// The two-level tree of income and expense categories: the page's rows, the rules that
// keep level and sort key right on every save, the list of possible parents, and the
// lists and placement the category picker uses.

#include <QList>
#include <QRect>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace lumeno {

class TDM;

struct Category {
    int id = 0;
    int type = 1;  // 1 income, 2 expense, 3 both
    int group = 0; // parent's id; 0 for a top-level category
    int level = 1;
    QString name;
    bool isDel = false;
    int recNo = 0;
};

// Keys ("0" first) and names (empty first) of the categories that can be parents.
struct CategoryGroups {
    QStringList keys;
    QStringList names;
};

class Categories
{
public:
    static QString typeText(int type); // "收入", "支出", "收入+支出"
    // A sub-category is shown indented by four blanks.
    static QString displayName(const Category &c);

    // "1,2,3", a single type, or "-1" for the deleted categories.
    static QList<Category> LoadCategoryPage(const QSqlDatabase &db, const QString &types);
    static CategoryGroups LoadCategoryGroups(const QSqlDatabase &db);
    static Category Load(const QSqlDatabase &db, int id);
    // Every category of either type, deleted ones included, so stored lines keep their names.
    static QList<Category> LoadAll(const QSqlDatabase &db);

    // Saves a row with the category rules (identifier, trimmed name, level and sort key),
    // then tells the window that the parents changed. Returns the saved row.
    static Category Save(TDM &dm, Category c);
    // A sibling of `current` (or a top-level income category on an empty page) named "新科目".
    static Category Add(TDM &dm, const Category *current);
    static void SetDeleted(TDM &dm, int id, bool deleted);

    // The picker's two lists.
    static QList<Category> PickerParents(const QSqlDatabase &db, int kind);
    static QList<Category> PickerChildren(const QSqlDatabase &db, int parentId);

    // Where the picker goes: under the cell editor, kept inside the work area.
    static QRect PlacePicker(const QRect &editor, const QSize &picker, const QRect &workArea);
};

} // namespace lumeno
