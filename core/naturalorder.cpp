/*
 * Orders names so that digit runs compare by numeric value and all other characters compare
 * case-folded. compare() walks both strings in step and hands each pair of digit runs to
 * compareNumbers(). The first difference in leading zeros is remembered in zeroTie and decides
 * only when nothing else does. less() and sort() are the entry points.
 */
#include "core/naturalorder.h"

#include <algorithm>

namespace NaturalOrder
{

namespace
{

// Compares the digit runs starting at a[i] and b[j] by value; leading zeros count only as a
// tie-break ("07" after "7"). Advances i and j past the runs.
int compareNumbers(const QString &a, qsizetype &i, const QString &b, qsizetype &j, int &zeroTie)
{
    // Skips leading zeros but always leaves the last digit of the run, so "007" skips two and
    // stops on "7", and "000" stops on its final "0".
    auto skipZeros = [](const QString &s, qsizetype &k) {
        qsizetype zeros = 0;
        while (k < s.size() && s.at(k) == QLatin1Char('0') && k + 1 < s.size() &&
               s.at(k + 1).isDigit()) {
            ++k;
            ++zeros;
        }
        return zeros;
    };
    const qsizetype za = skipZeros(a, i);
    const qsizetype zb = skipZeros(b, j);
    qsizetype ea = i, eb = j;
    while (ea < a.size() && a.at(ea).isDigit())
        ++ea;
    while (eb < b.size() && b.at(eb).isDigit())
        ++eb;
    int result = 0;
    // Once zeros are gone, a longer run is the larger number: "10" against "9" gives lengths 2 and
    // 1, so 1 is returned without looking at digits.
    if (ea - i != eb - j) {
        result = ea - i < eb - j ? -1 : 1;
    } else {
        for (qsizetype k = 0; k < ea - i; ++k) {
            const int da = a.at(i + k).digitValue(), db = b.at(j + k).digitValue();
            if (da != db) {
                result = da < db ? -1 : 1;
                break;
            }
        }
    }
    // Only the first zero difference is kept: "07" (za 1) against "7" (zb 0) sets zeroTie to 1.
    if (result == 0 && zeroTie == 0 && za != zb)
        zeroTie = za < zb ? -1 : 1;
    i = ea;
    j = eb;
    return result;
}

int compare(const QString &a, const QString &b)
{
    qsizetype i = 0, j = 0;
    int zeroTie = 0;
    while (i < a.size() && j < b.size()) {
        const QChar ca = a.at(i), cb = b.at(j);
        if (ca.isDigit() && cb.isDigit()) {
            const int r = compareNumbers(a, i, b, j, zeroTie);
            if (r != 0)
                return r;
            continue;
        }
        const QChar la = ca.toCaseFolded(), lb = cb.toCaseFolded();
        if (la != lb)
            return la < lb ? -1 : 1;
        ++i;
        ++j;
    }
    // A name that is a prefix of the other sorts first.
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    if (zeroTie != 0)
        return zeroTie;
    // Names that still tie get an exact comparison, so only identical names compare equal.
    return a.compare(b);
}

} // namespace

bool less(const QString &a, const QString &b)
{
    return compare(a, b) < 0;
}

void sort(QStringList &names)
{
    std::stable_sort(names.begin(), names.end(), less);
}

} // namespace NaturalOrder
