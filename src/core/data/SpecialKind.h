#pragma once
// The kind of a deposit, withdrawal, loan, borrowing or repayment record. The numbers are what
// the book stores in tSpeciBusi.BusiProp and what statements name, so they never change.

namespace lumeno {

enum class SpecialKind : int {
    Deposit = 1,
    Withdrawal = 2,
    Lending = 3,
    Borrowing = 4,
    RepayBorrowing = 5, // "借入归还": paying back what was borrowed
    RepayLending = 6,   // "借出归还": getting back what was lent
};

// The number the book stores for a kind.
constexpr int stored(SpecialKind kind)
{
    return static_cast<int>(kind);
}

// The kind a stored number names, kept as it is when no kind has that number.
constexpr SpecialKind specialKindFromStored(int value)
{
    return static_cast<SpecialKind>(value);
}

// A repayment record, which settles an earlier loan or borrowing.
constexpr bool isRepayment(SpecialKind kind)
{
    return kind == SpecialKind::RepayBorrowing || kind == SpecialKind::RepayLending;
}

// A loan or a borrowing, the records a repayment settles.
constexpr bool isLoan(SpecialKind kind)
{
    return kind == SpecialKind::Lending || kind == SpecialKind::Borrowing;
}

} // namespace lumeno
