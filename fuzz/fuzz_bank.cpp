// Any bank's separated-value statement, read through a template of every role.
#include "FuzzInput.h"
#include "core/import/BankTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto file = lumeno::fuzz::fileOf(data, size);
    // Input that is not text is dropped early, since only the text reaches Table.
    if (!file || !file->isText)
        return 0;
    if (const std::optional<lumeno::BankTable> table = lumeno::BankStatement::Table(file->text)) {
        lumeno::BankTemplate t;
        t.name = QStringLiteral("fuzz");
        // Each role takes the column of its own index while the header has one; with a 3-column
        // header, roles 0 to 2 read columns 0 to 2 and the rest get -1.
        for (int role = 0; role < lumeno::BankTemplate::RoleCount; ++role)
            t.columns[role] = role < table->header.size() ? role : -1;
        // Debit and Credit are left unmapped whatever the header holds.
        t.columns[lumeno::BankTemplate::Debit] = t.columns[lumeno::BankTemplate::Credit] = -1;
        lumeno::BankStatement::Read(*table, t);
    }
    return 0;
}
