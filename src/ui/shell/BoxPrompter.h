#pragma once
// The prompter of the running program: modal message boxes, yes/no questions, input
// boxes and file dialogs, always on top of the program's windows.

#include "core/data/Prompter.h"

namespace lumeno::ui {

class BoxPrompter final : public Prompter
{
public:
    void message(Icon icon, const QString &caption, const QString &text) override;
    bool question(const QString &caption, const QString &text) override;
    std::optional<QString> input(const QString &caption, const QString &prompt, const QString &initial) override;
    QString openFileName(const QString &caption, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &suggested, const QString &filter) override;
    QString saveTypedFileName(const QString &caption, const QString &suggested, const QStringList &types,
                              int &type) override;
    std::optional<int> choose(const QString &caption, const QString &prompt, const QStringList &items) override;
};

} // namespace lumeno::ui
