/*
 * Implements the program's Prompter with Qt dialogs parented to the active window. It covers
 * message and yes/no boxes that are application-modal and kept on top, a text input box, a
 * one-of-list choice, and open and save file dialogs built on ChineseFileDialog. Cancelling gives
 * an empty optional or an empty string. The two save variants share one helper and differ in who
 * confirms an overwrite and whether the chosen file type is reported back.
 */
#include "ui/shell/BoxPrompter.h"

#include "ui/widgets/ChineseFileDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace lumeno::ui {

namespace {
QMessageBox::Icon boxIcon(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::Information: return QMessageBox::Information;
    case Prompter::Icon::Warning: return QMessageBox::Warning;
    case Prompter::Icon::Question: return QMessageBox::Question;
    case Prompter::Icon::Critical: return QMessageBox::Critical;
    }
    // Reached only for a value outside the four listed, which gives a box with no icon.
    return QMessageBox::NoIcon;
}

// The buttons read the same on every system, whatever translations are at hand.
void nameButtons(QMessageBox &box)
{
    const std::pair<QMessageBox::StandardButton, const char16_t *> names[] = {{QMessageBox::Ok, u"确定"},
                                                                              {QMessageBox::Cancel, u"取消"},
                                                                              {QMessageBox::Yes, u"是"},
                                                                              {QMessageBox::No, u"否"}};
    // box.button returns null for a button the box lacks, so only the buttons present are renamed;
    // a message box has OK alone.
    for (const auto &[button, text] : names)
        if (QAbstractButton *b = box.button(button))
            b->setText(QString::fromUtf16(text));
}
} // namespace

void BoxPrompter::message(Icon icon, const QString &caption, const QString &text)
{
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    nameButtons(box);
    box.exec();
}

bool BoxPrompter::question(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    nameButtons(box);
    // Any result other than Yes counts as no.
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> BoxPrompter::input(const QString &caption, const QString &prompt, const QString &initial)
{
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(initial);
    box.setOkButtonText(QStringLiteral("确定"));
    box.setCancelButtonText(QStringLiteral("取消"));
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

QString BoxPrompter::openFileName(const QString &caption, const QString &filter)
{
    ChineseFileDialog dialog(QApplication::activeWindow(), caption, QFileDialog::AcceptOpen);
    dialog.setNameFilter(filter);
    // Cancel, or an accept with nothing selected, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

namespace {

// ExportGrid adds the chosen type's extension and asks about writing over that file
// itself; other callers take the name as chosen and leave the question to the dialog.
QString runSaveDialog(const QString &caption, const QString &suggested, const QStringList &types, int &type,
                      bool confirmOverwrite)
{
    ChineseFileDialog dialog(QApplication::activeWindow(), caption, QFileDialog::AcceptSave);
    if (!types.isEmpty())
        dialog.setNameFilters(types);
    // An out-of-range type leaves the dialog's own initial filter selected.
    if (type >= 0 && type < types.size())
        dialog.selectNameFilter(types[type]);
    dialog.selectFile(suggested);
    // With confirmOverwrite false the dialog asks nothing, and the caller must handle an existing
    // file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The type is written back as the index of the chosen filter; when that filter is not among
    // the types (for example when types was empty), indexOf gives -1 and the type falls back to 0.
    type = int(types.indexOf(dialog.selectedNameFilter()));
    if (type < 0)
        type = 0;
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString BoxPrompter::saveFileName(const QString &caption, const QString &suggested, const QString &filter)
{
    int type = 0;
    // A filter such as "Text (*.txt);;All (*)" becomes two types; the type chosen in the dialog is
    // discarded here.
    return runSaveDialog(caption, suggested, filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts), type, true);
}

QString BoxPrompter::saveTypedFileName(const QString &caption, const QString &suggested, const QStringList &types,
                                       int &type)
{
    return runSaveDialog(caption, suggested, types, type, false);
}

std::optional<int> BoxPrompter::choose(const QString &caption, const QString &prompt, const QStringList &items)
{
    bool ok = false;
    // The contains check rejects any returned text that is not one of the given items.
    const QString picked = QInputDialog::getItem(QApplication::activeWindow(), caption, prompt, items, 0, false, &ok);
    if (!ok || !items.contains(picked))
        return std::nullopt;
    // indexOf finds the first match, so with repeated captions the earlier index is returned.
    return int(items.indexOf(picked));
}

} // namespace lumeno::ui
