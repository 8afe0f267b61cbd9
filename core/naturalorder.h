#pragma once
#include <QString>
#include <QStringList>

// The order people expect of numbered file names: runs of digits compare by their value
// ("shot2" before "shot10"), letters without regard to case. Folder listings on Linux come in
// whatever order the file system keeps, so every listing that becomes a sequence of frames is
// sorted with this. Pure functions: safe on any thread.
namespace NaturalOrder
{

// True when `a` sorts before `b`. Names equal under the rules above fall back to a plain
// comparison, so the order is total and the same on every run.
bool less(const QString &a, const QString &b);

// Sorts in place, stable for names that compare equal.
void sort(QStringList &names);

} // namespace NaturalOrder
