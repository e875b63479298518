#include "ui/widgets/ChineseFileDialog.h"

#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace lumeno::ui {

namespace {

// The file list's dates come from the system locale; here they are written again in the
// program's own form.
class FileDatesProxy : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    static constexpr int DateColumn = 3;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == DateColumn)
            if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel()))
                return files->lastModified(mapToSource(index)).toString(ChineseFileDialog::dateFormat());
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

ChineseFileDialog::ChineseFileDialog(QWidget *parent, const QString &caption, AcceptMode mode)
    : QFileDialog(parent, caption)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(mode);
    setFileMode(mode == AcceptSave ? AnyFile : ExistingFile);
    setProxyModel(new FileDatesProxy(this));
    setLabelText(LookIn, QStringLiteral("查找范围："));
    setLabelText(FileName, QStringLiteral("文件名："));
    setLabelText(FileType, QStringLiteral("文件类型："));
    setLabelText(Accept, mode == AcceptSave ? QStringLiteral("保存") : QStringLiteral("打开"));
    setLabelText(Reject, QStringLiteral("取消"));
    setSizeGripEnabled(true);
}

} // namespace lumeno::ui
