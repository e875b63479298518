#pragma once
// The business kind of a batch. The numbers are what the book stores in
// tFinaBatch.FinaItemType and what statements name, so they never change. Odd kinds raise
// the account's balance, even kinds lower it; System covers opening balances, balance
// changes and adjustments.

namespace lumeno {

enum class BusinessKind : int {
    System = 0,
    Income = 1,
    Expense = 2,
    Deposit = 3,
    Withdrawal = 4,
    Lending = 5,
    Borrowing = 6,
    LendingRepaid = 7,
    BorrowingRepaid = 8,
    StockSale = 9,
    StockPurchase = 10,
};

// The number the book stores for a kind.
constexpr int stored(BusinessKind kind)
{
    return static_cast<int>(kind);
}

// A stock purchase or sale, the batches that carry stock lines.
constexpr bool isStockTrade(BusinessKind kind)
{
    return kind == BusinessKind::StockSale || kind == BusinessKind::StockPurchase;
}

// The kind a stored number names, kept as it is when no kind has that number.
constexpr BusinessKind businessKindFromStored(int value)
{
    return static_cast<BusinessKind>(value);
}

} // namespace lumeno
