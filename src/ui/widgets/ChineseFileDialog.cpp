/*
 * Builds the program's non-native file dialog. A proxy over the dialog's file list rewrites the
 * date column and the header captions. A process-wide table keyed by the dialog's caption
 * remembers the folder of the last accepted file, and the next dialog with the same caption opens
 * in that folder.
 */
#include "ui/widgets/ChineseFileDialog.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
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

    // Column 3 of QFileSystemModel is its modified-date column; columns 0 to 2 are name, size and
    // type.
    static constexpr int DateColumn = 3;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the display text of the date column is rewritten. For any other role or column, or
        // a source that is not a QFileSystemModel, the value passes through unchanged.
        if (role == Qt::DisplayRole && index.column() == DateColumn)
            if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel()))
                return files->lastModified(mapToSource(index)).toString(ChineseFileDialog::dateFormat());
        return QIdentityProxyModel::data(index, role);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Captions for the four source columns, in order; vertical headers and sections outside 0
        // to 3 keep the source model's text.
        static const char16_t *const captions[] = {u"名称", u"大小", u"类型", u"修改日期"};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
            return QString::fromUtf16(captions[section]);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

// The folder each kind of file was last taken from or put in, by the dialog's caption.
QHash<QString, QString> &lastFolders()
{
    // A function-local static: created on first use and shared by every dialog for the rest of the
    // run, with nothing written to disk.
    static QHash<QString, QString> folders;
    return folders;
}

} // namespace

ChineseFileDialog::ChineseFileDialog(QWidget *parent, const QString &caption, AcceptMode mode)
    : QFileDialog(parent, caption)
{
    // Proxy models and label texts only take effect on Qt's own dialog, so the native one is
    // turned off first.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(mode);
    // Saving accepts a name that does not exist yet; opening needs an existing file.
    setFileMode(mode == AcceptSave ? AnyFile : ExistingFile);
    setProxyModel(new FileDatesProxy(this));
    setLabelText(LookIn, QStringLiteral("查找范围："));
    setLabelText(FileName, QStringLiteral("文件名："));
    setLabelText(FileType, QStringLiteral("文件类型："));
    setLabelText(Accept, mode == AcceptSave ? QStringLiteral("保存") : QStringLiteral("打开"));
    setLabelText(Reject, QStringLiteral("取消"));
    setSizeGripEnabled(true);
    const QString last = lastFolders().value(caption);
    // A remembered folder that has since been removed is ignored, and the dialog keeps its default
    // directory.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        setDirectory(last);
    // Recorded only on acceptance, so a cancelled dialog leaves the remembered folder unchanged;
    // the folder taken is that of the first selected file.
    connect(this, &QFileDialog::accepted, this, [this, caption] {
        if (!selectedFiles().isEmpty())
            lastFolders().insert(caption, QFileInfo(selectedFiles().constFirst()).absolutePath());
    });
}

QString ChineseFileDialog::lastFolder(const QString &caption)
{
    return lastFolders().value(caption);
}

} // namespace lumeno::ui
