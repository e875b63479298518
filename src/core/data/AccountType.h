#pragma once
// The four types of account. The numbers are what the book stores in dFinaInfo.FinaTypeID
// and what statements name, so they never change.

#include <array>

namespace lumeno {

enum class AccountType : int { Cash = 1, Bank = 2, Debt = 3, Investment = 4 };

// The four types in the order lists and pickers show them.
inline constexpr std::array<AccountType, 4> kAccountTypes
    = {AccountType::Cash, AccountType::Bank, AccountType::Debt, AccountType::Investment};

// The number the book stores for a type.
constexpr int stored(AccountType type)
{
    return static_cast<int>(type);
}

// The type a stored number names, kept as it is when no type has that number.
constexpr AccountType accountTypeFromStored(int value)
{
    return static_cast<AccountType>(value);
}

} // namespace lumeno
