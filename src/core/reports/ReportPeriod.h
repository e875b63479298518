#pragma once
// A period of whole days, from the start of the first to the end of the last, as the
// statistics bind it, and the "从…至…" text their summary lines open with.

#include <QDate>
#include <QString>
#include <QVariantList>

namespace lumeno {

struct ReportPeriod {
    QDate from;
    QDate to;

    // Two bounds for "BusiDate>=? and BusiDate<?": the last day counts to its last instant.
    QVariantList binds() const;
    // "从2026-12-01至2026-12-31"
    QString fromToText() const;
    // The first and the last day of the month of `day`.
    static ReportPeriod monthOf(const QDate &day);
};

} // namespace lumeno
