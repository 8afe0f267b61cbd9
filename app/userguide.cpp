/*
 * Reads the guide's Markdown for the locale's language from resources and renders it through
 * QTextDocument to get the plain text and each heading's position in it. Search is a
 * case-insensitive substring scan of that plain text. load() ends by running search(), setQuery()
 * reruns it, and findNext, findPrevious and setCurrent move m_current through m_matches. The
 * section queries map a match position to a heading by comparing positions. spaceParagraphs only
 * edits block margins of an already rendered document.
 */
#include "app/userguide.h"

#include <QFile>
#include <QLoggingCategory>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariantMap>

Q_LOGGING_CATEGORY(lcGuide, "zv.guide")

namespace
{

// Lowercases, keeps letters and digits, turns spaces and hyphens into hyphens and drops the rest:
// "Keyboard Shortcuts!" gives "keyboard-shortcuts". Runs of spaces give runs of hyphens.
QString anchorOf(const QString &title)
{
    QString anchor;
    for (const QChar c : title.toLower()) {
        if (c.isLetterOrNumber())
            anchor.append(c);
        else if (c.isSpace() || c == QLatin1Char('-'))
            anchor.append(QLatin1Char('-'));
    }
    return anchor;
}

} // namespace

UserGuide::UserGuide(QObject *parent) : QObject(parent)
{
    // Set before the first load(), which needs a locale name to pick a language.
    m_localeName = QStringLiteral("en_US");
    load();
}

QString UserGuide::languageFor(const QString &localeName)
{
    // Keeps the text before the first '_' and then before the first '-': "ru-RU" and "RU_ru" both
    // give "ru".
    const QString language =
        localeName.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    return language == QLatin1String("ru") ? QStringLiteral("ru") : QStringLiteral("en");
}

QString UserGuide::resourcePath(const QString &language)
{
    return QStringLiteral(":/guide/guide.%1.md").arg(language);
}

void UserGuide::setLocaleName(const QString &name)
{
    if (name == m_localeName)
        return;
    m_localeName = name;
    load();
}

void UserGuide::load()
{
    m_language = languageFor(m_localeName);
    QFile file(resourcePath(m_language));
    // Cleared first, so a failed open leaves an empty guide, not the previous language's.
    m_markdown.clear();
    if (file.open(QIODevice::ReadOnly))
        m_markdown = QString::fromUtf8(file.readAll());
    else
        qCWarning(lcGuide) << "The user guide" << file.fileName() << "cannot be read";

    // The window's text item renders with this same parser and dialect, so the positions of
    // this document's blocks are those of the shown text.
    QTextDocument doc;
    doc.setMarkdown(m_markdown);
    m_plain = doc.toPlainText();
    m_sections.clear();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int level = b.blockFormat().headingLevel();
        if (level > 0 && !b.text().trimmed().isEmpty())
            m_sections.append({b.text().trimmed(), level, b.position(), anchorOf(b.text())});
    }
    emit guideChanged();
    // Reruns the current query against the new text, so matches and spans refer to it.
    search();
}

QVariantList UserGuide::sectionList() const
{
    QVariantList list;
    for (const Section &s : m_sections)
        list.append(QVariantMap{{QStringLiteral("title"), s.title},
                                {QStringLiteral("level"), s.level},
                                {QStringLiteral("position"), s.position},
                                {QStringLiteral("anchor"), s.anchor}});
    return list;
}

void UserGuide::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
    search();
}

void UserGuide::search()
{
    // Typing on refines the match in hand rather than jumping back to the top.
    const int from = m_current >= 0 ? m_matches.at(m_current) : 0;
    m_matches.clear();
    // A query of spaces only would match between every word: nothing to find.
    if (!m_query.trimmed().isEmpty()) {
        // Each scan resumes past the previous match, so matches never overlap: "aa" in "aaaa" is
        // found at 0 and 2.
        for (qsizetype at = m_plain.indexOf(m_query, 0, Qt::CaseInsensitive); at >= 0;
             at = m_plain.indexOf(m_query, at + m_query.size(), Qt::CaseInsensitive))
            m_matches.append(int(at));
    }
    emit matchesChanged();
    // With no match at or after `from`, the selection wraps to the first match; it is -1 only when
    // nothing matches.
    int next = m_matches.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_matches.size(); ++i) {
        if (m_matches.at(i) >= from) {
            next = i;
            break;
        }
    }
    // -2 is never a valid index, so setCurrent always emits, even when next equals the old index.
    m_current = -2; // the spans changed even where the index did not
    setCurrent(next);
}

QVariantList UserGuide::matchingSections() const
{
    QVariantList list;
    // Matches ascend and sectionAt never decreases with position, so each section is listed once.
    // Matches before the first heading (-1) are not listed.
    int last = -2;
    for (const int at : m_matches) {
        const int section = sectionAt(at);
        if (section != last && section >= 0)
            list.append(section);
        last = section;
    }
    return list;
}

int UserGuide::matchStart() const { return m_current >= 0 ? m_matches.at(m_current) : -1; }

int UserGuide::matchEnd() const
{
    return m_current >= 0 ? m_matches.at(m_current) + int(m_query.size()) : -1;
}

int UserGuide::currentSection() const { return m_current >= 0 ? sectionAt(matchStart()) : -1; }

int UserGuide::sectionAt(int position) const
{
    int found = -1;
    // Headings are in document order, so the scan stops at the first heading past `position`.
    for (int i = 0; i < m_sections.size() && m_sections.at(i).position <= position; ++i)
        found = i;
    return found;
}

void UserGuide::findNext()
{
    if (!m_matches.isEmpty())
        setCurrent((m_current + 1) % int(m_matches.size()));
}

void UserGuide::findPrevious()
{
    if (!m_matches.isEmpty()) {
        const int n = int(m_matches.size());
        // Adding n keeps the operand positive, so stepping back from 0 lands on n - 1.
        setCurrent((m_current - 1 + n) % n);
    }
}

void UserGuide::setCurrent(int index)
{
    if (index == m_current)
        return;
    m_current = index;
    emit currentMatchChanged();
}

void UserGuide::spaceParagraphs(QTextDocument *doc, qreal gap)
{
    if (!doc)
        return;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        QTextCursor at(b);
        // List items and table cells keep their own spacing; a code block is one piece.
        if (b.textList() || at.currentTable() || b.blockFormat().nonBreakableLines())
            continue;
        QTextBlockFormat f = b.blockFormat();
        const bool heading = f.headingLevel() > 0;
        // With gap 16, headings get 16 above and 4 below, and other paragraphs 0 above and 8
        // below.
        const qreal top = heading ? gap : 0;
        const qreal bottom = heading ? gap / 4 : gap / 2;
        // Setting an equal format would still announce a change to the text item.
        if (qFuzzyCompare(f.topMargin() + 1, top + 1) && qFuzzyCompare(f.bottomMargin() + 1, bottom + 1))
            continue;
        f.setTopMargin(top);
        f.setBottomMargin(bottom);
        at.setBlockFormat(f);
    }
}

void UserGuide::spaceParagraphs(QQuickTextDocument *doc, qreal gap)
{
    if (doc)
        spaceParagraphs(doc->textDocument(), gap);
}
