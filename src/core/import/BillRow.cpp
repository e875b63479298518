/*
 * Shortens a row's text fields to the lengths the book keeps, ending each cut field with an
 * ellipsis and setting the row's cut flag.
 */
#include "core/import/BillRow.h"

namespace lumeno {

namespace {

void cutTo(QString &text, int most, bool &cut)
{
    if (text.size() <= most)
        return;
    // Leaves one place for the ellipsis: a 600-character name becomes 499 characters plus it, so
    // the field ends at the limit.
    qsizetype keep = most - 1;
    if (keep > 0 && text[keep - 1].isHighSurrogate())
        --keep; // never part a character outside the basic plane
    text.truncate(keep);
    text += QChar(0x2026); // …
    cut = true;
}

} // namespace

void BillRow::limitText()
{
    for (QString *field : {&counterparty, &item, &txType, &status, &method, &externalId, &orderRef, &listedUnder})
        cutTo(*field, MaxNameLength, cut);
    cutTo(remark, MaxMemoLength, cut);
}

} // namespace lumeno
